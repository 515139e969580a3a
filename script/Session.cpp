/*
 * Turns script text into a playable session, and a machine description back into script lines.
 * ReadSession walks the commands once with a model of the keyboard queue: key lines add to it and
 * passes take from it. Once a pass would read an Esc, that pass and the input after it are
 * dropped.
 */
#include "script/Session.h"

#include <algorithm>
#include <deque>

#include "pc/Keyboard.h"
#include "script/PrintableText.h"
#include "script/ScriptErrors.h"

namespace fex {

SessionRead ReadSession(std::string_view text, std::string_view name) {
  SessionRead read;
  ReplayScript script = ParseReplayScript(text);
  if (!script.errors.empty()) {
    read.error = ScriptErrorText(script, name);
    return read;
  }
  if (script.setup.dataLine > 0) {
    read.error = PrintableText(name)
                     .append(":")
                     .append(std::to_string(script.setup.dataLine))
                     .append(": `data DIR` cannot be played here: drive D: is the player's own\n");
    return read;
  }
  Session& session = read.session;
  session.setup = script.setup;
  // Which key each pass reads: one from the queue, if any waits.
  std::deque<bool> keys;  // true: an Esc
  bool ended = false;
  for (ReplayCommand& command : script.commands) {
    switch (command.verb) {
      case ReplayVerb::Mouse:
      case ReplayVerb::Down:
      case ReplayVerb::Up:
        if (!ended) {
          session.input.push_back(std::move(command));
        }
        break;
      case ReplayVerb::Key:
        if (!ended) {
          // Compared before the move below, which may leave the command's text empty.
          keys.push_back(command.text == kEscKey);
          session.input.push_back(std::move(command));
        }
        break;
      case ReplayVerb::Pass: {
        if (ended) {
          break;
        }
        int32_t played = 0;
        // Each pass uses up one waiting key. With two other keys and then an Esc queued, `pass 5`
        // plays 2, because the third pass would read the Esc.
        while (played < command.x && !keys.empty() && !keys.front()) {
          keys.pop_front();
          ++played;
        }
        if (played < command.x && !keys.empty()) {
          ended = true;  // the next pass reads the Esc
        } else {
          played = command.x;
        }
        // This is 0 when the Esc was already at the front; the command is still kept, and
        // SessionPlayer steps over it.
        command.x = played;
        session.passes += played;
        session.input.push_back(std::move(command));
        break;
      }
      default:
        // Counted even after the session has ended, unlike input.
        ++session.unwrittenLines;
        break;
    }
  }
  return read;
}

std::vector<std::string> MachineLines(const MachineDescription& machine) {
  // Default-built as the baseline, so a page count gives a line only when it differs.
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
