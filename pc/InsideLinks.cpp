#include "pc/InsideLinks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

namespace fex {
namespace {

// As the kernel counts them before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// The names of a path, without the empty and "." ones.
std::vector<std::string> Names(std::string_view path) {
  std::vector<std::string> names;
  while (!path.empty()) {
    const std::size_t cut = path.find('/');
    const std::string_view name = path.substr(0, cut);
    if (!name.empty() && name != ".") {
      names.emplace_back(name);
    }
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
  }
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string path;
  for (const std::string& name : names) {
    if (!path.empty()) {
      path += '/';
    }
    path += name;
  }
  return path;
}

// The names of an absolute target after those of one of the folder's own
// paths; nothing when it does not begin with them.
std::optional<std::vector<std::string>> After(const std::vector<std::string>& folder,
                                              const std::vector<std::string>& target) {
  if (target.size() < folder.size() || !std::equal(folder.begin(), folder.end(), target.begin())) {
    return std::nullopt;
  }
  return std::vector<std::string>(target.begin() + static_cast<std::ptrdiff_t>(folder.size()),
                                  target.end());
}

}  // namespace

std::optional<std::string> LinksResolvedInside(int folder, const std::filesystem::path& folderPath,
                                               std::string_view path) {
  // The folder as named and with its own links resolved: a link may spell it either way.
  std::error_code error;
  const std::array<std::vector<std::string>, 2> folderNames{
      Names(folderPath.lexically_normal().string()),
      Names(std::filesystem::weakly_canonical(folderPath, error).string())};
  std::vector<std::string> done;  // resolved, each a folder that is no link
  const std::vector<std::string> given = Names(path);
  std::deque<std::string> todo(given.begin(), given.end());
  int links = 0;
  while (!todo.empty()) {
    std::string name = std::move(todo.front());
    todo.pop_front();
    if (name == "..") {
      if (done.empty()) {
        return std::nullopt;
      }
      done.pop_back();
      continue;
    }
    done.push_back(std::move(name));
    const std::string here = Joined(done);
    struct stat info {};
    if (::fstatat(folder, here.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      // Missing: the open that follows says so, or creates the last name.
      break;
    }
    if (!S_ISLNK(info.st_mode)) {
      continue;
    }
    if (++links > kMaxLinks) {
      return std::nullopt;
    }
    std::array<char, 4096> target{};
    const ssize_t length = ::readlinkat(folder, here.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
      return std::nullopt;
    }
    const std::string_view to(target.data(), static_cast<std::size_t>(length));
    done.pop_back();
    std::vector<std::string> next = Names(to);
    if (to.front() == '/') {
      std::optional<std::vector<std::string>> inside = After(folderNames[0], next);
      if (!inside) {
        inside = After(folderNames[1], next);
      }
      if (!inside) {
        return std::nullopt;
      }
      done.clear();
      next = std::move(*inside);
    }
    todo.insert(todo.begin(), next.begin(), next.end());
  }
  for (std::string& name : todo) {
    done.push_back(std::move(name));
  }
  return Joined(done);
}

}  // namespace fex
