/*
 * Wraps std::filesystem in its error_code overloads, so no call here throws. Calls that can fail
 * return false or Neither and put the system's message in why; isFolder returns only false.
 * Outputs are left as they were on failure, except fileSize, which always writes size. The name
 * helpers only rearrange path text and never touch the disk.
 */
#include "folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

EntryKind entryKind(const std::string& name, std::string& why) {
    std::error_code ec;
    const fs::file_status st = fs::status(name, ec);
    // fs::status follows links, so a link to a folder counts as Folder and a link to a file as
    // File.
    if (fs::is_directory(st)) return EntryKind::Folder;
    if (fs::is_regular_file(st)) return EntryKind::File;
    // why is cleared when no error was set, so a message from an earlier call is not carried into
    // this answer.
    why = ec ? ec.message() : std::string();
    return EntryKind::Neither;
}

bool isFolder(const std::string& name) {
    std::error_code ec;
    return fs::is_directory(name, ec);
}

bool absoluteName(const std::string& name, std::string& absolute, std::string& why) {
    std::error_code ec;
    const fs::path p = fs::absolute(name, ec);
    // The comma expression sets why and then returns false.
    if (ec) return why = ec.message(), false;
    absolute = p.string();
    return true;
}

bool currentFolder(std::string& folder, std::string& why) {
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    if (ec) return why = ec.message(), false;
    folder = p.string();
    return true;
}

bool enterFolder(const std::string& folder, std::string& why) {
    std::error_code ec;
    fs::current_path(folder, ec);
    return ec ? (why = ec.message(), false) : true;
}

bool makeFolders(const std::string& folder, std::string& why) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return ec ? (why = ec.message(), false) : true;
}

bool fileSize(const std::string& name, uintmax_t& size, std::string& why) {
    std::error_code ec;
    // size is assigned before ec is checked, so on failure it holds file_size's error value, not
    // the caller's old one.
    size = fs::file_size(name, ec);
    return ec ? (why = ec.message(), false) : true;
}

std::string joinName(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }
std::string lastPart(const std::string& name) { return fs::path(name).filename().string(); }
std::string folderPart(const std::string& name) { return fs::path(name).parent_path().string(); }

bool removeFiles(const std::string& folder, const std::function<bool(const std::string&)>& goes, std::string& failed,
                 std::string& why) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code rec;
        // goes sees only the last part of the name. symlink_status does not follow links, so a
        // link to a folder is removed as a link while a real folder is skipped.
        if (!goes(entry.path().filename().string()) || entry.symlink_status(rec).type() == fs::file_type::directory)
            continue;
        // remove returns false without an error for an entry that is already gone, so only a set
        // rec stops the loop.
        if (!fs::remove(entry.path(), rec) && rec) {
            failed = entry.path().string();
            why = rec.message();
            return false;
        }
    }
    return true;
}

}  // namespace platform
