// Caring for the pet through the real program: clicks on the icons, the
// save file written on quitting and read back on the next run.
#include "x_support.h"

#include <fstream>
#include <string>

using namespace pbx_test;

namespace {

constexpr char closing_line_0[] = "\n[Pebbix] : Enlightenment Points so far : 0\n\n";

// Waits until the first pet tick has drawn the icon bar: the bar's area no
// longer shows only the window's background.
bool wait_for_icon_bar(GameProcess &game, int timeout_ms = 10000) {
  const unsigned long background = game.pixel(0, 0);
  for (int waited = 0; waited < timeout_ms; waited += 50) {
    XImage *image = game.grab(2, 195, 140, 25);  // within the window at 75 dpi
    bool drawn = false;
    for (int y = 0; image && y < 25 && !drawn; ++y)
      for (int x = 0; x < 140 && !drawn; ++x) drawn = XGetPixel(image, x, y) != background;
    if (image) XDestroyImage(image);
    if (drawn) return true;
    sleep_ms(50);
  }
  return false;
}

struct Click {
  int x, y;
};
constexpr Click feed = {40, 210};
constexpr Click medicine = {70, 210};
constexpr Click play = {100, 210};
constexpr Click clean = {130, 210};
constexpr Click quit = {10, 210};

void click(GameProcess &game, Click c) { game.click(c.x, c.y); }

}  // namespace

TEST(EndToEndCare, FeedMedicineAndQuitSaveTheExactBytesAndARestartReadsThemBack) {
  Xvfb server;
  TempDir home;
  {
    GameProcess game(
        {.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
    ASSERT_NE(game.wait_for_window(), 0u);
    ASSERT_TRUE(wait_for_icon_bar(game));
    for (Click c : {feed, feed, medicine, clean, Click{1, 210}, Click{100, 194}}) click(game, c);
    click(game, quit);
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_EQ(game.out(), closing_line_0);
  }
  EXPECT_EQ(read_file(home.file(".quibbo")), "0#25#45###########");

  {
    GameProcess game(
        {.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
    ASSERT_NE(game.wait_for_window(), 0u);
    ASSERT_TRUE(wait_for_icon_bar(game));
    click(game, feed);
    click(game, medicine);
    click(game, Click{61, 223});  // feed's bottom right corner
    click(game, Click{2, 195});   // quit's top-left corner
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_EQ(game.out(), closing_line_0);
  }
  EXPECT_EQ(read_file(home.file(".quibbo")), "0#45#50###########");
}

TEST(EndToEndCare, LimitsOfFeedAndMedicineHoldInTheSavedValues) {
  Xvfb server;
  TempDir home;
  write_file(home.file(".quibbo"), "3#85#88###########");
  GameProcess game({.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
  ASSERT_NE(game.wait_for_window(), 0u);
  ASSERT_TRUE(wait_for_icon_bar(game));
  // 85 -> 95, then above 89: no more. 88 -> 93, then no more.
  for (int i = 0; i < 3; ++i) {
    click(game, feed);
    click(game, medicine);
  }
  click(game, quit);
  EXPECT_EQ(game.wait_exit(), 0);
  EXPECT_EQ(game.out(), "\n[Pebbix] : Enlightenment Points so far : 3\n\n");
  EXPECT_EQ(read_file(home.file(".quibbo")), "3#95#93###########");
}

TEST(EndToEndCare, ClicksWhileThePetPlaysDoNothing) {
  Xvfb server;
  TempDir home;
  GameProcess game({.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
  ASSERT_NE(game.wait_for_window(), 0u);
  ASSERT_TRUE(wait_for_icon_bar(game));
  click(game, play);
  sleep_ms(300);
  for (Click c : {feed, medicine, play, clean, quit, quit}) {
    click(game, c);
    sleep_ms(100);
  }
  sleep_ms(1000);
  EXPECT_TRUE(game.running()) << "quit must not answer while the pet plays";
  EXPECT_EQ(game.out(), "");
  game.close_window();
  EXPECT_EQ(game.wait_exit(), 0);
  EXPECT_FALSE(std::ifstream(home.file(".quibbo")).good()) << "closing the window saves nothing";
}

TEST(EndToEndCare, ClickDuringTheSplashAnswers) {
  Xvfb server;
  TempDir home;
  GameProcess game({.display = server.display_name(), .home = home.path()});
  ASSERT_NE(game.wait_for_window(), 0u);
  ASSERT_TRUE(wait_for_icon_bar(game));
  // The splash lasts four seconds after the first tick; these come well within.
  click(game, feed);
  click(game, quit);
  EXPECT_EQ(game.wait_exit(), 0);
  EXPECT_EQ(read_file(home.file(".quibbo")), "0#15#40###########");
}

// A pet saved dead: with no splash its death sequence starts on the first
// tick, shows the figure in the top-left corner and wipes it 4.5 s later.
TEST(EndToEndCare, PetSavedDeadGetsItsDeathSequenceOnTheFirstTick) {
  Xvfb server;
  TempDir home;
  write_file(home.file(".quibbo"), "0#0#40###########");
  GameProcess game({.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
  ASSERT_NE(game.wait_for_window(), 0u);
  // The figure never reaches the window's first ten columns.
  const unsigned long background = game.pixel(0, 0);
  auto figure_shows = [&] {
    XImage *image = game.grab(10, 12, 53, 72);
    bool shows = false;
    for (int y = 0; image && y < 72 && !shows; ++y)
      for (int x = 0; x < 53 && !shows; ++x) shows = XGetPixel(image, x, y) != background;
    if (image) XDestroyImage(image);
    return shows;
  };
  bool shown = false;
  for (int waited = 0; waited < 10000 && !shown; waited += 20) {
    shown = figure_shows();
    sleep_ms(20);
  }
  ASSERT_TRUE(shown);
  bool wiped = false;
  for (int waited = 0; waited < 20000 && !wiped; waited += 50) {
    wiped = !figure_shows();
    sleep_ms(50);
  }
  EXPECT_TRUE(wiped);
  sleep_ms(1500);
  EXPECT_FALSE(figure_shows()) << "the sequence plays once";
  game.close_window();
  EXPECT_EQ(game.wait_exit(), 0);
}
