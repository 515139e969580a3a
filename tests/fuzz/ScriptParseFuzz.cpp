// The replay script parser on any bytes. Beyond the sanitizers it holds the
// parser to two promises: the commands handed out one at a time are those it
// keeps when asked to keep them, and what an error message shows of the
// script has no control byte left in it once escaped.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "script/PrintableText.h"
#include "script/ReplayScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fex::ReplayScript kept = fex::ParseReplayScript(text);
  std::size_t handedOut = 0;
  const fex::ReplayScript streamed =
      fex::ParseReplayScript(text, [&](const fex::ReplayCommand& command) {
        if (handedOut >= kept.commands.size() || kept.commands[handedOut].line != command.line ||
            kept.commands[handedOut].verb != command.verb ||
            kept.commands[handedOut].text != command.text) {
          std::abort();
        }
        ++handedOut;
      });
  if (handedOut != kept.commands.size() || !streamed.commands.empty() ||
      streamed.errors.size() != kept.errors.size() || kept.errors.size() > fex::kMaxKeptErrors) {
    std::abort();
  }
  for (const fex::ReplayScriptError& error : kept.errors) {
    for (const char c : fex::PrintableText(error.message)) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        std::abort();
      }
    }
  }
  return 0;
}
