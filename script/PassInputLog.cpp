#include "script/PassInputLog.h"

#include <iterator>

namespace fex {

void PassInputLog::Resume(Host& host, uint64_t passes) {
  host.Keys().LogEntries();
  keys_.clear();
  passes_ = passes;
}

PassInput PassInputLog::AfterPass(Host& host) {
  ++passes_;
  std::vector<Keyboard::Entry> entered = host.Keys().TakeEntries();
  keys_.insert(keys_.end(), std::make_move_iterator(entered.begin()),
               std::make_move_iterator(entered.end()));
  // This pass could read every key that entered before its read, the
  // (passes_)th; one that came after it waits for the next pass.
  PassInput input;
  std::size_t taken = 0;
  while (taken < keys_.size() && keys_[taken].readsBefore < passes_) {
    input.keyTexts.push_back(std::move(keys_[taken].keyText));
    ++taken;
  }
  keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(taken));
  const MouseDriver& mouse = host.Mouse();
  input.x = mouse.DriverX() / 2;
  input.y = mouse.DriverY();
  input.leftDown = mouse.LeftDown();
  return input;
}

}  // namespace fex
