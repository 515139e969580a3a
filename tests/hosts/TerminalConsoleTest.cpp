/*
 * Checks the bytes that the terminal console writes, both into a temporary file and into a
 * pseudo-terminal. In a file only the printed lines may appear; on a terminal the console also
 * switches to the alternate screen, clears it and places the cursor. Lines that vanish with that
 * screen can be said again, but only after it has been left. In the terminal tests the console
 * writes to out_, and what it wrote can be read from master_.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/sdl/TerminalConsole.h"

namespace fex {
namespace {

// The start-up lines as the shell sends them.
void StartUpLines(Console& console) {
  console.SelectTextMode();
  // Leaves no trace in the output: the bytes expected further down hold nothing for it.
  console.SetColumns(80);
  console.ClearScreen();
  console.PlaceCursor(1, 1);
  console.PrintLine("Initializing FEX OS V0.1......");
  console.PlaceCursor(2, 1);
  console.PrintLine("EMS layers allocated");
}

TEST(TerminalConsole, WithoutATerminalOnlyTheLinesAreWritten) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    TerminalConsole console(file);
    StartUpLines(console);
    EXPECT_FALSE(console.LeaveAlternateScreen());  // there is none
  }
  // The console has already been destroyed here, so anything its destructor wrote would be in the
  // file as well.
  std::rewind(file);
  char buffer[256] = {};
  const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  EXPECT_EQ(std::string(buffer, got), "Initializing FEX OS V0.1......\nEMS layers allocated\n");
}

// The bytes a pseudo-terminal receives from a console that writes to it.
class TerminalConsoleOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    // The slave side can be opened only after grantpt and unlockpt, so these come before the open
    // below.
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    // Keep the line discipline from turning "\n" into "\r\n", so the bytes are ours.
    termios modes{};
    tcgetattr(slave, &modes);
    modes.c_oflag &= static_cast<tcflag_t>(~OPOST);
    tcsetattr(slave, TCSANOW, &modes);
    // From here on the stream owns the slave descriptor: closing out_ closes it, and nothing else
    // may.
    out_ = fdopen(slave, "w");
    ASSERT_NE(out_, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT ended SetUp early, so each member is closed only if it was
    // opened.
    if (out_ != nullptr) {
      std::fclose(out_);
    }
    if (master_ >= 0) {
      close(master_);
    }
  }

  // Collects output until the expected number of bytes has come, since one read may bring only a
  // part. If two seconds pass without more, it gives back what it has, and the comparison in the
  // test shows what is missing.
  std::string Received(std::size_t expected) {
    std::string got;
    char buffer[256];
    pollfd ready{master_, POLLIN, 0};
    while (got.size() < expected && poll(&ready, 1, 2000) > 0) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) {
        break;
      }
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

  int master_ = -1;
  std::FILE* out_ = nullptr;
};

TEST_F(TerminalConsoleOnATerminal, ItUsesTheAlternateScreenClearsAndPlacesTheCursor) {
  {
    TerminalConsole console(out_);
    StartUpLines(console);
    console.SelectTextMode();  // shutdown: the same screen, cleared
  }                            // ended: the user's screen again
  // The first selection switches to the alternate screen and clears it; the second only clears, as
  // the console is already there. The switch back at the end is written by the destructor.
  const std::string expected =
      "\x1b[?1049h\x1b[2J\x1b[H"  // select the text mode, on the alternate screen
      "\x1b[2J\x1b[H"             // clear
      "\x1b[1;1HInitializing FEX OS V0.1......\n"
      "\x1b[2;1HEMS layers allocated\n"
      "\x1b[2J\x1b[H"
      "\x1b[?1049l";
  EXPECT_EQ(Received(expected.size()), expected);
}

TEST_F(TerminalConsoleOnATerminal, LeavingTheAlternateScreenSaysSoOnceAndKeepsTheLastLine) {
  TerminalConsole console(out_);
  EXPECT_FALSE(console.LeaveAlternateScreen());  // not on it yet
  StartUpLines(console);
  console.PrintLine("FATAL error:  FEX OS V0.1 can not find a mouse!");
  EXPECT_TRUE(console.LeaveAlternateScreen());
  EXPECT_FALSE(console.LeaveAlternateScreen());
  // Leaving the screen does not forget the line, so it can still be repeated to the user.
  EXPECT_EQ(console.LastLine(), "FATAL error:  FEX OS V0.1 can not find a mouse!");
}

// What SayAgain wrote.
std::string Written(std::FILE* file) {
  // Rewinding makes each call return the whole file so far. Reading on to the end is also what
  // allows the stream to be written again without another seek.
  std::rewind(file);
  std::string got;
  char buffer[256];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) {
    got.append(buffer, n);
  }
  return got;
}

TEST_F(TerminalConsoleOnATerminal, WhatWentWithTheAlternateScreenIsSaidAgainAfterLeavingIt) {
  const struct {
    const char* name;
    // Decides whether SayAgain adds the last printed line after the lines kept aside.
    bool failed;
    const char* expected;
  } cases[] = {
      {"a window that did not open, then the fatal line", true,
       "fexos: no window: Couldn't create window\n"
       "FATAL error:  FEX OS V0.1 can not open a display!\n"},
      {"a run that ended well keeps only the lines aside", false,
       "fexos: no window: Couldn't create window\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    // Each case gets its own console, since the kept lines and the leaving of the alternate screen
    // belong to one console.
    TerminalConsole console(out_);
    StartUpLines(console);
    console.KeepAside("fexos: no window: Couldn't create window");
    console.PrintLine("FATAL error:  FEX OS V0.1 can not open a display!");
    console.SayAgain(err, c.failed);  // still on the alternate screen: not yet
    EXPECT_EQ(Written(err), "");
    ASSERT_TRUE(console.LeaveAlternateScreen());
    console.SayAgain(err, c.failed);
    EXPECT_EQ(Written(err), c.expected);
    std::fclose(err);
  }
}

TEST(TerminalConsole, WithoutATerminalNothingIsSaidAgain) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ASSERT_NE(err, nullptr);
  {
    TerminalConsole console(out);
    StartUpLines(console);
    console.KeepAside("fexos: no window: Couldn't create window");
    console.PrintLine("FATAL error:  FEX OS V0.1 can not open a display!");
    EXPECT_FALSE(console.LeaveAlternateScreen());
    console.SayAgain(err, true);  // every line is still there to be read
  }
  EXPECT_EQ(Written(err), "");
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
}  // namespace fex
