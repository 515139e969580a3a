// The shell's state taken as a value and put back. Everything a pass reads
// lives in the System, the kit and the host's devices; each is copied whole,
// the large ones (layers, tables) as shared pieces.

#include <cstring>
#include <span>
#include <type_traits>

#include "shell/MachineSnapshot.h"
#include "shell/Shell.h"

namespace fex {

namespace {

// The tables are kept as their bytes: that needs every byte of them to be a
// field's, none padding, and a copy by bytes to be a copy.
static_assert(std::is_trivially_copyable_v<Tables>);
static_assert(std::has_unique_object_representations_v<Tables>);

std::span<const uint8_t, sizeof(Tables)> BytesOf(const Tables& tables) {
  return std::span<const uint8_t, sizeof(Tables)>(reinterpret_cast<const uint8_t*>(&tables),
                                                  sizeof(Tables));
}

std::size_t HeapBytesOf(const std::string& text) {
  // Text beyond the string's own buffer is on the heap.
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

}  // namespace

std::size_t MachineSnapshot::Bytes() const {
  std::size_t bytes = sizeof(*this) + kit.OwnBytes() + tables.OwnBytes() + HeapBytesOf(lastKey);
  for (const std::string& key : devices.keys.queue) {
    bytes += sizeof(key) + HeapBytesOf(key);
  }
  return bytes;
}

MachineSnapshot Shell::Snapshot(const MachineSnapshot* shareWith) const {
  const System& system = system_;
  MachineSnapshot snapshot;
  snapshot.kit = system.platform.kit.State(shareWith != nullptr ? &shareWith->kit : nullptr);
  snapshot.devices = system.platform.host.SaveDevices();
  snapshot.tables = MachineSnapshot::TableBytes(
      BytesOf(system.desktop.tables), shareWith != nullptr ? &shareWith->tables : nullptr);
  snapshot.drawn = system.desktop.drawn;
  snapshot.pointers = system.pointers;
  snapshot.interaction = system.interaction;
  snapshot.lastKey = system.LastKey;
  snapshot.random = system.random;
  snapshot.passes = passes_;
  snapshot.exitCode = exitCode_;
  return snapshot;
}

void Shell::Restore(const MachineSnapshot& snapshot) {
  System& system = system_;
  // The devices first: the kit's present at the end of its restore shows the
  // pointer as the snapshot has it.
  system.platform.host.RestoreDevices(snapshot.devices);
  snapshot.tables.CopyTo(std::span<uint8_t, sizeof(Tables)>(
      reinterpret_cast<uint8_t*>(&system.desktop.tables), sizeof(Tables)));
  system.desktop.drawn = snapshot.drawn;
  system.pointers = snapshot.pointers;
  system.interaction = snapshot.interaction;
  system.LastKey = snapshot.lastKey;
  system.random = snapshot.random;
  passes_ = snapshot.passes;
  exitCode_ = snapshot.exitCode;
  system.platform.kit.Restore(snapshot.kit);
}

}  // namespace fex
