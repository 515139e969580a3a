// Start-up and shutdown on the headless host: the console lines, the fatal
// paths and their exit codes, the pointer files, and the desktop left behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessPc.h"
#include "shell/Shell.h"
#include "tests/pointer/TempDrive.h"
#include "tests/support/ReadOnlyMedium.h"
#include "tests/support/Unprivileged.h"

namespace fex {
namespace {

using testing::CountingBytes;
using testing::ExpectAsOrdinaryUser;
using testing::OpenOnReadOnlyMedium;
using testing::TempDrive;

// The tests compare these lines with a whole console row, so a change of one character in what
// start-up prints fails them.
constexpr const char* kBanner = "Initializing FEX OS V0.1......";
constexpr const char* kLayersReady = "EMS layers allocated";
constexpr const char* kMouseFound = "Mouse driver found";

// One emulated PC with its own drive D:, and a shell on it.
struct Pc {
  // The defaults describe a PC on which start-up succeeds, so a test names only what it takes
  // away. A null hostOpen is handed on as it is; the read-only tests pass a function of their own
  // there.
  explicit Pc(MachineDescription machineDescription = {},
              TempDrive::Contents contents = TempDrive::Contents::ShippedFiles,
              DosDrive::HostOpen hostOpen = nullptr)
      : temp(contents), emulated(temp.Root(), machineDescription, hostOpen) {}

  // The shape the mouse driver holds now, copied into a vector so that it compares directly with
  // the bytes of a pointer file.
  std::vector<uint8_t> DriverShape() const {
    const auto& shape = host.Mouse().Shape();
    return {shape.begin(), shape.end()};
  }
  // Layer 0 is the screen, stored row by row, 320 pixels to a row: (319, 199) is index 199 * 320 +
  // 319 = 63999. Coordinates are not checked, so callers keep to 0..319 and 0..199.
  uint8_t ScreenPixel(int x, int y) const {
    return kit.LayerPixels(0)[static_cast<std::size_t>(y * 320 + x)];
  }

  // The order of the members matters: the drive's folder must exist before the PC that takes its
  // root, and the PC before the references into it. The shell comes last, so it is destroyed
  // before the platform it was built on.
  TempDrive temp;
  HeadlessPc emulated;
  HeadlessHost& host = emulated.host;
  Kit& kit = emulated.kit;
  RecordingConsole& console = emulated.console;
  Shell shell{emulated.platform};
};

// Start-up ended with a failure: exit code 1, the kit closed, never in graphics.
void ExpectFailed(Pc& pc) {
  // Only for the fatal paths. A start-up that was asked to stop also returns false but leaves exit
  // code 0, so those tests make their own checks.
  EXPECT_EQ(pc.shell.ExitCode(), 1);
  EXPECT_FALSE(pc.kit.Initialised());
  EXPECT_FALSE(pc.kit.InGraphicsMode());
  EXPECT_FALSE(pc.host.DisplayOpen());
}

TEST(StartUp, AFailedMachineCheckPrintsItsMessageOnRowTwoAndExitsWithOne) {
  // The mouse is missing too, so a mouse message would show that check was made.
  const struct {
    // Fields not named in a case keep their defaults. 131 pages is one short of what start-up
    // needs, so the third case fails by the smallest possible amount.
    MachineDescription machine;
    const char* row2;
  } cases[] = {
      {{.Has386 = false, .HasMouseDriver = false}, "FATAL error:  386 or better CPU not detected!"},
      {{.HasExpandedMemoryManager = false, .HasMouseDriver = false},
       "FATAL error:  Unable to find an expanded memory manager!"},
      {{.FreeExpandedPages = 131, .HasMouseDriver = false},
       "FATAL error:  FEX OS V0.1 requires 2.1MB of free expanded memory!"},
  };
  for (const auto& c : cases) {
    Pc pc(c.machine);
    SCOPED_TRACE(c.row2);
    EXPECT_FALSE(pc.shell.StartUp());
    EXPECT_EQ(pc.console.Row(1), kBanner);
    EXPECT_EQ(pc.console.Row(2), c.row2);
    // An empty row 3 shows that start-up stopped at the first failed check, without going on to
    // look for the mouse.
    EXPECT_EQ(pc.console.Row(3), "");
    ExpectFailed(pc);
    // The pause of 120 retraces comes late in start-up, so a failed machine check must return
    // without any of it.
    EXPECT_EQ(pc.host.RetracesWaited(), 0);
  }
}

TEST(StartUp, WithoutAMouseThePrintsStopOnRowThreeBeforeAnyPointerFile) {
  // An empty drive: had the pointer files been tried, "Path not found" would follow.
  Pc pc({.HasMouseDriver = false}, TempDrive::Contents::Empty);
  EXPECT_FALSE(pc.shell.StartUp());
  EXPECT_EQ(pc.console.Row(1), kBanner);
  // The layers are allocated before the mouse is looked for, so this failure comes with the kit
  // already open, and ExpectFailed below checks that it was closed again.
  EXPECT_EQ(pc.console.Row(2), kLayersReady);
  EXPECT_EQ(pc.console.Row(3), "FATAL error:  FEX OS V0.1 can not find a mouse!");
  EXPECT_EQ(pc.console.Row(4), "");
  ExpectFailed(pc);
}

TEST(StartUp, ExactlyTheExpandedMemoryOf33LayersIsEnough) {
  // 33 layers of four 16 KB pages make 132 pages. Each layer needs 320 * 200 = 64000 bytes, which
  // fits in the 65536 bytes of four pages.
  Pc pc({.FreeExpandedPages = 132});
  EXPECT_TRUE(pc.shell.StartUp());
  EXPECT_EQ(pc.console.Row(2), kLayersReady);
}

TEST(StartUp, APointerFileThatCannotBeReadStopsOnRowFour) {
  const struct {
    const char* what;
    // Changes the drive after it has been filled and before start-up reads it. The lambdas capture
    // nothing, so they convert to a plain function pointer.
    void (*arrange)(const TempDrive&);
    const char* row4;
  } cases[] = {
      {"no pointer folder", [](const TempDrive& t) { std::filesystem::remove_all(t.Cursors()); },
       "Path not found"},
      {"a folder in place of arrowcur.cur",
       [](const TempDrive& t) {
         // The shipped file has to go first, as a directory cannot be created over a regular file.
         std::filesystem::remove(t.Cursors() / "arrowcur.cur");
         std::filesystem::create_directory(t.Cursors() / "arrowcur.cur");
       },
       "Path/File access error"},
      {"a folder in place of hglass.cur",
       [](const TempDrive& t) {
         // A later file than the arrow, to show that the failure of any one read ends start-up,
         // and not just that of the pointer shown first.
         std::filesystem::remove(t.Cursors() / "hglass.cur");
         std::filesystem::create_directory(t.Cursors() / "hglass.cur");
       },
       "Path/File access error"},
      // The read of a FIFO would wait for a writer for ever; the alarm ends the
      // test if it does.
      {"a FIFO in place of arrowcur.cur",
       [](const TempDrive& t) {
         std::filesystem::remove(t.Cursors() / "arrowcur.cur");
         ASSERT_EQ(mkfifo((t.Cursors() / "arrowcur.cur").c_str(), 0666), 0);
       },
       "Path/File access error"},
  };
  for (const auto& c : cases) {
    Pc pc;
    SCOPED_TRACE(c.what);
    // Each case gets ten seconds of its own, since a new alarm replaces the one pending. It is
    // cancelled at the end of the loop body, or it would go off in a later test.
    alarm(10);
    // A start-up that went on past the failing file would create hand.cur again.
    std::filesystem::remove(pc.temp.Cursors() / "hand.cur");
    c.arrange(pc.temp);
    EXPECT_FALSE(pc.shell.StartUp());
    EXPECT_EQ(pc.console.Row(1), kBanner);
    EXPECT_EQ(pc.console.Row(2), kLayersReady);
    EXPECT_EQ(pc.console.Row(3), kMouseFound);
    EXPECT_EQ(pc.console.Row(4), c.row4);
    EXPECT_EQ(pc.console.Row(5), "");
    ExpectFailed(pc);
    // The pointer files are read before the pause, so no retrace has been waited for yet.
    EXPECT_EQ(pc.host.RetracesWaited(), 0);
    EXPECT_FALSE(std::filesystem::exists(pc.temp.Cursors() / "hand.cur"));
    alarm(0);
  }
}

TEST(StartUp, AnUnreadablePointerFileStopsWithPermissionDenied) {
  Pc pc;
  pc.temp.LetAnyUserRead();
  // Done after the whole drive is made readable, so that nothing gives this one file its
  // permissions back.
  std::filesystem::permissions(pc.temp.Cursors() / "arrowud.cur", std::filesystem::perms::none);
  // Permission bits do not stop the superuser, so the check has to run as an ordinary user. It
  // yields a single bool, and StartUp stands first because the terms after it read what it left
  // behind.
  ExpectAsOrdinaryUser([&] {
    return !pc.shell.StartUp() && pc.console.Row(4) == "Permission denied" &&
           pc.shell.ExitCode() == 1 && !pc.kit.Initialised() && !pc.host.DisplayOpen();
  });
}

TEST(StartUp, AMissingPointerFileIsCreatedEmptyAndReadAsZeros) {
  Pc pc;
  // One file that start-up hands to the driver and one that it only keeps in its table, so both
  // uses of a missing file are covered.
  std::filesystem::remove(pc.temp.Cursors() / "arrowcur.cur");
  std::filesystem::remove(pc.temp.Cursors() / "hand.cur");

  ASSERT_TRUE(pc.shell.StartUp());
  EXPECT_EQ(pc.console.Row(4), "");
  for (const char* file : {"arrowcur.cur", "hand.cur"}) {
    ASSERT_TRUE(std::filesystem::is_regular_file(pc.temp.Cursors() / file)) << file;
    EXPECT_EQ(std::filesystem::file_size(pc.temp.Cursors() / file), 0u) << file;
  }
  // The all-zero arrow still goes to the driver.
  EXPECT_EQ(pc.DriverShape(), std::vector<uint8_t>(64, 0));
  // The driver holds just the arrow, so the hand has to be looked up in the shell's own table.
  EXPECT_EQ(pc.shell.system().pointers.Slots[SlotIndex(POINTER_HAND)], PointerShape{});
}

TEST(StartUp, TheArrowFileReachesTheDriverAsItsFirst64BytesPaddedWithZeros) {
  const struct {
    int fileBytes;
    int copied;
  } cases[] = {{64, 64}, {10, 10}, {100, 64}};
  // A 10-byte file gives its 10 bytes and then 54 zeros; a 100-byte file gives its first 64 and
  // the other 36 are ignored.
  for (const auto& c : cases) {
    Pc pc;
    pc.temp.Write(pc.temp.Cursors() / "arrowcur.cur", CountingBytes(c.fileBytes));
    ASSERT_TRUE(pc.shell.StartUp()) << c.fileBytes;
    // For the 100-byte file this relies on CountingBytes(64) being the beginning of
    // CountingBytes(100).
    std::vector<uint8_t> expected = CountingBytes(c.copied);
    expected.resize(64, 0);
    EXPECT_EQ(pc.DriverShape(), expected) << c.fileBytes << "-byte file";
  }
}

TEST(StartUp, AReadOnlyPointerFileIsReadAndLeftUnchanged) {
  Pc pc;
  const auto file = pc.temp.Cursors() / "arrowcur.cur";
  pc.temp.Write(file, CountingBytes(64));
  pc.temp.LetAnyUserRead();
  const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                        std::filesystem::perms::others_read;
  // Set last, so that the mode compared at the end is exactly this one.
  std::filesystem::permissions(file, readOnly);

  ExpectAsOrdinaryUser([&] { return pc.shell.StartUp() && pc.DriverShape() == CountingBytes(64); });
  EXPECT_EQ(TempDrive::Read(file), CountingBytes(64));
  // The mask keeps the nine read, write and execute bits and drops the set-id and sticky bits.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all, readOnly);
}

TEST(StartUp, PointerFilesOnAReadOnlyMediumAreReadButAMissingOneStops) {
  Pc readOnly({}, TempDrive::Contents::ShippedFiles, OpenOnReadOnlyMedium);
  ASSERT_TRUE(readOnly.shell.StartUp());
  EXPECT_EQ(readOnly.console.Row(4), "");
  EXPECT_EQ(readOnly.DriverShape(), TempDrive::Read(readOnly.temp.Cursors() / "arrowcur.cur"));

  Pc missing({}, TempDrive::Contents::ShippedFiles, OpenOnReadOnlyMedium);
  // This removes the file from the real folder, which is still writable; only the opens made
  // through the emulated drive are refused as on a read-only medium.
  std::filesystem::remove(missing.temp.Cursors() / "hand.cur");
  EXPECT_FALSE(missing.shell.StartUp());
  // A missing file is normally created empty. Here it cannot be, so what is harmless on a writable
  // drive becomes fatal.
  EXPECT_EQ(missing.console.Row(4), "Path/File access error");
  ExpectFailed(missing);
  EXPECT_FALSE(std::filesystem::exists(missing.temp.Cursors() / "hand.cur"));
}

TEST(StartUp, WithoutADisplayItPrintsOneLineAndExitsWithOne) {
  Pc pc;
  pc.host.SetDisplayAvailable(false);
  EXPECT_FALSE(pc.shell.StartUp());
  EXPECT_EQ(pc.console.Row(3), kMouseFound);
  EXPECT_EQ(pc.console.Row(4), "FATAL error:  FEX OS V0.1 can not open a display!");
  EXPECT_EQ(pc.console.Row(5), "");
  ExpectFailed(pc);
  EXPECT_EQ(pc.host.RetracesWaited(), 120) << "the pause comes before the mode switch";
}

// Ctrl+C or SIGTERM while the start-up lines are shown: the run ends as a
// shutdown does, and no window opens for the Esc the stop also queued.
TEST(StartUp, AStopRequestedBeforeTheModeSwitchEndsWithZeroAndNoDisplay) {
  Pc pc;
  pc.host.RequestStop();
  EXPECT_FALSE(pc.shell.StartUp());
  // StartUp returns false for a stop as well as for a failure; the exit code is what tells them
  // apart.
  EXPECT_EQ(pc.shell.ExitCode(), 0);
  // The stop was requested before StartUp was called, yet the lines up to this one are still
  // printed: it takes effect only later, ahead of the mode switch.
  EXPECT_EQ(pc.console.Row(3), kMouseFound);
  EXPECT_EQ(pc.console.Row(4), "");
  EXPECT_FALSE(pc.kit.Initialised());
  EXPECT_FALSE(pc.kit.InGraphicsMode());
  EXPECT_FALSE(pc.host.DisplayOpen());
}

// The display lost as it opens (the X server gone): the host asks to end, and
// the start-up ends as asked, without a fatal line of its own.
TEST(StartUp, ADisplayLostAsItOpensEndsWithZeroAndNoFatalLine) {
  Pc pc;
  pc.host.SetDisplayLostOnOpen(true);
  EXPECT_FALSE(pc.shell.StartUp());
  EXPECT_EQ(pc.shell.ExitCode(), 0);
  EXPECT_EQ(pc.console.Row(3), kMouseFound);
  EXPECT_EQ(pc.console.Row(4), "");
  EXPECT_FALSE(pc.kit.Initialised());
  // Unlike a display that is not available, this one was lost during the opening, and it must
  // still count as closed afterwards.
  EXPECT_FALSE(pc.host.DisplayOpen());
}

TEST(StartUp, LeavesTheDesktopWithTwoProgramsAndTheArrowPointer) {
  Pc pc;
  pc.host.SetTimeOfDay(45296);  // 12:34:56
  ASSERT_TRUE(pc.shell.StartUp());
  EXPECT_EQ(pc.shell.ExitCode(), 0);

  EXPECT_EQ(pc.console.Row(1), kBanner);
  EXPECT_EQ(pc.console.Row(2), kLayersReady);
  EXPECT_EQ(pc.console.Row(3), kMouseFound);
  EXPECT_EQ(pc.console.Row(4), "");
  EXPECT_EQ(pc.host.RetracesWaited(), 120);
  EXPECT_TRUE(pc.host.DisplayOpen());
  EXPECT_TRUE(pc.kit.InGraphicsMode());

  // Wallpaper around the two windows (content 50..200 x 50..150, frame 4 wide,
  // title bar 19 rows above), the front window in the active style.
  for (const auto& [x, y] : {std::pair{0, 0},
                             {319, 199},
                             {45, 100},
                             {205, 100},
                             {100, 26},
                             {100, 155},
                             {319, 0},
                             {0, 199}}) {
    // The side points lie one pixel outside the frame: 50 - 4 - 1 = 45 and 200 + 4 + 1 = 205
    // across, 50 - 19 - 4 - 1 = 26 and 150 + 4 + 1 = 155 down. A frame one pixel too wide would
    // cover them.
    EXPECT_EQ(pc.ScreenPixel(x, y), 150) << x << "," << y;
  }
  EXPECT_EQ(pc.ScreenPixel(46, 100), 0) << "outer ring";
  // Row 31 is 50 - 19, the top row of the title bar.
  EXPECT_EQ(pc.ScreenPixel(160, 31), 1) << "active title area";
  for (int16_t layer : {1, 2, 3}) {
    EXPECT_EQ(pc.kit.LayerPixels(layer)[0], 150) << "layer " << layer;
  }

  EXPECT_EQ(pc.shell.system().pointers.Installed, POINTER_ARROW);
  const auto arrow = TempDrive::Read(pc.temp.Cursors() / "arrowcur.cur");
  // The whole file is compared, so this also needs the shipped arrow to be exactly the 64 bytes
  // the driver holds.
  EXPECT_EQ(pc.DriverShape(), arrow);
  EXPECT_EQ(pc.host.Mouse().HotX(), 0);
  EXPECT_EQ(pc.host.Mouse().HotY(), 0);
  EXPECT_TRUE(pc.host.Mouse().Visible());
  // Every slot holds its file, the two never shown included.
  for (int16_t slot = 1; slot <= POINTER_SLOTS; ++slot) {
    // Slots are numbered from 1, and kPointerSlots uses the same numbers, so one index serves the
    // shape and its file name.
    const auto& bytes = pc.shell.system().pointers.Slots[static_cast<std::size_t>(slot)];
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
              TempDrive::Read(pc.temp.Cursors() /
                              std::string(kPointerSlots[static_cast<std::size_t>(slot)].file)))
        << "slot " << slot;
  }

  const Tables& tables = pc.shell.system().desktop.tables;
  EXPECT_EQ(tables.ProgramCount, 2);
  // The list runs from front to back starting at entry 1, so the program created last is in front.
  // The entry after the last program is 0.
  EXPECT_EQ(tables.ZOrderList[1], 2);
  EXPECT_EQ(tables.ZOrderList[2], 1);
  EXPECT_EQ(tables.ZOrderList[3], 0);
  EXPECT_EQ(tables.ProgramTable[1].Name.Text(), "DUMMY1");
  EXPECT_EQ(tables.ProgramTable[2].Name.Text(), "DUMMY2");
  EXPECT_EQ(tables.ProgramTable[3].InUse, 0);
  for (int16_t n = 1; n <= 6; ++n) {
    const WindowRecord& w = tables.WindowTable[static_cast<std::size_t>(n)];
    // Windows 1 to 6 take layers 4 to 9, one each, after the screen and the three layers checked
    // above.
    EXPECT_EQ(w.Layer, n + 3) << "window " << n;
    // Width and height come first and count both edges: 200 - 50 + 1 = 151 and 150 - 50 + 1 = 101.
    // The left, right, top and bottom edges follow.
    EXPECT_EQ(w.DisplayedRect, (WindowRect{151, 101, 50, 200, 50, 150})) << "window " << n;
    EXPECT_EQ(w.Maximized, 0) << "window " << n;
  }
  EXPECT_EQ(tables.WindowTable[7].Layer, 0);

  // The generator was seeded with the time of day.
  Random expected;
  expected.Seed(45296);
  // Comparing the first draw also shows that start-up takes none itself; a draw made there would
  // shift the sequence the main loop sees.
  EXPECT_EQ(pc.shell.system().random.Next(), expected.Next());

  const Interaction& interaction = pc.shell.system().interaction;
  // No pass has run yet, so the pointer region, the press latch and the drag still have their
  // starting values.
  EXPECT_EQ(interaction.PointerRegion, HitRegion{});
  EXPECT_EQ(interaction.PressLatch, 0);
  EXPECT_EQ(interaction.ActiveDrag, DRAG_NONE);
}

TEST(ShutDown, ReturnsTheConsoleInTextModeWithTheCursorHomeAndExitsWithZero) {
  Pc pc;
  ASSERT_TRUE(pc.shell.StartUp());
  // Counted after start-up, so that any selection made there is left out and the check below sees
  // the one made by ShutDown alone.
  const int selectionsAtStart = pc.console.TextModeSelections();

  EXPECT_EQ(pc.shell.ShutDown(), 0);
  EXPECT_EQ(pc.console.TextModeSelections(), selectionsAtStart + 1);
  EXPECT_EQ(pc.console.CursorRow(), 1);
  EXPECT_EQ(pc.console.CursorColumn(), 1);
  // Start-up's own lines were on rows 1 to 3, so empty rows also mean that ShutDown cleared the
  // screen.
  for (int row = 1; row <= RecordingConsole::kRows; ++row) {
    EXPECT_EQ(pc.console.Row(row), "") << "nothing is printed; row " << row;
  }
  EXPECT_FALSE(pc.kit.Initialised());
  EXPECT_FALSE(pc.kit.InGraphicsMode());
  EXPECT_FALSE(pc.host.DisplayOpen());
}

}  // namespace
}  // namespace fex
