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
  TerminalConsole console(file);
  StartUpLines(console);
  std::rewind(file);
  char buffer[256] = {};
  const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  EXPECT_EQ(std::string(buffer, got), "Initializing FEX OS V0.1......\nEMS layers allocated\n");
}

TEST(TerminalConsole, OnATerminalItClearsAndPlacesTheCursor) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // Keep the line discipline from turning "\n" into "\r\n", so the bytes are ours.
  termios modes{};
  tcgetattr(slave, &modes);
  modes.c_oflag &= static_cast<tcflag_t>(~OPOST);
  tcsetattr(slave, TCSANOW, &modes);
  std::FILE* out = fdopen(slave, "w");
  ASSERT_NE(out, nullptr);

  TerminalConsole console(out);
  StartUpLines(console);
  std::fclose(out);

  const std::string expected =
      "\x1b[2J\x1b[H"  // select the text mode
      "\x1b[2J\x1b[H"  // clear
      "\x1b[1;1HInitializing FEX OS V0.1......\n"
      "\x1b[2;1HEMS layers allocated\n";
  std::string got;
  char buffer[256];
  pollfd ready{master, POLLIN, 0};
  while (got.size() < expected.size() && poll(&ready, 1, 2000) > 0) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    got.append(buffer, static_cast<std::size_t>(n));
  }
  close(master);
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace fex
