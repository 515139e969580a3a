/*
 * Parses a replay script line by line. ParseReplayScript cuts off a line, Words splits it into
 * views of the same text, and a LineParser made for that line either updates the script or returns
 * a message; a refused line is recorded and parsing goes on. Two flags outlive the lines: whether
 * a pass line has come, which closes the machine set-up, and whether a movie is open. With a
 * callback, a command is handed over as soon as its line is parsed and then dropped.
 */
#include "script/ReplayScript.h"

#include <charconv>
#include <limits>
#include <optional>

#include "pc/KeyNames.h"
#include "pc/LayerGeometry.h"

namespace fex {
namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kHighestLayer = kMaxOffscreenLayers;
// An unknown word is echoed up to this many bytes: enough to recognise it, and
// a word of megabytes does not become a message of megabytes.
constexpr std::size_t kEchoedWordBytes = 40;
// What some editors put at the start of a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// The word, or its first kEchoedWordBytes bytes (not cutting a UTF-8
// character) and "...".
std::string Echoed(std::string_view word) {
  if (word.size() <= kEchoedWordBytes) {
    return std::string(word);
  }
  std::size_t cut = kEchoedWordBytes;
  // Steps back while the first byte to be cut off is a continuation byte. With a three-byte
  // character at bytes 39 to 41, cut goes from 40 to 39 and the whole character is left out.
  // Reading word[cut] is in range because the word is longer than the limit.
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xc0u) == 0x80u) {
    --cut;
  }
  return std::string(word.substr(0, cut)).append("...");
}

std::vector<std::string_view> Words(std::string_view line) {
  // The comment starts at a hash even in the middle of a word: `shot a#b` names the file a. This
  // is also why the hash key has to be written by name.
  if (const auto hash = line.find('#'); hash != std::string_view::npos) {
    line = line.substr(0, hash);
  }
  std::vector<std::string_view> words;
  // The carriage return counts as a space so that lines ending in CR LF do not carry it into their
  // last word.
  constexpr std::string_view kSpaces = " \t\r";
  std::size_t at = line.find_first_not_of(kSpaces);
  while (at != std::string_view::npos) {
    const std::size_t end = line.find_first_of(kSpaces, at);
    words.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
    at = end == std::string_view::npos ? end : line.find_first_not_of(kSpaces, end);
  }
  return words;
}

// A number a line takes, or none. Not a std::optional: GCC 12 at -Os takes an
// optional's value, read after its check, for maybe uninitialized.
struct Taken {
  bool taken = false;
  int32_t value = 0;
  explicit operator bool() const { return taken; }
  // Reads 0 when nothing was taken, which is also a number a line may give, so the bool has to be
  // tested first.
  int32_t operator*() const { return value; }
};
constexpr Taken kNotTaken{};

Taken Number(std::string_view word, int32_t lowest, int32_t highest) {
  int64_t value = 0;
  const char* end = word.data() + word.size();
  const auto [last, error] = std::from_chars(word.data(), end, value);
  // The whole word must be the number: for 12x, last stops at the x and the word is refused.
  // Parsing in 64 bits lets the range test catch values just past 32 bits, and from_chars reports
  // those too long even for 64.
  if (error != std::errc{} || last != end || value < lowest || value > highest) {
    return kNotTaken;
  }
  return {true, static_cast<int32_t>(value)};
}

// Parses one line's words into the script, or says what is wrong with them.
class LineParser {
 public:
  // passSeen is a copy because the caller updates it after the line; movieOpen is a reference
  // because Movie changes it for the lines that follow.
  LineParser(ReplayScript& script, int64_t line, bool passSeen, bool& movieOpen)
      : script_(script), line_(line), passSeen_(passSeen), movieOpen_(movieOpen) {}

  // Empty when the line was understood.
  std::string Parse(const std::vector<std::string_view>& words) {
    // The caller skips lines without words, so there is a first one. The set-up verbs are tested
    // against passSeen_ before their arguments, so a late one gets the order message even if it is
    // malformed too.
    const std::string_view verb = words[0];
    args_ = {words.begin() + 1, words.end()};
    if (verb == "machine" || verb == "time" || verb == "data") {
      if (passSeen_) {
        // Appended rather than added up: GCC 12 misreads "literal" + string in Release.
        return std::string("`").append(verb).append("` must come before the first `pass`");
      }
      return verb == "machine" ? Machine() : verb == "time" ? Time() : Data();
    }
    if (verb == "mouse") {
      return Mouse();
    }
    if (verb == "down" || verb == "up") {
      return Bare(verb == "down" ? ReplayVerb::Down : ReplayVerb::Up);
    }
    if (verb == "key") {
      return Key();
    }
    if (verb == "pass") {
      return Pass();
    }
    if (verb == "shot") {
      return Shot();
    }
    if (verb == "layer") {
      return Layer();
    }
    if (verb == "movie") {
      return Movie();
    }
    if (verb == "state" || verb == "console") {
      return File(verb == "state" ? ReplayVerb::State : ReplayVerb::Console);
    }
    return std::string("unknown command `").append(Echoed(verb)).append("`");
  }

 private:
  // Called only once a line's arguments have passed their checks, so a refused line leaves no
  // half-filled command behind. The reference lasts until the next command is added or the list is
  // cleared.
  ReplayCommand& Add(ReplayVerb verb) {
    ReplayCommand& command = script_.commands.emplace_back();
    command.verb = verb;
    command.line = line_;
    return command;
  }

  // One line changes one property and leaves the others alone, so several machine lines add up; a
  // later ems-pages replaces an earlier one.
  std::string Machine() {
    MachineDescription& machine = script_.setup.machine;
    if (args_.size() == 1 && args_[0] == "no386") {
      machine.Has386 = false;
    } else if (args_.size() == 1 && args_[0] == "noems") {
      machine.HasExpandedMemoryManager = false;
    } else if (args_.size() == 1 && args_[0] == "nomouse") {
      machine.HasMouseDriver = false;
    } else if (args_.size() == 2 && args_[0] == "ems-pages") {
      const auto pages = Number(args_[1], 0, std::numeric_limits<int16_t>::max());
      if (!pages) {
        return "`machine ems-pages N` needs N from 0 to 32767";
      }
      machine.FreeExpandedPages = static_cast<int16_t>(*pages);
    } else {
      return "`machine` takes no386, noems, nomouse or ems-pages N";
    }
    return {};
  }

  std::string Time() {
    // The count is tested first so that args_[0] is not read when it is missing. A wrong count and
    // a bad number then share one message.
    const auto seconds = args_.size() == 1 ? Number(args_[0], 0, kSecondsPerDay - 1) : kNotTaken;
    if (!seconds) {
      return "`time S` needs S from 0 to 86399";
    }
    script_.setup.timeOfDay = *seconds;
    return {};
  }

  std::string Data() {
    if (args_.size() != 1) {
      return "`data DIR` takes one folder";
    }
    // The folder and its line number are set together, so when data is given twice both come from
    // the last one.
    script_.setup.dataDir = std::string(args_[0]);
    script_.setup.dataLine = line_;
    return {};
  }

  std::string Mouse() {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const auto x = args_.size() == 2 ? Number(args_[0], kMin, kMax) : kNotTaken;
    const auto y = args_.size() == 2 ? Number(args_[1], kMin, kMax) : kNotTaken;
    if (!x || !y) {
      return "`mouse X Y` needs two whole numbers from -2147483648 to 2147483647";
    }
    ReplayCommand& command = Add(ReplayVerb::Mouse);
    command.x = *x;
    command.y = *y;
    return {};
  }

  std::string Bare(ReplayVerb verb) {
    if (!args_.empty()) {
      return verb == ReplayVerb::Down ? "`down` takes nothing" : "`up` takes nothing";
    }
    Add(verb);
    return {};
  }

  std::string Key() {
    const auto text = args_.size() == 1 ? KeyTextForName(args_[0]) : std::nullopt;
    if (!text) {
      return "`key` takes tab, esc, enter, space, backspace, up, down, left, right, f1 to f12, "
             "hash or one printable character";
    }
    Add(ReplayVerb::Key).text = *text;
    return {};
  }

  std::string Pass() {
    // A bare `pass` means one, and `pass 0` is accepted as well.
    const auto count = args_.empty() ? Taken{true, 1}
                       : args_.size() == 1
                           ? Number(args_[0], 0, std::numeric_limits<int32_t>::max())
                           : kNotTaken;
    if (!count) {
      return "`pass [N]` needs N from 0 to 2147483647";
    }
    Add(ReplayVerb::Pass).x = *count;
    return {};
  }

  std::string Shot() {
    const bool plain = args_.size() == 1;
    // The option counts only in second place: `shot nopointer` takes a picture into a file of that
    // name, with the pointer.
    const bool noPointer = args_.size() == 2 && args_[1] == "nopointer";
    if (!plain && !noPointer) {
      return "`shot FILE [nopointer]` takes a file and maybe `nopointer`";
    }
    ReplayCommand& command = Add(ReplayVerb::Shot);
    command.text = std::string(args_[0]);
    command.withPointer = plain;
    return {};
  }

  std::string Layer() {
    const auto layer = args_.size() == 2 ? Number(args_[0], 0, kHighestLayer) : kNotTaken;
    if (!layer) {
      // The upper bound is spelled out here, unlike the one in Movie's message, so a change to
      // kHighestLayer needs this text changed too.
      return "`layer N FILE` needs N from 0 to 33 and a file";
    }
    ReplayCommand& command = Add(ReplayVerb::Layer);
    command.x = *layer;
    command.text = std::string(args_[1]);
    return {};
  }

  // `movie FILE [nopointer] [scale N]` or `movie end`; movies do not nest.
  std::string Movie() {
    // Only the single word `end` closes a movie; with an option after it, as in `movie end
    // nopointer`, it is read as a file name.
    if (args_.size() == 1 && args_[0] == "end") {
      if (!movieOpen_) {
        return "`movie end` without a `movie FILE` before it";
      }
      Add(ReplayVerb::MovieEnd);
      movieOpen_ = false;
      return {};
    }
    constexpr std::string_view kUsage = "`movie FILE [nopointer] [scale N]` or `movie end`";
    if (args_.empty()) {
      return std::string(kUsage);
    }
    bool withPointer = true;
    Taken scale{true, 1};
    // scale doubles as the loop's error state: once it is not taken, the loop stops. Options come
    // in either order; a second nopointer is refused because withPointer is already false, while a
    // second scale replaces the first.
    for (std::size_t i = 1; i < args_.size() && scale; ++i) {
      if (args_[i] == "nopointer" && withPointer) {
        withPointer = false;
      } else if (args_[i] == "scale" && i + 1 < args_.size()) {
        // Steps over the number as well: in `movie a scale 3 nopointer`, i goes from 1 to 2 here
        // and the loop continues at 3.
        scale = Number(args_[++i], 1, kMaxMovieScale);
      } else {
        scale = kNotTaken;
      }
    }
    if (!scale) {
      return std::string(kUsage).append(", N from 1 to ").append(std::to_string(kMaxMovieScale));
    }
    // Tested after the options, so a malformed line gets the usage text even while a movie is
    // open. Neither refusal changes movieOpen_.
    if (movieOpen_) {
      return "a movie is already being made: `movie end` first";
    }
    ReplayCommand& command = Add(ReplayVerb::Movie);
    command.text = std::string(args_[0]);
    command.withPointer = withPointer;
    command.x = *scale;
    movieOpen_ = true;
    return {};
  }

  std::string File(ReplayVerb verb) {
    if (args_.size() != 1) {
      return verb == ReplayVerb::State ? "`state FILE` takes one file"
                                       : "`console FILE` takes one file";
    }
    Add(verb).text = std::string(args_[0]);
    return {};
  }

  ReplayScript& script_;
  int64_t line_;
  bool passSeen_;
  bool& movieOpen_;  // between a `movie FILE` and its `movie end`
  std::vector<std::string_view> args_;
};

}  // namespace

ReplayScript ParseReplayScript(std::string_view text,
                               const std::function<void(const ReplayCommand&)>& each) {
  ReplayScript script;
  bool passSeen = false;
  bool movieOpen = false;
  int64_t line = 0;
  // Left in place, the mark would become part of the first word and make that command unknown.
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  // Captures line by reference, so an error carries the number of the line being parsed when
  // refuse is called.
  auto refuse = [&](std::string problem) {
    if (script.errors.size() < kMaxKeptErrors) {
      script.errors.push_back({line, std::move(problem)});
    } else {
      ++script.moreErrors;
    }
  };
  while (!text.empty() || line == 0) {
    ++line;
    const std::size_t newline = text.find('\n');
    const std::string_view current = text.substr(0, newline);
    // A newline at the very end leaves nothing behind it, so it does not count as one more line.
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    // A NUL would end a file name early on the host, and so name another file.
    if (current.find('\0') != std::string_view::npos) {
      refuse("the line holds a NUL byte");
      continue;
    }
    const std::vector<std::string_view> words = Words(current);
    if (words.empty()) {
      continue;
    }
    std::string problem = LineParser(script, line, passSeen, movieOpen).Parse(words);
    if (!problem.empty()) {
      refuse(std::move(problem));
    }
    // The verb alone counts, even if the line was refused: after `pass x`, a `time 5` is an error
    // as well.
    passSeen = passSeen || words[0] == "pass";
    // A line adds at most one command and the list is emptied after each call, so back() is this
    // line's command; set-up, refused and blank lines cause no call. The callback must copy what
    // it wants to keep, because clear destroys the command. Commands ahead of a bad line have
    // already been handed over when that line is refused.
    if (each && !script.commands.empty()) {
      each(script.commands.back());
      script.commands.clear();
    }
  }
  return script;
}

}  // namespace fex
