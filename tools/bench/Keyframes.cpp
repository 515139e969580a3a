// fexos-keyframes: what keyframes of a long session cost and what a seek by
// them takes. One session of seeded random input on the headless host (an
// hour at 70 passes a second by default), with a chain of keyframes for each
// of several spacings K, each keyframe taken against the one before; then 20
// seeks to random passes for each K, each a restore of the keyframe before
// the pass and the passes after it run unpaced, into one shell on a PC of
// its own. Every seek's layers and shown picture are checked against the
// session's at that pass.
//
//   fexos-keyframes [--passes N] [--user living|busy] [--seed S]
//
// The living user mostly leaves the desktop to program 1's lines, now and then
// drags or resizes the front window, clicks the one behind or presses Tab; the
// busy one does so without a pause.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/HeadlessPc.h"
#include "pc/DataFolder.h"
#include "pc/Keyboard.h"
#include "shell/MachineSnapshot.h"
#include "shell/Shell.h"

namespace {

using Clock = std::chrono::steady_clock;
using fex::MachineSnapshot;

constexpr int kSeeks = 20;
constexpr int kSpacings[] = {500, 1000, 2000, 3000, 4000, 6000};

struct PassInput {
  int16_t x = 160;
  int16_t y = 100;
  bool down = false;
  bool tab = false;
};

// The seeded user: a plan of passes at a time, made from the desktop as it is.
class User {
 public:
  User(uint64_t seed, bool busy) : random_(seed), busy_(busy) {}

  PassInput Next(const fex::System& system) {
    if (plan_.empty()) {
      Plan(system);
    }
    const PassInput next = plan_.front();
    plan_.pop_front();
    last_ = next;
    return next;
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // The pointer from where it is to (x, y) in `passes` steps, the button as given.
  void MoveTo(int x, int y, int passes, bool down) {
    const PassInput from = plan_.empty() ? last_ : plan_.back();
    for (int step = 1; step <= passes; ++step) {
      PassInput input = from;
      input.x = static_cast<int16_t>(from.x + (x - from.x) * step / passes);
      input.y = static_cast<int16_t>(from.y + (y - from.y) * step / passes);
      input.down = down;
      input.tab = false;
      plan_.push_back(input);
    }
  }
  void Hold(int passes, bool down) {
    PassInput input = plan_.empty() ? last_ : plan_.back();
    input.down = down;
    input.tab = false;
    plan_.insert(plan_.end(), static_cast<std::size_t>(passes), input);
  }

  void Plan(const fex::System& system) {
    const fex::Tables& tables = system.desktop.tables;
    const fex::WindowRect& front =
        tables.WindowTable[fex::FirstWindowOf(tables.ZOrderList[1])].DisplayedRect;
    Hold(busy_ ? Uniform(1, 10) : Uniform(35, 1400), false);
    const int action = Uniform(0, 9);
    if (action < 4) {
      // The title bar dragged somewhere.
      MoveTo(Uniform(front.X1 + 19, std::max(front.X1 + 19, front.X2 - 38)),
             Uniform(front.Y1 - 19, front.Y1 - 2), 10, false);
      Hold(1, true);
      MoveTo(Uniform(0, 319), Uniform(0, 199), Uniform(20, 150), true);
      Hold(1, false);
    } else if (action < 7) {
      // The bottom right corner pulled.
      MoveTo(front.X2 + 2, front.Y2 + 2, 10, false);
      Hold(1, true);
      MoveTo(Uniform(60, 319), Uniform(40, 199), Uniform(20, 100), true);
      Hold(1, false);
    } else if (action < 9 && tables.ProgramCount >= 2) {
      // A click on the window behind.
      const fex::WindowRect& behind =
          tables.WindowTable[fex::FirstWindowOf(tables.ZOrderList[2])].DisplayedRect;
      MoveTo(Uniform(behind.X1, behind.X2), Uniform(behind.Y1, behind.Y2), 10, false);
      Hold(2, true);
      Hold(1, false);
    } else {
      Hold(1, false);
      plan_.back().tab = true;
    }
  }

  std::mt19937_64 random_;
  bool busy_;
  std::deque<PassInput> plan_;
  PassInput last_;
};

struct Machine {
  explicit Machine(const std::filesystem::path& drive) : pc(drive) {}
  fex::HeadlessPc pc;
  fex::Shell shell{pc.platform};

  void Pass(const PassInput& input) {
    pc.host.SetMouse(input.x, input.y);
    pc.host.SetLeftButton(input.down);
    if (input.tab) {
      pc.host.PushKey(std::string(fex::kTabKey));
    }
    shell.RunPass();
  }
  // The layers and the shown picture, as one number.
  std::size_t Look() const {
    std::size_t hash = 0;
    auto add = [&](std::span<const uint8_t> bytes) {
      hash = hash * 31 + std::hash<std::string_view>()(std::string_view(
                             reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    };
    for (int16_t layer = 0; layer <= fex::kMaxOffscreenLayers; ++layer) {
      add(pc.kit.LayerPixels(layer));
    }
    add(pc.host.ShownPicture());
    return hash;
  }
};

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

template <typename T>
bool Number(std::string_view text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  int64_t passes = 252'000;
  bool busy = false;
  uint64_t seed = 1;
  for (int i = 1; i < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = i + 1 < argc ? argv[i + 1] : "";
    const bool ok = (name == "--passes" && Number(value, passes) && passes > 0) ||
                    (name == "--seed" && Number(value, seed)) ||
                    (name == "--user" && (value == "living" || value == "busy"));
    if (!ok) {
      std::fprintf(stderr, "usage: fexos-keyframes [--passes N] [--user living|busy] [--seed S]\n");
      return 2;
    }
    if (name == "--user") {
      busy = value == "busy";
    }
  }
  const auto drive = fex::ShippedDriveD();
  if (!drive) {
    std::fprintf(stderr, "fexos-keyframes: drive D: is not built\n");
    return 1;
  }
  auto session = std::make_unique<Machine>(*drive);
  session->pc.host.SetTimeOfDay(43200);
  if (!session->shell.StartUp()) {
    std::fprintf(stderr, "fexos-keyframes: the start-up failed\n");
    return 1;
  }

  std::mt19937_64 random(seed);
  std::map<int64_t, std::size_t> looks;  // pass -> the session's look after it
  for (int seek = 0; seek < kSeeks; ++seek) {
    looks[std::uniform_int_distribution<int64_t>(1, passes)(random)] = 0;
  }

  struct Chain {
    int spacing;
    std::vector<MachineSnapshot> keyframes;
    Clock::duration taking{};
  };
  std::vector<Chain> chains;
  for (const int spacing : kSpacings) {
    chains.push_back({spacing, {}, {}});
  }

  User user(seed, busy);
  std::vector<PassInput> inputs;
  inputs.reserve(static_cast<std::size_t>(passes));
  Clock::duration running{};
  for (int64_t pass = 0; pass < passes; ++pass) {
    for (Chain& chain : chains) {
      if (pass % chain.spacing == 0) {
        const auto begun = Clock::now();
        chain.keyframes.push_back(
            session->shell.Snapshot(chain.keyframes.empty() ? nullptr : &chain.keyframes.back()));
        chain.taking += Clock::now() - begun;
      }
    }
    inputs.push_back(user.Next(session->shell.system()));
    const auto begun = Clock::now();
    session->Pass(inputs.back());
    running += Clock::now() - begun;
    if (const auto found = looks.find(pass + 1); found != looks.end()) {
      found->second = session->Look();
    }
  }
  std::printf("fexos-keyframes: %lld passes (%.1f minutes at 70 a second), %s user, seed %llu\n",
              static_cast<long long>(passes), static_cast<double>(passes) / 70 / 60,
              busy ? "busy" : "living", static_cast<unsigned long long>(seed));
  std::printf("  a pass unpaced: %.2f us; a snapshot alone: %.1f KB\n",
              Milliseconds(running) * 1000 / static_cast<double>(passes),
              static_cast<double>(session->shell.Snapshot().Bytes()) / 1024);
  std::printf("  %6s %9s %9s %11s %11s %11s %11s  (%d seeks)\n", "K", "keyframes", "MB",
              "KB largest", "take us", "seek ms", "worst ms", kSeeks);

  auto seeker = std::make_unique<Machine>(*drive);
  bool allAlike = true;
  for (const Chain& chain : chains) {
    std::size_t bytes = 0;
    std::size_t largest = 0;
    for (const MachineSnapshot& keyframe : chain.keyframes) {
      bytes += keyframe.Bytes();
      largest = std::max(largest, keyframe.Bytes());
    }
    std::vector<double> seeks;
    for (const auto& [target, look] : looks) {
      const auto begun = Clock::now();
      const int64_t from = target / chain.spacing;
      seeker->shell.Restore(chain.keyframes[static_cast<std::size_t>(from)]);
      for (int64_t pass = from * chain.spacing; pass < target; ++pass) {
        seeker->Pass(inputs[static_cast<std::size_t>(pass)]);
      }
      seeks.push_back(Milliseconds(Clock::now() - begun));
      if (seeker->Look() != look) {
        std::printf("  K %d: the seek to pass %lld differs from the session\n", chain.spacing,
                    static_cast<long long>(target));
        allAlike = false;
      }
    }
    std::sort(seeks.begin(), seeks.end());
    std::printf("  %6d %9zu %9.2f %11.1f %11.1f %11.2f %11.2f\n", chain.spacing,
                chain.keyframes.size(), static_cast<double>(bytes) / (1024 * 1024),
                static_cast<double>(largest) / 1024,
                Milliseconds(chain.taking) * 1000 / static_cast<double>(chain.keyframes.size()),
                (seeks[seeks.size() / 2 - 1] + seeks[seeks.size() / 2]) / 2, seeks.back());
  }
  return allAlike ? 0 : 1;
}
