#pragma once

// How the files the system writes are put in place: each is written whole
// into a new file beside it, under a short name of its own, synced to the
// disk, and then renamed over the old one, the folder synced after, so that a
// write that fails (a full disk, a file size limit) or a power cut leaves the
// old file as it was or the new one whole, and nothing beside it. Only a
// regular file, or nothing, is ever replaced: a device, a FIFO, a folder or a
// symbolic link at the name is left alone and the write refused. Names are
// taken in an OutputFolder (formats/OutputFolder.h). A file replaced keeps its
// permission bits.
//
// Every function answers with why it failed (an errno text, or "it is not a
// regular file"), empty when it did not.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "formats/OutputFolder.h"
#include "pc/DescriptorWriter.h"

namespace fex {

inline constexpr const char* kNotARegularFile = "it is not a regular file";
// How an answer begins when the file is written and in place but a power cut
// may still lose it: the disk failed the folder's sync after the rename.
inline constexpr std::string_view kFolderNotSynced =
    "written, but its folder could not be synced: ";

// Why file cannot be replaced, from what is at its name now: empty when
// nothing is there or a regular file is.
std::string CannotReplace(const std::filesystem::path& file);

// A new file beside the one it is to become, named .fexos-XXXXXXXX whatever
// that one's name, so that even a name at the file system's longest has room
// beside it; it goes again unless it is put in place.
class FileBeside {
 public:
  FileBeside() = default;
  ~FileBeside();
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  // Makes it, in the folder that holds name (so that the rename is one step
  // on one file system). With replace, refused unless a regular file or
  // nothing is at the name now.
  std::string Make(const OutputFolder& outputs, const std::filesystem::path& name, bool replace,
                   WriteCalls calls = SystemWriteCalls());
  bool Made() const { return writer_ != nullptr; }
  // Where its bytes go, while it is made.
  DescriptorWriter& Writer() { return *writer_; }

  // Syncs it, closes it and renames it to the name (with replace, over a
  // regular file or nothing; without, only where nothing is, so that a name
  // another took meanwhile is kept), then syncs the folder. It is gone when
  // any step up to the rename fails; when only the folder's sync fails, it is
  // in place (the old one gone) and the answer begins with kFolderNotSynced.
  std::string PutInPlace();
  // It goes; the name is left as it was.
  void Drop();

 private:
  int folder_ = -1;
  int fd_ = -1;
  std::unique_ptr<DescriptorWriter> writer_;
  std::string temporary_;
  std::string leaf_;
  bool replace_ = true;
  WriteCalls calls_ = SystemWriteCalls();
};

// Writes name through write, which is given the new file's writer and says
// whether all of it was written, then puts it in place as PutInPlace does.
std::string WriteBeside(const OutputFolder& outputs, const std::filesystem::path& name,
                        bool replace, const std::function<bool(DescriptorWriter&)>& write,
                        WriteCalls calls = SystemWriteCalls());

// What to tell the user of file and why a write failed: "cannot write FILE:
// why", or "FILE is written, but its folder could not be synced: why".
std::string WriteFailed(std::string_view file, std::string_view why);

// Whether two names lead to the same file: the same device and inode, or,
// where neither is there yet, the same name in the same folder.
bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second);

}  // namespace fex
