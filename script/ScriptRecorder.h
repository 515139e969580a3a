#pragma once

// A live run written down as a fexos-replay script while it runs, so that
// replaying the script runs the same passes with the same input: a comment
// line saying what made it and when, `time S` with the seed of the random
// lines, then for every pass the input it saw (`mouse X Y` when the pointer
// moved, `down` / `up` when the button changed, `key NAME` for each key that
// entered the keyboard before the pass read its key) and the pass itself,
// runs of passes without input as one `pass N`. Lines of the replay's own
// (`shot`, `movie`, `state`) go in between, after the passes so far.
//
// The text is kept and written out by Flush, always up to a whole pass, and
// synced to the disk, so a run that is killed, or a machine that loses its
// power, leaves a script that is valid up to its last flush. A
// write that fails (a full disk, a file size limit) is cut back to the last
// flush, so the file still replays up to a whole pass, and nothing is written
// after it.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/DescriptorWriter.h"

namespace fex {

class ScriptRecorder {
 public:
  // Creates the file and writes the comment line through to it. A file that
  // already holds something is emptied only by Begin, so that a run that
  // never begins loses nothing. Nothing, with why, when it cannot be written
  // or what is at the name is not a regular file.
  // A file made here that cannot be written goes again. Its writes go
  // through calls (a test's can fail as a full disk would).
  static std::unique_ptr<ScriptRecorder> Create(const std::filesystem::path& file,
                                                std::string_view madeBy, std::string& why,
                                                WriteCalls calls = SystemWriteCalls());
  ~ScriptRecorder();
  ScriptRecorder(const ScriptRecorder&) = delete;
  ScriptRecorder& operator=(const ScriptRecorder&) = delete;

  // Whether a line of the script can name file: the replay splits its lines
  // at blanks and ends them at a #, and has no quoting.
  static bool CanName(const std::filesystem::path& file);

  // The run begins: an earlier file of the name is emptied, the comment
  // line written.
  void Begin();
  // After start-up, before the first pass: the seed of the random generator.
  void StartedUp(int32_t seed);
  // One pass: the pointer in screen pixels and the button as the pass saw
  // them, and the key texts that entered the keyboard before its read.
  void Pass(int x, int y, bool leftDown, const std::vector<std::string>& keyTexts);
  // A line of the script's own after the passes so far.
  void Line(std::string_view line);
  // After lines of input written by Line (a session played up to here): the
  // pointer is unknown, so the next pass says it, and the button is as they
  // left it.
  void Resume(bool leftDown);

  // While a session plays, before its take-over: the lines it has played so
  // far, which each flush writes after what was recorded, in place of those
  // the flush before wrote, so that a run killed while it plays leaves them
  // too. Of what was written, the lines that are the same stay as they are;
  // the file is cut back to the first that is not and written on from there
  // (a pass played on rewrites the last `pass N`, a seek back cuts back).
  // The take-over writes them by Line and sets this empty.
  void Played(std::string lines) { played_ = std::move(lines); }

  // Writes what was recorded up to the last pass. False once a write failed
  // (why says why); the file is cut back to what the flush before wrote, and
  // nothing is written after that.
  bool Flush();
  // Flushes and closes the file: false when either failed (why says why).
  // The destructor closes it if this did not.
  bool Close();
  const std::string& Why() const { return why_; }
  // The passes the file holds whole, and whether a failed write was cut back
  // off it (false when even that failed).
  int64_t PassesWritten() const { return passesWritten_; }
  bool CutBack() const { return cutBack_; }

 private:
  ScriptRecorder(int fd, WriteCalls calls) : fd_(fd), calls_(calls) {}
  void EndRun();

  int fd_;
  WriteCalls calls_;
  std::string text_;  // not written yet
  int64_t run_ = 0;   // passes without input not yet written as `pass N`
  std::optional<std::pair<int, int>> pointer_;
  bool leftDown_ = false;
  std::string why_;
  bool waiting_ = false;       // an earlier file of the name, kept until Begin
  off_t whole_ = 0;            // the bytes written by the flushes that succeeded
  std::string played_;         // Played's lines, to write after them
  std::string playedWritten_;  // those the file holds after whole_
  int64_t passesWritten_ = 0;
  int64_t passesNotWritten_ = 0;
  bool cutBack_ = true;
};

}  // namespace fex
