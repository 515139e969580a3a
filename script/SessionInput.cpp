/*
 * Packs input commands end to end in one byte vector and unpacks them again in the same order.
 * Nothing marks where a command begins, so a reader starts at 0 and goes on from the position the
 * last read left. Add and Read must therefore agree on each verb's fields.
 */
#include "script/SessionInput.h"

namespace fex {
namespace {

// The verbs' bytes.
enum Packed : uint8_t { kMouse = 0, kDown = 1, kUp = 2, kKey = 3, kPass = 4 };

}  // namespace

void SessionInput::Add(const ReplayCommand& command) {
  switch (command.verb) {
    case ReplayVerb::Mouse:
      bytes_.push_back(kMouse);
      PutNumber(command.x);
      PutNumber(command.y);
      break;
    case ReplayVerb::Down:
      bytes_.push_back(kDown);
      break;
    case ReplayVerb::Up:
      bytes_.push_back(kUp);
      break;
    case ReplayVerb::Key:
      bytes_.push_back(kKey);
      // The length goes first, as the text has no end mark.
      PutNumber(static_cast<int64_t>(command.text.size()));
      bytes_.insert(bytes_.end(), command.text.begin(), command.text.end());
      break;
    case ReplayVerb::Pass:
      bytes_.push_back(kPass);
      PutNumber(command.x);
      break;
    default:
      break;
  }
}

bool SessionInput::Read(std::size_t& at, ReplayCommand& command) const {
  if (at >= bytes_.size()) {
    return false;
  }
  // The caller reuses one command, so a `down` after a `mouse` would otherwise keep its
  // coordinates.
  command.x = 0;
  command.y = 0;
  command.text.clear();
  switch (bytes_[at++]) {
    case kMouse:
      command.verb = ReplayVerb::Mouse;
      command.x = static_cast<int32_t>(TakeNumber(at));
      command.y = static_cast<int32_t>(TakeNumber(at));
      break;
    case kDown:
      command.verb = ReplayVerb::Down;
      break;
    case kUp:
      command.verb = ReplayVerb::Up;
      break;
    case kKey: {
      command.verb = ReplayVerb::Key;
      const auto size = static_cast<std::size_t>(TakeNumber(at));
      command.text.assign(reinterpret_cast<const char*>(bytes_.data() + at), size);
      at += size;
      break;
    }
    // Add writes five verb bytes, so what remains here is kPass.
    default:
      command.verb = ReplayVerb::Pass;
      command.x = static_cast<int32_t>(TakeNumber(at));
      break;
  }
  return true;
}

// Zigzag, then seven bits a byte, low first: numbers from -64 to 63 take one.
void SessionInput::PutNumber(int64_t value) {
  // The shift by 63 gives all ones for a negative value, so -1 becomes 1 and 320 becomes 640.
  auto bits = (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
  while (bits >= 0x80u) {
    // The top bit says another byte follows: 640 is stored as 0x80, 0x05.
    bytes_.push_back(static_cast<uint8_t>(bits | 0x80u));
    bits >>= 7;
  }
  bytes_.push_back(static_cast<uint8_t>(bits));
}

int64_t SessionInput::TakeNumber(std::size_t& at) const {
  uint64_t bits = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t byte = bytes_[at++];
    bits |= static_cast<uint64_t>(byte & 0x7fu) << shift;
    if ((byte & 0x80u) == 0) {
      break;
    }
  }
  // The low bit is the sign: when set, its negation is all ones and flips the rest, so 1 gives -1.
  return static_cast<int64_t>(bits >> 1) ^ -static_cast<int64_t>(bits & 1u);
}

}  // namespace fex
