/*
 * Rewrites text one UTF-8 sequence at a time. SequenceLength judges the front of what is left, and
 * PrintableText then copies that sequence, doubles a backslash or passes bytes to Escape before
 * moving on. A malformed lead costs a single byte, so decoding resumes at the very next one.
 */
#include "script/PrintableText.h"

#include <cstddef>
#include <cstdint>

namespace fex {
namespace {

// The length of the well-formed UTF-8 sequence at the start of text, or 0
// where its first byte begins none (a stray continuation byte, an overlong
// form, a surrogate, a code point past U+10FFFF, a sequence cut short).
std::size_t SequenceLength(std::string_view text, uint32_t& codePoint) {
  // The cast matters where char is signed: bytes from 80 hex up would compare as negative. The
  // text must not be empty, since byte 0 is read at once.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  uint32_t lowest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    lowest = 0x80;
    codePoint = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    lowest = 0x800;
    codePoint = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    lowest = 0x10000;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0u) != 0x80u) {
      return 0;
    }
    // Each continuation byte adds six bits: c2 9b starts as 2, shifts to 80 hex and ends as 9b, a
    // C1 control.
    codePoint = (codePoint << 6) | (byte(i) & 0x3fu);
  }
  const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
  return codePoint < lowest || surrogate || codePoint > 0x10ffff ? 0 : length;
}

void Escape(unsigned char byte, std::string& shown) {
  constexpr char kHex[] = "0123456789abcdef";
  shown += "\\x";
  shown += kHex[byte >> 4];
  shown += kHex[byte & 0xf];
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    uint32_t codePoint = 0;
    const std::size_t length = SequenceLength(text, codePoint);
    if (length == 0) {
      Escape(static_cast<unsigned char>(text[0]), shown);
      text.remove_prefix(1);
      continue;
    }
    if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f)) {
      for (std::size_t i = 0; i < length; ++i) {
        Escape(static_cast<unsigned char>(text[i]), shown);
      }
    } else if (codePoint == '\\') {
      // Doubling keeps a backslash typed in the text distinct from one that Escape wrote.
      shown += "\\\\";
    } else {
      shown.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return shown;
}

}  // namespace fex
