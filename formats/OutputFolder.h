#pragma once

// Where the files a run names are written. Beneath a folder (what a received
// script gets): a name is taken relative to the folder and may not leave it:
// not an absolute name, no ".." out of it, and no symbolic link on the way
// that leads out (resolved beneath the folder as drive D:'s files are,
// pc/OpenBeneath.h), nor at the name itself. A link at the name is never
// followed in any case: what is there is replaced only when it is a regular
// file (formats/FileReplace.h). Or anywhere its names say, a relative name taken
// from the folder, which is what the user's own command line gets.

#include <filesystem>
#include <string>

namespace fex {

inline constexpr const char* kNotBeneath = "it is outside the folder the files are written into";

class OutputFolder {
 public:
  static OutputFolder Beneath(std::filesystem::path folder);
  static OutputFolder Anywhere(std::filesystem::path folder = ".");

  bool Confined() const { return confined_; }
  const std::filesystem::path& Folder() const { return folder_; }

  // Whether a file of that name may be written here at all, found without
  // writing anything: empty, or kNotBeneath. A folder on the way that is
  // not there yet is no reason: the write then fails at its turn.
  std::string Refuses(const std::filesystem::path& name) const;

  // Opens the folder that is to hold name (to read, so that it can be
  // synced) and gives name's last part: a descriptor, or -1 with why.
  int OpenHolder(const std::filesystem::path& name, std::string& leaf, std::string& why) const;

 private:
  OutputFolder(std::filesystem::path folder, bool confined)
      : folder_(std::move(folder)), confined_(confined) {}

  std::filesystem::path folder_;
  bool confined_;
};

}  // namespace fex
