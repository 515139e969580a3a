// The movie encoder: frames timed to the 70 Hz passes and never shorter than
// 2/100 s, repeats merged, each frame only what changed, read back by giflib.

#include "formats/GifMovie.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "pc/Palette.h"
#include "tests/support/DecodedGif.h"

namespace fex {
namespace {

namespace fs = std::filesystem;
using Picture = std::array<uint8_t, kLayerBytes>;

// A picture of its own for every pass number: a 10 x 10 block in colour n + 1
// at a place that moves with n, on colour 0.
Picture PassPicture(int n) {
  Picture picture{};
  const int left = (n * 13) % 300;
  const int top = (n * 7) % 180;
  for (int y = top; y < top + 10; ++y) {
    for (int x = left; x < left + 10; ++x) {
      picture[static_cast<std::size_t>(y * kLayerWidth + x)] = static_cast<uint8_t>(n % 255 + 1);
    }
  }
  return picture;
}

std::vector<uint8_t> Pixels(const Picture& picture) {
  return {picture.begin(), picture.end()};
}

int TotalDelay(const DecodedGif& movie) {
  return std::accumulate(movie.frames.begin(), movie.frames.end(), 0,
                         [](int sum, const DecodedFrame& frame) { return sum + frame.delay; });
}

class Movie : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    file_ = fs::temp_directory_path() /
            (std::string("fexos-movie-") + info->name() + "-" + std::to_string(getpid()) + ".gif");
  }
  void TearDown() override { fs::remove(file_); }

  // Writes one movie of the pictures, one a pass, and reads it back.
  DecodedGif Make(const std::vector<Picture>& passes, int scale = 1) {
    auto movie = GifMovie::Create(file_, scale);
    EXPECT_NE(movie, nullptr);
    if (!movie) {
      return {};
    }
    for (const Picture& picture : passes) {
      movie->AddPass(picture);
    }
    EXPECT_TRUE(movie->Close());
    auto read = ReadGif(file_);
    EXPECT_TRUE(read.has_value());
    return read ? *read : DecodedGif{};
  }

  fs::path file_;
};

TEST_F(Movie, TimesFramesToThePassesAndNeverShorterThanTwoHundredths) {
  // Every pass differs, so only the timing merges passes.
  for (int count = 1; count <= 40; ++count) {
    SCOPED_TRACE(count);
    std::vector<Picture> passes;
    for (int n = 0; n < count; ++n) {
      passes.push_back(PassPicture(n));
    }
    const DecodedGif movie = Make(passes);
    ASSERT_FALSE(movie.frames.empty());
    for (const DecodedFrame& frame : movie.frames) {
      EXPECT_GE(frame.delay, 2);
      EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT);
    }
    // The passes' own time, 70 a second, rounded; a single pass gets the shortest frame.
    const int expected = count == 1 ? 2 : (200 * count + 70) / 140;
    EXPECT_EQ(TotalDelay(movie), expected);
    // Merging is only for frames that would be too short: more than half the passes show.
    EXPECT_GE(static_cast<int>(movie.frames.size()) * 2, count);
    // The movie ends on its last pass.
    EXPECT_EQ(movie.frames.back().shown, Pixels(passes.back()));
  }
}

TEST_F(Movie, AFrameShowsThePassThatBeganIt) {
  // Passes begin at 0, 1, 3, 4, 6, 7, 9 hundredths and the movie ends at 10:
  // frames begin with passes 0, 2, 4 and 6; the last takes the end of the one before.
  std::vector<Picture> passes;
  for (int n = 0; n < 7; ++n) {
    passes.push_back(PassPicture(n));
  }
  const DecodedGif movie = Make(passes);
  ASSERT_EQ(movie.frames.size(), 4u);
  const std::array<int, 4> delays{3, 3, 2, 2};
  const std::array<int, 4> shows{0, 2, 4, 6};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(movie.frames[i].delay, delays[i]) << i;
    EXPECT_EQ(movie.frames[i].shown, Pixels(passes[static_cast<std::size_t>(shows[i])])) << i;
  }
}

TEST_F(Movie, MergesPassesThatLookTheSame) {
  // A second of stillness, a change, and another second: two frames. Pass 70
  // begins at 100, only 1/100 s after pass 69 began a frame at 99, so it is
  // merged into that frame and the change shows with pass 71, at 101.
  std::vector<Picture> passes(70, PassPicture(1));
  passes.insert(passes.end(), 70, PassPicture(2));
  const DecodedGif movie = Make(passes);
  ASSERT_EQ(movie.frames.size(), 2u);
  EXPECT_EQ(movie.frames[0].delay, 101);
  EXPECT_EQ(movie.frames[1].delay, 99);
  EXPECT_EQ(movie.frames[1].shown, Pixels(passes.back()));
}

TEST_F(Movie, WritesOnlyTheRectangleThatChanged) {
  Picture before{};
  before.fill(150);
  Picture after = before;
  after[static_cast<std::size_t>(20 * kLayerWidth + 30)] = 7;  // (30, 20)
  after[static_cast<std::size_t>(25 * kLayerWidth + 41)] = 8;  // (41, 25)
  const DecodedGif movie = Make({before, before, before, after, after, after});
  ASSERT_EQ(movie.frames.size(), 2u);
  EXPECT_EQ(movie.width, 320);
  EXPECT_EQ(movie.height, 200);
  EXPECT_TRUE(movie.loops);
  const DecodedFrame& first = movie.frames[0];
  EXPECT_EQ(first.x, 0);
  EXPECT_EQ(first.width, 320);
  EXPECT_EQ(first.height, 200);
  const DecodedFrame& change = movie.frames[1];
  EXPECT_EQ(change.x, 30);
  EXPECT_EQ(change.y, 20);
  EXPECT_EQ(change.width, 12);
  EXPECT_EQ(change.height, 6);
  // The unchanged pixels inside it are a colour of their own, not the wallpaper's.
  EXPECT_GE(change.transparent, 0);
  EXPECT_NE(change.transparent, 150);
  EXPECT_EQ(change.shown, Pixels(after));
}

TEST_F(Movie, WritesEveryPixelWhenTheChangeUsesEveryColour) {
  // Every pixel changes, and between them the new ones use all 256 colours.
  Picture before{};
  Picture after{};
  for (std::size_t i = 0; i < kLayerBytes; ++i) {
    before[i] = static_cast<uint8_t>((i + 1) % 256);
    after[i] = static_cast<uint8_t>(i % 256);
  }
  const DecodedGif movie = Make({before, before, before, after, after, after});
  ASSERT_EQ(movie.frames.size(), 2u);
  EXPECT_EQ(movie.frames[1].transparent, -1);
  EXPECT_EQ(movie.frames[0].shown, Pixels(before));
  EXPECT_EQ(movie.frames[1].shown, Pixels(after));
}

TEST_F(Movie, CarriesTheVgaPaletteAndScalesWithoutBlur) {
  const Picture picture = PassPicture(3);
  const DecodedGif movie = Make({picture, PassPicture(4), PassPicture(4)}, 3);
  ASSERT_EQ(movie.width, 960);
  ASSERT_EQ(movie.height, 600);
  ASSERT_EQ(movie.palette.size(), 256u);
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(movie.palette[i].r, DefaultVgaPalette()[i].r) << i;
    EXPECT_EQ(movie.palette[i].g, DefaultVgaPalette()[i].g) << i;
    EXPECT_EQ(movie.palette[i].b, DefaultVgaPalette()[i].b) << i;
  }
  for (std::size_t f = 0; f < movie.frames.size(); ++f) {
    const Picture expected = PassPicture(f == 0 ? 3 : 4);
    bool same = true;
    for (int y = 0; y < 600 && same; ++y) {
      for (int x = 0; x < 960 && same; ++x) {
        same = movie.frames[f].shown[static_cast<std::size_t>(y * 960 + x)] ==
               expected[static_cast<std::size_t>((y / 3) * kLayerWidth + x / 3)];
      }
    }
    EXPECT_TRUE(same) << "frame " << f;
  }
}

TEST_F(Movie, RefusesAFileItCannotCreateAndAScaleOutOfRange) {
  EXPECT_EQ(GifMovie::Create(file_.parent_path() / "no-such-folder" / "m.gif"), nullptr);
  EXPECT_EQ(GifMovie::Create(file_, 0), nullptr);
  EXPECT_EQ(GifMovie::Create(file_, GifMovie::kMaxScale + 1), nullptr);
  EXPECT_NE(GifMovie::Create(file_, GifMovie::kMaxScale), nullptr);
}

TEST_F(Movie, AFullDiskIsAFailedClose) {
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  auto movie = GifMovie::Create("/dev/full");
  ASSERT_NE(movie, nullptr);
  for (int n = 0; n < 30; ++n) {
    movie->AddPass(PassPicture(n));
  }
  EXPECT_FALSE(movie->Close());
}

}  // namespace
}  // namespace fex
