#pragma once

// How the files the system writes are put in place: each is written whole
// into a new file beside it, under a short name of its own, and then renamed
// over the old one, so that a write that fails (a full disk, a file size
// limit) leaves the old file as it was and nothing beside it. Only a regular
// file, or nothing, is ever replaced: a device, a FIFO, a folder or a
// symbolic link at the name is left alone and the write refused.
//
// Every function answers with why it failed (an errno text, or "it is not a
// regular file"), empty when it did not.

#include <filesystem>
#include <functional>
#include <string>

namespace fex {

inline constexpr const char* kNotARegularFile = "it is not a regular file";

// Why file cannot be replaced, from what is at its name now: empty when
// nothing is there or a regular file is.
std::string CannotReplace(const std::filesystem::path& file);

// Makes a new, empty file beside file (in the same folder, so that the rename
// is one step on one file system), named .fexos-XXXXXXXX whatever file's own
// name, so that even a name at the file system's longest has room beside it.
std::string NewFileBeside(const std::filesystem::path& file, std::filesystem::path& made);

// Puts temporary in file's place, by a rename. With replace, over a regular
// file or nothing; without, only where nothing is (a name another took
// meanwhile is kept). temporary is removed when it cannot be put there.
std::string PutInPlace(const std::filesystem::path& temporary, const std::filesystem::path& file,
                       bool replace);

// Writes file through write, which is given the new file beside it and says
// whether all of it was written, then puts it in place as PutInPlace does.
std::string WriteBeside(const std::filesystem::path& file, bool replace,
                        const std::function<bool(const std::filesystem::path&)>& write);

// Whether two names lead to the same file: the same device and inode, or,
// where neither is there yet, the same name in the same folder.
bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second);

}  // namespace fex
