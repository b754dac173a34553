/*
 * Finds programs in this executable's own directory, tells whether a path names a file, and keeps
 * a scratch folder under the temporary directory. ScratchFolder's constructor makes a folder named
 * from the prefix, the process id and a counter, and keeps its path. File, Write and Read address
 * names inside that folder. The destructor removes the folder with everything in it. An empty path
 * means no folder could be made.
 */
#include "ProgramFiles.h"

#include <windows.h>

std::string ProgramBesideThis(const char* name) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(0, path, MAX_PATH);
    // A length of MAX_PATH means the path was truncated, so it is refused rather than used.
    if (length == 0 || length >= MAX_PATH) {
        return std::string();
    }
    std::string self(path, length);
    // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the result is just
    // `name`.
    return self.substr(0, self.find_last_of("\\/") + 1) + name;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

ScratchFolder::ScratchFolder(const char* prefix) {
    char temp[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    // Shared by every ScratchFolder in the process, so two folders with the same prefix get
    // different numbers.
    static unsigned folders = 0;
    const std::string stem =
        std::string(temp, length) + prefix + "-" + std::to_string(GetCurrentProcessId()) + "-";
    // A folder of that name left by an earlier process with the same id is not ours.
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        // For example, prefix "testpack" in process 1234 first tries "<temp>testpack-1234-1"; the
        // temp path already ends in a separator.
        const std::string candidate = stem + std::to_string(++folders);
        // This fails when the name already exists, so the next number is tried; after 1000
        // failures path_ stays empty.
        if (CreateDirectoryA(candidate.c_str(), 0)) {
            path_ = candidate;
            return;
        }
    }
}

namespace {

// Removes `folder` and all it holds. Win32's ANSI calls take the path as the
// programs give it, in the system code page, whatever its characters.
void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Emptying subfolders first matters, since RemoveDirectoryA removes only an empty
                // folder.
                RemoveTree(path);
            } else {
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

} // namespace

ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) {
        RemoveTree(path_);
    }
}

std::string ScratchFolder::File(const char* name) const {
    return path_ + "\\" + name;
}

bool ScratchFolder::Write(const char* name, const std::string& bytes) const {
    HANDLE file = CreateFileA(File(name).c_str(), GENERIC_WRITE, 0, 0, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    // An empty string skips WriteFile; written stays 0, which equals the size, so an empty file
    // counts as written.
    const BOOL ok = bytes.empty() ||
                    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, 0);
    CloseHandle(file);
    return ok && written == bytes.size();
}

bool ScratchFolder::Read(const char* name, std::string* bytes) const {
    // Cleared first, so a failed open leaves no stale bytes.
    bytes->clear();
    // The program under test may be writing it at this moment.
    HANDLE file = CreateFileA(File(name).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    char chunk[256];
    DWORD got = 0;
    BOOL ok = TRUE;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop. A failed read
    // leaves ok FALSE, keeping what was read so far.
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, 0)) && got > 0) {
        bytes->append(chunk, got);
    }
    CloseHandle(file);
    return ok != FALSE;
}
