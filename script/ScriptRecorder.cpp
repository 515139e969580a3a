#include "script/ScriptRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "pc/DescriptorWriter.h"
#include "pc/KeyNames.h"

namespace fex {

namespace {

constexpr const char* kNotARegularFile = "it is not a regular file";

}  // namespace

std::unique_ptr<ScriptRecorder> ScriptRecorder::Create(const std::filesystem::path& file,
                                                       std::string_view madeBy, std::string& why,
                                                       WriteCalls calls) {
  // Only a regular file or nothing: a FIFO would block for its reader, a
  // device or a link's target is not ours to write. Not emptied yet: a run that
  // never begins (no display) leaves an earlier recording of that name as it was.
  struct stat there {};
  why = ::lstat(file.c_str(), &there) == 0 && !S_ISREG(there.st_mode) ? kNotARegularFile : "";
  constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // Made here, or there before: only a file made here goes again when it fails.
  bool made = false;
  int fd = -1;
  if (why.empty()) {
    fd = ::open(file.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    made = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
      fd = ::open(file.c_str(), kFlags);
    }
  }
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (why.empty()) {
      // Something else came in its place since: ELOOP for a link, ENXIO for a FIFO.
      why = fd >= 0 || errno == ELOOP || errno == ENXIO ? kNotARegularFile : std::strerror(errno);
    }
    if (fd >= 0) {
      ::close(fd);
    }
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::unique_ptr<ScriptRecorder> recorder(new ScriptRecorder(fd, calls));
  recorder->text_.append("# ").append(madeBy).append("\n");
  recorder->waiting_ = status.st_size > 0;
  // Anything else gets the comment line at once, which shows it can be written.
  // A name just made is not durable until its folder is synced: without it a
  // power cut could lose the whole recording, not only its last second.
  if (!recorder->waiting_ && !recorder->Flush()) {
    why = recorder->why_;
  } else if (made && SyncFolderOf(file, calls) != 0) {
    why = std::strerror(errno);
  }
  if (!why.empty()) {
    recorder.reset();
    if (made) {
      ::unlink(file.c_str());  // a file of our own with no pass in it yet
    }
    return nullptr;
  }
  return recorder;
}

bool ScriptRecorder::CanName(const std::filesystem::path& file) {
  const std::string& name = file.native();
  return !name.empty() && name.find_first_of(" \t\r\n#") == std::string::npos;
}

ScriptRecorder::~ScriptRecorder() {
  Close();
}

bool ScriptRecorder::Close() {
  if (fd_ < 0) {
    return why_.empty();
  }
  const bool flushed = Flush();
  // Some file systems (NFS) report a write that failed only at the close.
  if (::close(std::exchange(fd_, -1)) != 0 && flushed) {
    why_ = std::strerror(errno);
    cutBack_ = false;  // too late to cut anything back
    return false;
  }
  return flushed;
}

void ScriptRecorder::Begin() {
  if (waiting_) {
    waiting_ = false;
    if (::ftruncate(fd_, 0) != 0) {
      why_ = std::strerror(errno);
      cutBack_ = false;  // the earlier file is still there
    }
  }
  Flush();
}

void ScriptRecorder::StartedUp(int32_t seed) {
  text_.append("time ").append(std::to_string(seed)).append("\n");
}

void ScriptRecorder::Pass(int x, int y, bool leftDown, const std::vector<std::string>& keyTexts) {
  const bool moved = pointer_ != std::pair{x, y};
  if (moved || leftDown != leftDown_ || !keyTexts.empty()) {
    EndRun();
  }
  if (moved) {
    text_.append("mouse ")
        .append(std::to_string(x))
        .append(" ")
        .append(std::to_string(y))
        .append("\n");
    pointer_ = {x, y};
  }
  if (leftDown != leftDown_) {
    text_.append(leftDown ? "down\n" : "up\n");
    leftDown_ = leftDown;
  }
  for (const std::string& keyText : keyTexts) {
    const std::optional<std::string> name = KeyNameForText(keyText);
    if (name) {
      text_.append("key ").append(*name).append("\n");
    } else {
      // No host gives such a key; kept as a remark rather than lost unseen.
      text_.append("# a key without a name was left out here\n");
    }
  }
  ++run_;
  ++passesNotWritten_;
}

void ScriptRecorder::Line(std::string_view line) {
  EndRun();
  text_.append(line).append("\n");
}

void ScriptRecorder::Resume(bool leftDown) {
  EndRun();
  pointer_.reset();
  leftDown_ = leftDown;
}

void ScriptRecorder::EndRun() {
  if (run_ == 1) {
    text_.append("pass\n");
  } else if (run_ > 1) {
    text_.append("pass ").append(std::to_string(run_)).append("\n");
  }
  run_ = 0;
}

bool ScriptRecorder::Flush() {
  if (waiting_) {
    return true;  // nothing may be written before the run begins
  }
  if (!why_.empty() || fd_ < 0) {
    return why_.empty();
  }
  EndRun();
  if (text_.empty() && played_ == playedWritten_) {
    return true;  // nothing to write, nor to wait for
  }
  // What follows the whole part: what was recorded since, then the lines
  // played. Of the played lines the file holds, those still the same stay.
  const std::size_t recorded = text_.size();
  std::string ahead = std::move(text_);
  ahead += played_;
  const auto differ =
      std::mismatch(ahead.begin(), ahead.end(), playedWritten_.begin(), playedWritten_.end());
  const auto same = static_cast<std::size_t>(differ.second - playedWritten_.begin());
  std::size_t kept = same;
  if (same < playedWritten_.size()) {
    // Cut back to the end of a line, so that a run killed after the cut
    // leaves whole lines.
    const std::size_t lineEnd = same == 0 ? std::string::npos : ahead.rfind('\n', same - 1);
    kept = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    const off_t at = whole_ + static_cast<off_t>(kept);
    if (::ftruncate(fd_, at) != 0 || ::lseek(fd_, at, SEEK_SET) != at) {
      why_ = std::strerror(errno);
    }
  }
  // Synced too, so that what a killed run keeps (up to the last flush) a
  // power cut keeps as well.
  if (why_.empty() && (WriteWhole(fd_, ahead.data() + kept, ahead.size() - kept, calls_) != 0 ||
                       SyncWhole(fd_, true, calls_) != 0)) {
    why_ = std::strerror(errno);
  }
  if (why_.empty()) {
    whole_ += static_cast<off_t>(recorded);
    passesWritten_ += passesNotWritten_;
    playedWritten_ = played_;
  } else if (::ftruncate(fd_, whole_ + static_cast<off_t>(kept)) != 0) {
    // A write cut short may have left part of a line, which the replay would
    // refuse or, worse, read as another (`pass 25` cut to `pass 2`). The
    // played lines the file held and kept are whole lines of the flush before.
    cutBack_ = false;
  }
  passesNotWritten_ = 0;
  text_.clear();
  return why_.empty();
}

}  // namespace fex
