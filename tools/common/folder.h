// Folders for the tools: what stands at a name, a folder made or entered,
// names joined and taken apart, the files of a folder removed by name. The
// core never needs these (it reads one file through file.h); the tools that
// write into folders reach them only through here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class EntryKind { Folder, File, Neither };

// What the name stands for, through links; Neither with why (what the system
// said, or empty) when it is neither a folder nor a file or cannot be told.
EntryKind entryKind(const std::string& name, std::string& why);
bool isFolder(const std::string& name);

// The name from the root, made from the current folder; false with why.
bool absoluteName(const std::string& name, std::string& absolute, std::string& why);
// The current folder, and entering another; false with why.
bool currentFolder(std::string& folder, std::string& why);
bool enterFolder(const std::string& folder, std::string& why);
// Makes the folder and those above it that are missing; false with why.
bool makeFolders(const std::string& folder, std::string& why);
// The file's size in bytes; false with why.
bool fileSize(const std::string& name, uintmax_t& size, std::string& why);

// FOLDER/NAME, and the last part of a name and all before it.
std::string joinName(const std::string& folder, const std::string& name);
std::string lastPart(const std::string& name);
std::string folderPart(const std::string& name);

// Removes each entry of the folder, but folders, whose name goes(name) says;
// false with the entry's full name and why at the first that stays.
bool removeFiles(const std::string& folder, const std::function<bool(const std::string&)>& goes, std::string& failed,
                 std::string& why);

}  // namespace platform
