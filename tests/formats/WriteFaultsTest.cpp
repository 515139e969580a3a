// Every kind of file the system writes, through writes that fail as a system
// can make them fail: interrupted by a signal, taken a few bytes at a time, a
// full disk or an I/O error at each write in turn, a sync that fails. Each
// must leave the new file whole (the same bytes as without the fault) or the
// old one as it was, never a cut one, and nothing beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/FileReplace.h"
#include "formats/GifMovie.h"
#include "formats/IndexedPng.h"
#include "pc/DescriptorWriter.h"
#include "pc/LayerGeometry.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace fex {
namespace {

namespace fs = std::filesystem;

// What the faulty calls do, for the one test that runs at a time.
struct FaultPlan {
  bool interrupt = false;  // every other write fails with EINTR before taking anything
  std::size_t most = 0;    // a write takes at most this many bytes (0: all it is given)
  long failAt = 0;         // the write call that fails with failWith (0: none)
  int failWith = 0;
  int syncFailsWith = 0;  // the sync fails with this (0: it does not)
  long calls = 0;         // write calls so far
};
FaultPlan plan;

ssize_t FaultyWrite(int fd, const void* bytes, std::size_t count) {
  ++plan.calls;
  if (plan.failAt != 0 && plan.calls == plan.failAt) {
    errno = plan.failWith;
    return -1;
  }
  if (plan.interrupt && plan.calls % 2 == 1) {
    errno = EINTR;
    return -1;
  }
  return ::write(fd, bytes, plan.most != 0 ? std::min(count, plan.most) : count);
}

int FaultySync(int fd) {
  if (plan.syncFailsWith != 0) {
    errno = plan.syncFailsWith;
    return -1;
  }
  return ::fsync(fd);
}

constexpr WriteCalls kFaulty{FaultyWrite, FaultySync, FaultySync};

// A picture with something in it for the compressor: stripes and a block that moves.
std::array<uint8_t, kLayerBytes> Picture(int n) {
  std::array<uint8_t, kLayerBytes> picture{};
  for (std::size_t i = 0; i < picture.size(); ++i) {
    picture[i] = static_cast<uint8_t>((i / 7 + static_cast<std::size_t>(n)) % 16);
  }
  for (int y = 20 + n; y < 60 + n; ++y) {
    for (int x = 30 + 3 * n; x < 90 + 3 * n; ++x) {
      picture[static_cast<std::size_t>(y * kLayerWidth + x)] = static_cast<uint8_t>(40 + n);
    }
  }
  return picture;
}

// One kind of output: writes name in folder through calls, and says why not.
struct Output {
  const char* what;
  std::function<std::string(const OutputFolder&, const fs::path&, WriteCalls)> write;
};

const std::vector<Output>& Outputs() {
  static const std::vector<Output> outputs{
      {"text (a state, a console)",
       [](const OutputFolder& folder, const fs::path& name, WriteCalls calls) {
         std::string text;
         for (int i = 0; i < 400; ++i) {
           text += "{\"line\": " + std::to_string(i) + "}\n";
         }
         return WriteBeside(
             folder, name, true, [&text](DescriptorWriter& out) { return out.Write(text); }, calls);
       }},
      {"an indexed PNG (a shot, a layer)",
       [](const OutputFolder& folder, const fs::path& name, WriteCalls calls) {
         const auto picture = Picture(0);
         return WriteBeside(
             folder, name, true,
             [&picture](DescriptorWriter& out) { return WriteLayerPng(out, picture); }, calls);
       }},
      {"a GIF movie",
       [](const OutputFolder& folder, const fs::path& name, WriteCalls calls) {
         FileBeside file;
         if (std::string why = file.Make(folder, name, true, calls); !why.empty()) {
           return why;
         }
         auto movie = GifMovie::Create(file.Writer());
         if (movie) {
           for (int pass = 0; pass < 12; ++pass) {
             movie->AddPass(Picture(pass));
           }
         }
         const bool closed = movie && movie->Close();
         const int error = file.Writer().Error();
         movie.reset();
         if (!closed) {
           return std::string(error != 0 ? std::strerror(error) : "it could not be written");
         }
         return file.PutInPlace();
       }},
  };
  return outputs;
}

class WriteFaults : public ::testing::Test {
 protected:
  void TearDown() override { plan = {}; }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Root())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  testing::TempFolder folder_{"fexos-faults"};
  const OutputFolder outputs_ = OutputFolder::Beneath(folder_.Root());
  const std::string old_ = "the old file, whole";
};

TEST_F(WriteFaults, SignalsAndShortWritesLeaveTheNewFileWhole) {
  struct Fault {
    const char* what;
    bool interrupt;
    std::size_t most;
  };
  const Fault faults[] = {
      {"EINTR before every other write", true, 0},
      {"7-byte short writes", false, 7},
      {"both", true, 7},
  };
  for (const Output& output : Outputs()) {
    plan = {};
    ASSERT_EQ(output.write(outputs_, "clean", SystemWriteCalls()), "") << output.what;
    const std::string clean = FileText(folder_.Root() / "clean");
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(output.what) + ", " + fault.what);
      std::ofstream(folder_.Root() / "file") << old_;
      plan = {};
      plan.interrupt = fault.interrupt;
      plan.most = fault.most;
      EXPECT_EQ(output.write(outputs_, "file", kFaulty), "");
      EXPECT_EQ(FileText(folder_.Root() / "file"), clean);
      EXPECT_EQ(Names().size(), 2u);
    }
    fs::remove(folder_.Root() / "clean");
  }
}

// A write call fails (the ones before it taking 7 bytes, so that there are
// many to choose from): each of the first 20, then 200 spread over the rest,
// and the last; then the sync. The old file stays, whole.
TEST_F(WriteFaults, AFailedWriteOrSyncLeavesTheOldFileAsItWas) {
  for (const Output& output : Outputs()) {
    plan = {};
    plan.most = 7;
    ASSERT_EQ(output.write(outputs_, "counted", kFaulty), "") << output.what;
    const long calls = plan.calls;
    ASSERT_GT(calls, 20) << output.what;
    fs::remove(folder_.Root() / "counted");
    std::vector<long> failing;
    for (long k = 1; k <= calls; k += k < 20 ? 1 : std::max(1L, calls / 200)) {
      failing.push_back(k);
    }
    failing.push_back(calls);
    // A full disk at each; an I/O error and a quota at the first, a middle and the last.
    const std::vector<long> few{1, calls / 2, calls};
    for (const int error : {ENOSPC, EIO, EDQUOT}) {
      for (const long k : error == ENOSPC ? failing : few) {
        SCOPED_TRACE(std::string(output.what) + ", " + std::strerror(error) + " at write " +
                     std::to_string(k) + " of " + std::to_string(calls));
        std::ofstream(folder_.Root() / "file") << old_;
        plan = {};
        plan.most = 7;
        plan.failAt = k;
        plan.failWith = error;
        EXPECT_EQ(output.write(outputs_, "file", kFaulty), std::strerror(error));
        ASSERT_EQ(FileText(folder_.Root() / "file"), old_);
        ASSERT_EQ(Names(), std::vector<std::string>{"file"});
      }
    }
    for (const int error : {EIO, ENOSPC}) {
      SCOPED_TRACE(std::string(output.what) + ", the sync fails with " + std::strerror(error));
      std::ofstream(folder_.Root() / "file") << old_;
      plan = {};
      plan.syncFailsWith = error;
      EXPECT_EQ(output.write(outputs_, "file", kFaulty), std::strerror(error));
      EXPECT_EQ(FileText(folder_.Root() / "file"), old_);
      EXPECT_EQ(Names(), std::vector<std::string>{"file"});
    }
  }
}

// A file system that cannot sync (EINVAL, or ENOSYS as a browser's may
// answer) has nothing to wait for: the file is written as any other.
TEST_F(WriteFaults, AFileSystemThatCannotSyncStillGetsTheFile) {
  for (const Output& output : Outputs()) {
    for (const int error : {EINVAL, ENOSYS}) {
      SCOPED_TRACE(std::string(output.what) + ", " + std::strerror(error));
      std::ofstream(folder_.Root() / "file") << old_;
      plan = {};
      plan.syncFailsWith = error;
      EXPECT_EQ(output.write(outputs_, "file", kFaulty), "");
      EXPECT_NE(FileText(folder_.Root() / "file"), old_);
      EXPECT_EQ(Names(), std::vector<std::string>{"file"});
    }
  }
}

}  // namespace
}  // namespace fex
