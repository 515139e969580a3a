// Putting a written file in place: what a rename that may not replace does
// when the name was taken while the file was being written.

#include "formats/FileReplace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace fex {
namespace {

namespace fs = std::filesystem;

TEST(FileReplace, ANameTakenMeanwhileIsKeptWhenItMayNotBeReplaced) {
  const testing::TempFolder folder("fexos-replace");
  const fs::path file = folder.Root() / "fexos-20260102-030405.png";
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replace" : "keep");
    const std::string why =
        WriteBeside(OutputFolder::Anywhere(), file, replace, [&file](DescriptorWriter& out) {
          std::ofstream(file) << "theirs";  // another takes the name meanwhile
          return out.Write("ours");
        });
    EXPECT_EQ(why, replace ? "" : "File exists");
    EXPECT_EQ(FileText(file), replace ? "ours" : "theirs");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), {}), 1);
    fs::remove(file);
  }
}

}  // namespace
}  // namespace fex
