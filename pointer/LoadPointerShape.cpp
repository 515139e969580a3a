#include "pointer/LoadPointerShape.h"

#include <cstddef>
#include <span>

namespace fex {

FileError LoadPointerShape(DosDrive& drive, PointerShape& shape, std::string_view path) {
  shape.fill(0);

  // Read-write first; a file that refuses that is tried write-only and then
  // read-only, so a read-only file, or a file on a read-only medium, still loads.
  DosFile file;
  FileError error = drive.Open(path, OpenMode::ReadWrite, file);
  if (error == FileError::PermissionDenied) {
    error = drive.Open(path, OpenMode::WriteOnly, file);
  }
  if (error == FileError::PermissionDenied) {
    error = drive.Open(path, OpenMode::ReadOnly, file);
  }
  if (error != FileError::None) {
    return error;
  }

  // A short file leaves the rest of the shape zero; nothing past byte 64 is read.
  std::size_t filled = 0;
  while (filled < shape.size()) {
    std::size_t count = 0;
    error = file.Read(std::span<uint8_t>(shape).subspan(filled), count);
    if (error != FileError::None) {
      return error;
    }
    if (count == 0) {
      break;
    }
    filled += count;
  }
  file.Close();
  return FileError::None;
}

std::string PointerFilePath(PointerSlot slot) {
  std::string path(DataDirectory);
  path += PointerSubdirectory;
  path += kPointerSlots.at(SlotIndex(slot)).file;
  return path;
}

}  // namespace fex
