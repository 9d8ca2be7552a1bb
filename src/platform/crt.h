// Key reading and the warning sound: the program's side of the keyboard.
// Codes come from the front end through the key buffer (frontend.h).
#pragma once

namespace WinCrt {

// True while at least one key code waits (asks the front end for keys that
// came in first).
bool KeyPressed();
// Waits for the next key code and takes it.
char ReadKey();
// A short warning sound; returns at once.
void Beep();

}  // namespace WinCrt
