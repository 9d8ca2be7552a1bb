// Ending the program from anywhere inside it: the drawing layer, the key
// reader or the observation file throws a Halt; the front end's runProgram
// catches it, closes the window and ends with its status.
#pragma once

namespace platform {

enum class HaltReason {
    None,             // the program ended by itself
    KeysRanOut,       // a scripted front end has no keys left
    FileError,        // the observation file failed (its message is on stderr)
    WindowNotOpened,  // the window could not be opened (message on stderr)
    FrameNotWritten,  // torvelin-snap could not write a frame
    Stopped,          // a front end stopped the program for a reason of its own
};

struct Halt {
    int status;
    HaltReason reason;
};

// "keys ran out", "observation file error", ...: for logs and tests.
const char* describe(HaltReason reason);

}  // namespace platform
