// Start-up: the command line (usage text and splash choice), the window's
// size in pixels, the record's start values, and the end through the window
// manager's close request.
#include "x_support.h"

#include <X11/StringDefs.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/frame_private.h"

using namespace pbx_test;

namespace {

const std::string usage_text =
    "[Pebbix] Usage : pebbix [-nosplash] [-help]\n"
    "[Pebbix]\n"
    "[Pebbix] Moblix Invaders Keys :\n"
    "[Pebbix] P : move right\n"
    "[Pebbix] O : move left\n"
    "[Pebbix] F : fire gribnolt rocket\n"
    "[Pebbix] Q : quit (go back to main game)\n"
    "[Pebbix]\n"
    "[Pebbix] email : pebbix@example.org\n";

const std::string splash_line = "[Pebbix] : Loading Splash Screen - Please Wait\n";

// The real binary run to its end; `display` nullopt leaves DISPLAY unset.
ChildRun run_binary(std::vector<std::string> args, std::optional<std::string> display) {
  TempDir home;
  return run_captured(
      [&] {
        setenv("HOME", home.path().c_str(), 1);
        if (display)
          setenv("DISPLAY", display->c_str(), 1);
        else
          unsetenv("DISPLAY");
        std::vector<std::string> words = {"pebbix"};
        words.insert(words.end(), args.begin(), args.end());
        execv(PEBBIX_BINARY, c_argv(words).data());
        _exit(127);
      },
      {.capture_err = true, .timeout_ms = 20000});
}

// scan_command_line in a child process: the usage text and status 0, or the
// splash choice it returned (as status 10 + choice).
ChildRun scan_in_child(const std::vector<std::string> &args) {
  return run_captured([&] {
    std::vector<std::string> words = {"pebbix"};
    words.insert(words.end(), args.begin(), args.end());
    int splash = scan_command_line(static_cast<int>(words.size()), c_argv(words).data());
    std::fflush(stdout);
    _exit(10 + splash);
  });
}

constexpr int usage = -1;  // the expected outcome "usage text, status 0"

}  // namespace

TEST(CommandLine, ArgumentTable) {
  struct Case {
    std::vector<std::string> args;
    int expected;  // usage, or the splash choice
  };
  const Case cases[] = {
      {{}, 1},
      {{"-help"}, usage},
      {{"help"}, usage},
      {{"-nosplash", "-help"}, usage},
      {{"-help", "-nosplash"}, usage},
      {{"-title", "help"}, usage},  // a toolkit option's value counts too
      {{"-geometry", "+10+10", "help", "-bogus"}, usage},
      {{"-nosplash"}, 0},
      {{"nosplash"}, 0},
      {{"-title", "cat", "-nosplash"}, 0},
      {{"-nosplash", "-title", "cat"}, 0},
      {{"-title", "nosplash"}, 0},
      {{"nosplash", "-nosplash"}, 0},
      // Near misses are passed over.
      {{"-Nosplash"}, 1},
      {{"--nosplash"}, 1},
      {{"-nosplashx"}, 1},
      {{"-no-splash"}, 1},
      {{"nosplash "}, 1},
      {{"-HELP"}, 1},
      {{"--help"}, 1},
      {{"-helpme"}, 1},
      {{"-h"}, 1},
      {{""}, 1},
  };
  for (const Case &c : cases) {
    std::string trace;
    for (const std::string &a : c.args) trace += "[" + a + "] ";
    SCOPED_TRACE(trace);
    ChildRun run = scan_in_child(c.args);
    if (c.expected == usage) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, usage_text);
    } else {
      EXPECT_EQ(run.status, 10 + c.expected);
      EXPECT_EQ(run.out, "");
    }
  }
}

TEST(CommandLine, UsageTextFromTheBinaryWithAndWithoutADisplay) {
  Xvfb server;
  const std::optional<std::string> displays[] = {server.display_name(), std::nullopt, ":4093"};
  const std::vector<std::string> arg_lists[] = {
      {"-help"}, {"help"}, {"-nosplash", "-help"}, {"-title", "help"}};
  for (const auto &display : displays) {
    for (const auto &args : arg_lists) {
      SCOPED_TRACE((display ? "DISPLAY=" + *display : std::string("DISPLAY unset")) + ", " +
                   args.back());
      ChildRun run = run_binary(args, display);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, usage_text);
      EXPECT_EQ(run.err, "");
    }
  }
}

// True once the game's window holds more than one colour: the first pet
// tick has loaded the pictures and drawn.
bool wait_until_drawn(GameProcess &game, int timeout_ms = 20000) {
  for (int waited = 0; waited < timeout_ms; waited += 50) {
    if (XImage *image = game.grab()) {
      unsigned long first = XGetPixel(image, 0, 0);
      bool varied = false;
      for (int y = 0; y < image->height && !varied; ++y)
        for (int x = 0; x < image->width && !varied; ++x) varied = XGetPixel(image, x, y) != first;
      XDestroyImage(image);
      if (varied) return true;
    }
    sleep_ms(50);
  }
  return false;
}

// The splash choice seen from outside: with the splash the first tick
// announces it (standard output reaches us when the game ends, through the
// window manager's close request).
TEST(CommandLine, SplashChoiceOfTheBinary) {
  struct Case {
    std::vector<std::string> args;
    std::string argv0;
    bool splash;
  };
  const Case cases[] = {
      {{}, "", true},
      {{"-nosplash"}, "", false},
      {{"-title", "cat", "nosplash"}, "", false},
      {{"--nosplash"}, "", true},
      {{}, "nosplash", true},  // the program's own name is never compared
      {{}, "help", true},
      {{"-nosplash"}, "help", false},
  };
  Xvfb server;
  for (const Case &c : cases) {
    SCOPED_TRACE("argv0 '" + c.argv0 + "', " + std::to_string(c.args.size()) + " arguments");
    GameProcess game({.args = c.args, .display = server.display_name(), .argv0 = c.argv0});
    ASSERT_NE(game.wait_for_window(), 0u);
    ASSERT_TRUE(wait_until_drawn(game));
    game.close_window();
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_EQ(game.out().find(usage_text.substr(0, 20)), std::string::npos);
    EXPECT_EQ(game.out().find(splash_line) != std::string::npos, c.splash) << game.out();
  }
}

// ---------------------------------------------------------------------------
// The window and the record

// The drawing area is made 2 x 3 inches; read back after start-up it is in
// pixels of the screen's resolution, but never less than the 150 x 225 its
// pictures take. The toolkit converts through the screen's size in whole
// millimetres, so the screens here are ones whose rounding gives the exact
// figures (640x480 at 75 dpi is 74.9 dpi, and two inches 149 pixels;
// 1024x768 at 100 dpi is 260 x 195 mm, and three inches 301 pixels).
// A screen that gives no resolution, since it reports 0 mm or less than a
// micrometre a pixel either way, gets two by three inches at 96 dpi.
struct WindowCase {
  const char *name;
  const char *screen;
  int dpi;
  Dimension width, height;
};

constexpr WindowCase window_cases[] = {
    {"TwoByThreeInchesAt75Dpi", "1024x768x24", 75, 150, 225},
    {"TwoByThreeInchesAt100Dpi", "640x480x24", 100, 200, 300},
    {"TwoByThreeInchesAt100DpiInWholeMillimetres", "1024x768x24", 100, 200, 301},
    {"NoSmallerThanItsPicturesAt50Dpi", "1024x768x24", 50, 150, 225},
    {"NoSmallerThanItsPicturesJustBelow75Dpi", "640x480x24", 75, 150, 225},
    // Xvfb reports 1024x768 pixels at 0x0 mm.
    {"At96DpiOnAScreenOfNoSize", "1024x768x24", 100000, 192, 288},
    // 1 x 1 mm: 0.999 micrometres a pixel across, 1.3 down, and the other way.
    {"At96DpiUnderAMicrometreAPixelAcross", "1001x768x24", 25425, 192, 288},
    {"At96DpiUnderAMicrometreAPixelDown", "768x1001x24", 25425, 192, 288},
};

void PrintTo(const WindowCase &c, std::ostream *os) {
  *os << c.screen << " at " << c.dpi << " dpi";
}

class WindowSize : public testing::TestWithParam<WindowCase> {};

// The game's own start-up in this process; one resolution per test process.
TEST_P(WindowSize, InPixels) {
  const WindowCase &c = GetParam();
  TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  start_in_process({"-nosplash"}, c.screen, c.dpi);
  Dimension width = 0, height = 0;
  unsigned char unit = 99;
  XtVaGetValues(the_pet.drawing_area, XtNwidth, &width, XtNheight, &height, "unitType", &unit,
                nullptr);
  EXPECT_EQ(unit, 0) << "pixels";
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(height, c.height);
  XWindowAttributes attributes{};
  XGetWindowAttributes(XtDisplay(the_pet.drawing_area), game_window(), &attributes);
  EXPECT_EQ(attributes.width, c.width);
  EXPECT_EQ(attributes.height, c.height);
}

// The real binary on that screen: its window, its first tick, a feed and a
// quit that saves.
TEST_P(WindowSize, TheGamePlaysInIt) {
  const WindowCase &c = GetParam();
  Xvfb server({}, c.screen, c.dpi);
  GameProcess game({.args = {"-nosplash"}, .display = server.display_name()});
  ASSERT_NE(game.wait_for_window(), 0u)
      << (game.running() ? "no window in time\n" : "the game ended without a window\n")
      << game.err();
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(game.display(), game.window(), &attributes), 0);
  EXPECT_EQ(attributes.width, c.width);
  EXPECT_EQ(attributes.height, c.height);
  ASSERT_TRUE(game.wait_for_first_tick()) << game.err();
  game.click(feed_icon);
  game.click(quit_icon);
  EXPECT_EQ(game.wait_exit(), 0) << game.err();
  EXPECT_EQ(game.out(), closing_line(0));
  EXPECT_EQ(game.err(), "");
  EXPECT_EQ(read_file(game.home() + "/.quibbo"), "0#15#40###########");
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowSize, testing::ValuesIn(window_cases),
                         [](const testing::TestParamInfo<WindowCase> &info) {
                           return std::string(info.param.name);
                         });

TEST(Record, StartValuesWithoutASaveFile) {
  TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  start_in_process({"-nosplash"});
  EXPECT_NE(the_pet.app, nullptr);
  EXPECT_EQ(the_pet.pixmap, 0u);
  EXPECT_NE(the_pet.drawing_area, nullptr);
  EXPECT_STREQ(XtName(the_pet.drawing_area), "drawing_a");
  EXPECT_EQ(the_pet.x, 80);
  EXPECT_EQ(the_pet.y, 100);
  EXPECT_EQ(the_pet.state, QUIBBO_AWAKE_MOVING_1);
  EXPECT_EQ(the_pet.turn_dir, -1);
  EXPECT_EQ(the_pet.travelled, 0);
  EXPECT_EQ(the_pet.rest, 0);
  EXPECT_EQ(the_pet.age, 0);
  EXPECT_EQ(the_pet.hunger, 5);
  EXPECT_EQ(the_pet.play, 50);
  EXPECT_EQ(the_pet.health, 40);
  EXPECT_EQ(the_pet.splash, 0);
  EXPECT_EQ(the_pet.mess, 0);
  EXPECT_EQ(the_pet.enlightened, 0);
  EXPECT_EQ(pet_is_enlightened(), 0);
  EXPECT_EQ(pet_has_mess(), 0);
}

TEST(Record, SaveFileReadAtStartUp) {
  TempDir home;
  write_file(home.file(".quibbo"), "501#60#35###########");
  setenv("HOME", home.path().c_str(), 1);
  start_in_process({});
  EXPECT_EQ(the_pet.age, 501);
  EXPECT_EQ(the_pet.hunger, 60);
  EXPECT_EQ(the_pet.health, 35);
  EXPECT_EQ(the_pet.play, 50);
  EXPECT_EQ(the_pet.splash, 1);
  EXPECT_EQ(pet_is_enlightened(), 1);
}

// ---------------------------------------------------------------------------
// Closing the window

TEST(CloseWindow, EndsWithStatusZeroAndLeavesTheSaveFileAsItWas) {
  Xvfb server;
  const std::string saved = "123#99#1###########old tail";
  {
    SCOPED_TRACE("with a save file");
    TempDir home;
    write_file(home.file(".quibbo"), saved);
    GameProcess game(
        {.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
    ASSERT_NE(game.wait_for_window(), 0u);
    sleep_ms(800);
    game.close_window();
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_EQ(read_file(home.file(".quibbo")), saved);
    EXPECT_EQ(game.out().find("Enlightenment Points"), std::string::npos);
  }
  {
    SCOPED_TRACE("without one");
    TempDir home;
    GameProcess game(
        {.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
    ASSERT_NE(game.wait_for_window(), 0u);
    sleep_ms(800);
    game.close_window();
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_EQ(access(home.file(".quibbo").c_str(), F_OK), -1) << "nothing saved";
  }
}
