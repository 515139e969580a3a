#pragma once

#include <string>
#include <string_view>

#include "pc/DosDrive.h"
#include "pointer/PointerShapes.h"

namespace fex {

// Fills all 64 bytes of shape from the file at the DOS path: the file's first
// 64 bytes, zeros where it ends early. A missing file is created empty.
FileError LoadPointerShape(DosDrive& drive, PointerShape& shape, std::string_view path);

// DataDirectory + PointerSubdirectory + the slot's file name.
std::string PointerFilePath(PointerSlot slot);

}  // namespace fex
