/*
 * Parses a script into a session that stops short of the first pass that would read an Esc. Input
 * commands are packed into the session as the parser hands them over, while a queue of key marks
 * follows which key each pass would take. Errors are looked at only after the whole text is
 * parsed, and an empty session then goes back with the message.
 */
#include "script/Session.h"

#include <deque>

#include "pc/Keyboard.h"
#include "script/PrintableText.h"
#include "script/ScriptErrors.h"

namespace fex {

SessionRead ReadSession(std::string_view text, std::string_view name) {
  SessionRead read;
  Session& session = read.session;
  // The input goes into the session as it is parsed, never held as a command apiece.
  session.input.Reserve(text.size());
  // Which key each pass reads: one from the queue, if any waits.
  std::deque<bool> keys;  // true: an Esc
  bool ended = false;
  const ReplayScript script = ParseReplayScript(text, [&](const ReplayCommand& command) {
    const bool input = command.verb == ReplayVerb::Mouse || command.verb == ReplayVerb::Down ||
                       command.verb == ReplayVerb::Up || command.verb == ReplayVerb::Key ||
                       command.verb == ReplayVerb::Pass;
    // Tested before `ended`, so these lines are counted past the session's end too.
    if (!input) {
      ++session.unwrittenLines;
      return;
    }
    if (ended) {
      return;
    }
    if (command.verb == ReplayVerb::Key) {
      keys.push_back(command.text == kEscKey);
    }
    if (command.verb != ReplayVerb::Pass) {
      session.input.Add(command);
      return;
    }
    int32_t played = 0;
    // Each pass takes one key: after a plain key and an Esc, `pass 5` stops at 1 and is stored as
    // `pass 1`.
    while (played < command.x && !keys.empty() && !keys.front()) {
      keys.pop_front();
      ++played;
    }
    if (played < command.x && !keys.empty()) {
      ended = true;  // the next pass reads the Esc
    } else {
      // No pass here meets an Esc, and passes that find the queue empty still run: one plain key,
      // then `pass 5`, gives 5.
      played = command.x;
    }
    ReplayCommand pass = command;
    pass.x = played;
    session.passes += played;
    session.input.Add(pass);
  });
  if (!script.errors.empty()) {
    return {.session = {}, .error = ScriptErrorText(script, name)};
  }
  if (script.setup.dataLine > 0) {
    return {
        .session = {},
        .error = PrintableText(name)
                     .append(":")
                     .append(std::to_string(script.setup.dataLine))
                     .append(": `data DIR` cannot be played here: drive D: is the player's own\n")};
  }
  session.setup = script.setup;
  return read;
}

std::vector<std::string> MachineLines(const MachineDescription& machine) {
  // Only the page count is compared with the default; the flags give a line when false.
  const MachineDescription usual;
  std::vector<std::string> lines;
  if (!machine.Has386) {
    lines.emplace_back("machine no386");
  }
  if (!machine.HasExpandedMemoryManager) {
    lines.emplace_back("machine noems");
  }
  if (machine.FreeExpandedPages != usual.FreeExpandedPages) {
    lines.push_back("machine ems-pages " + std::to_string(machine.FreeExpandedPages));
  }
  if (!machine.HasMouseDriver) {
    lines.emplace_back("machine nomouse");
  }
  return lines;
}

}  // namespace fex
