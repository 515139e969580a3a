// Each kind of change the desktop goes through, run on two shells side by
// side: one composing only what was damaged, the other made to forget what
// it drew before every pass, so that each pass's composition draws every
// window whole again, wherever it is and whatever changed. After every pass
// the two must agree on the backdrop, the frame, the screen,
// the picture the host shows and the presents and frames it counted; the
// damaged one's layers must equal a whole composition made from its layers,
// and its host, polled, must show the screen with the pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "render/Layers.h"
#include "script/ReplayScript.h"
#include "tables/DrawnDesktop.h"
#include "tools/replay/ReplayRunner.h"
#include "tools/soak/WholeComposition.h"

namespace fex {
namespace {

// The start-up desktop: both windows' content at 50..200 x 50..150, program 2
// in front. Its title area is at (100, 40), the maximize button at (191, 40),
// the minimize button at (172, 40); the edges at x 47 and 202, y 28 and 152.
struct Change {
  const char* what;
  const char* script;
};

const Change kChanges[] = {
    {"program 1's line behind the front window", "pass 12"},
    {"program 1's line in front", "key tab\npass 12"},
    {"the front window moved by its title",
     "mouse 100 40\npass\ndown\npass\nmouse 130 60\npass\nmouse 10 5\npass\nmouse 319 199\npass\n"
     "mouse 190 80\npass\nup\npass 3"},
    {"an even width moved an odd number of columns, the title centred by rounding",
     "mouse 202 100\npass\ndown\npass\nmouse 203 100\npass\nup\npass\nmouse 100 40\npass\n"
     "down\npass\nmouse 101 40\npass\nmouse 104 41\npass\nmouse 97 38\npass\nup\npass"},
    {"resized by the left edge",
     "mouse 47 100\npass\ndown\npass\nmouse 10 100\npass\nmouse 150 100\npass\nup\npass"},
    {"resized by the right edge",
     "mouse 202 100\npass\ndown\npass\nmouse 300 100\npass\nmouse 60 100\npass\nup\npass"},
    {"resized by the top edge",
     "mouse 120 28\npass\ndown\npass\nmouse 120 0\npass\nmouse 120 199\npass\nup\npass"},
    {"resized by the bottom edge",
     "mouse 120 152\npass\ndown\npass\nmouse 120 199\npass\nmouse 120 60\npass\nup\npass"},
    {"resized by a corner",
     "mouse 203 153\npass\ndown\npass\nmouse 262 186\npass\nmouse 120 90\npass\nup\npass"},
    {"collapsed to its title bar",
     "mouse 120 152\npass\ndown\npass\nmouse 120 20\npass\nup\npass\nmouse 120 40\npass 2"},
    {"maximized, then restored",
     "mouse 191 40\npass\ndown\npass\nup\npass 3\nmouse 310 8\npass\ndown\npass\nup\npass 3"},
    {"program 1 maximized, drawing", "key tab\npass\nmouse 191 40\npass\ndown\npass\nup\npass 8"},
    {"brought to front by a click",
     "mouse 100 40\npass\ndown\npass\nmouse 190 80\npass\nup\npass\nmouse 60 60\npass\ndown\n"
     "pass\nup\npass 3"},
    {"brought to front by Tab", "key tab\npass\nkey tab\npass\nkey tab\npass 2"},
    {"the pointer's shape and place",
     "mouse 47 100\npass\nmouse 120 28\npass\nmouse 203 153\npass\nmouse 100 40\npass\n"
     "mouse 0 0\npass\nmouse 319 199\npass\nmouse 319 0\npass\nmouse 160 100\npass"},
    {"the minimize button held, left and taken again",
     "mouse 172 40\npass\ndown\npass\nmouse 100 100\npass\nmouse 172 40\npass\nup\npass 2"},
    {"the maximize button held and let go off it",
     "mouse 191 40\npass\ndown\npass\nmouse 191 100\npass\nup\npass 2"},
};

class Twins {
 public:
  Twins() { Run("pass"); }

  // Runs the script on both shells one pass at a time, checking after each.
  void Run(const std::string& script) {
    std::ostringstream errors;
    ParseReplayScript(script, [&](const ReplayCommand& command) {
      if (command.verb != ReplayVerb::Pass) {
        damaged_->Do(command, "test", errors);
        whole_->Do(command, "test", errors);
        return;
      }
      ReplayCommand one = command;
      one.x = 1;
      for (int32_t n = 0; n < command.x; ++n) {
        damaged_->Do(one, "test", errors);
        whole_->system().desktop.drawn = DrawnDesktop{};
        whole_->Do(one, "test", errors);
        ++passes_;
        Check();
      }
    });
    EXPECT_EQ(errors.str(), "");
  }

 private:
  void Check() {
    SCOPED_TRACE(testing::Message() << "after pass " << passes_);
    for (const int16_t layer : {BACKDROP_LAYER, FRAME_LAYER, SCREEN_LAYER}) {
      const auto damaged = damaged_->kit().LayerPixels(layer);
      const auto whole = whole_->kit().LayerPixels(layer);
      EXPECT_TRUE(std::equal(damaged.begin(), damaged.end(), whole.begin(), whole.end()))
          << "layer " << layer;
    }
    EXPECT_EQ(damaged_->host().ShownPicture(), whole_->host().ShownPicture());
    EXPECT_EQ(damaged_->host().Presents(), whole_->host().Presents());
    EXPECT_EQ(damaged_->host().FramesShown(), whole_->host().FramesShown());
    EXPECT_EQ(reference_.LayersDiffer(damaged_->system()), "");
    // Both polled, so the frames they count stay alike.
    EXPECT_EQ(reference_.ShownDiffers(damaged_->host(), damaged_->kit()), "");
    whole_->host().PollInput();
  }

  std::unique_ptr<ReplayRunner> damaged_ = std::make_unique<ReplayRunner>(ReplaySetup{});
  // Redraws every window whole each pass.
  std::unique_ptr<ReplayRunner> whole_ = std::make_unique<ReplayRunner>(ReplaySetup{});
  WholeComposition reference_;
  int passes_ = 0;
};

TEST(DamagedComposition, EachKindOfChangeLeavesWhatComposingEverythingLeaves) {
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.what);
    Twins twins;
    twins.Run(change.script);
  }
}

}  // namespace
}  // namespace fex
