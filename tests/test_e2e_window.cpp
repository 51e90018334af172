// The real binary's window and how the game ends with it: destroyed by
// another client, closed by the window manager, its client killed, and on a
// screen so coarse that two by three inches would not hold the icon bar.
#include "x_support.h"

#include <ostream>
#include <regex>
#include <string>

using namespace pbx_test;

namespace {

enum class Ending {
  destroy_shell,         // another client destroys the top-level window
  destroy_drawing_area,  // ... or only the drawing area's window
  window_manager_close,  // WM_DELETE_WINDOW
  kill_client,           // xkill: the server drops the connection
  quit_icon,             // the one ending that saves
};

struct WindowEnd {
  const char *name;
  int dpi;
  bool playing;  // in the mini-game when it ends
  Ending ending;
  int status;
  bool saved;  // else the old save file is left as it was
};

constexpr WindowEnd cases[] = {
    {"ShellWindowDestroyed", 75, false, Ending::destroy_shell, 0, false},
    {"DrawingAreaWindowDestroyed", 75, false, Ending::destroy_drawing_area, 0, false},
    {"ShellWindowDestroyedDuringTheGame", 75, true, Ending::destroy_shell, 0, false},
    {"WindowManagerClose", 75, false, Ending::window_manager_close, 0, false},
    {"ClientKilled", 75, false, Ending::kill_client, 1, false},
    {"QuitIconAt50Dpi", 50, false, Ending::quit_icon, 0, true},
    {"QuitIconAt100Dpi", 100, false, Ending::quit_icon, 0, true},
};

void PrintTo(const WindowEnd &c, std::ostream *os) { *os << c.name; }

class WindowEndTest : public testing::TestWithParam<WindowEnd> {};

// Shorter than what a save writes, so that a save shows in full.
const std::string old_save = "120#60#70#";

}  // namespace

TEST_P(WindowEndTest, EndsAsItShould) {
  const WindowEnd &c = GetParam();
  Xvfb server({}, "1024x768x24", c.dpi);
  TempDir home;
  write_file(home.file(".quibbo"), old_save);

  GameProcess game({.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
  ASSERT_NE(game.wait_for_window(20000), 0u);
  ASSERT_TRUE(game.wait_for_first_tick());
  sleep_ms(1000);  // a few pet ticks more
  if (c.playing) {
    game.click(play_icon);
    sleep_ms(1000);
  }
  ASSERT_TRUE(game.running()) << game.err();

  Display *d = game.display();
  switch (c.ending) {
    case Ending::destroy_shell: XDestroyWindow(d, game.shell()); break;
    case Ending::destroy_drawing_area: XDestroyWindow(d, game.window()); break;
    case Ending::window_manager_close: game.close_window(); break;
    case Ending::kill_client: XKillClient(d, game.shell()); break;
    case Ending::quit_icon: game.click(quit_icon); break;
  }
  XSync(d, False);
  ASSERT_EQ(game.wait_exit(5000), c.status) << "the game runs on\n" << game.out() << game.err();

  if (c.saved) {
    EXPECT_EQ(game.out(), closing_line(120));
    EXPECT_TRUE(std::regex_match(read_file(home.file(".quibbo")),
                                 std::regex("120#[0-9]+#[0-9]+###########")));
  } else {
    EXPECT_EQ(game.out(), "");
    EXPECT_EQ(read_file(home.file(".quibbo")), old_save);
  }
  if (c.ending == Ending::kill_client)
    EXPECT_NE(game.err(), "") << "Xlib reports the broken connection";
  else
    EXPECT_EQ(game.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Endings, WindowEndTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<WindowEnd> &info) {
                           return std::string(info.param.name);
                         });
