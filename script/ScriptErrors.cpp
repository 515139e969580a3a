/*
 * Formats a parsed script's errors as newline-ended text, with the name and each message passed
 * through PrintableText.
 */
#include "script/ScriptErrors.h"

#include "script/PrintableText.h"

namespace fex {

std::string ScriptErrorText(const ReplayScript& script, std::string_view name) {
  const std::string shown = PrintableText(name);
  std::string text;
  for (const ReplayScriptError& error : script.errors) {
    text.append(shown)
        .append(":")
        .append(std::to_string(error.line))
        .append(": ")
        .append(PrintableText(error.message))
        .append("\n");
  }
  // With moreErrors at 3 and a name shown as a.txt, the last line is `a.txt: and 3 more lines not
  // understood`.
  if (script.moreErrors > 0) {
    text.append(shown)
        .append(": and ")
        .append(std::to_string(script.moreErrors))
        .append(" more lines not understood\n");
  }
  return text;
}

}  // namespace fex
