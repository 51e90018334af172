// Caring for the pet through the real program: clicks on the icons, the
// save file written on quitting and read back on the next run.
#include "x_support.h"

#include <fstream>
#include <optional>
#include <string>

using namespace pbx_test;

TEST(EndToEndCare, FeedMedicineAndQuitSaveTheExactBytesAndARestartReadsThemBack) {
  Xvfb server;
  TempDir home;
  {
    GameProcess game(
        {.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
    ASSERT_NE(game.wait_for_window(), 0u);
    ASSERT_TRUE(game.wait_for_first_tick());
    for (Point p :
         {feed_icon, feed_icon, medicine_icon, clean_icon, Point{1, 210}, Point{100, 194}})
      game.click(p);
    game.click(quit_icon);
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_EQ(game.out(), closing_line(0));
  }
  EXPECT_EQ(read_file(home.file(".quibbo")), "0#25#45###########");

  {
    GameProcess game(
        {.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
    ASSERT_NE(game.wait_for_window(), 0u);
    ASSERT_TRUE(game.wait_for_first_tick());
    game.click(feed_icon);
    game.click(medicine_icon);
    game.click(61, 223);  // feed's bottom right corner
    game.click(2, 195);   // quit's top-left corner
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_EQ(game.out(), closing_line(0));
  }
  EXPECT_EQ(read_file(home.file(".quibbo")), "0#45#50###########");
}

TEST(EndToEndCare, LimitsOfFeedAndMedicineHoldInTheSavedValues) {
  Xvfb server;
  TempDir home;
  write_file(home.file(".quibbo"), "3#85#88###########");
  GameProcess game({.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
  ASSERT_NE(game.wait_for_window(), 0u);
  ASSERT_TRUE(game.wait_for_first_tick());
  // 85 -> 95, then above 89: no more. 88 -> 93, then no more.
  for (int i = 0; i < 3; ++i) {
    game.click(feed_icon);
    game.click(medicine_icon);
  }
  game.click(quit_icon);
  EXPECT_EQ(game.wait_exit(), 0);
  EXPECT_EQ(game.out(), closing_line(3));
  EXPECT_EQ(read_file(home.file(".quibbo")), "3#95#93###########");
}

TEST(EndToEndCare, ClicksWhileThePetPlaysDoNothing) {
  Xvfb server;
  TempDir home;
  GameProcess game({.args = {"-nosplash"}, .display = server.display_name(), .home = home.path()});
  ASSERT_NE(game.wait_for_window(), 0u);
  ASSERT_TRUE(game.wait_for_first_tick());
  game.click(play_icon);
  sleep_ms(300);
  for (Point p : {feed_icon, medicine_icon, play_icon, clean_icon, quit_icon, quit_icon}) {
    game.click(p);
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
  // Held from its start at the end of each tick: the clicks come on the
  // first of the splash's 41 ticks, however slowly this test runs.
  std::optional<TickStepper> stepper(std::in_place, game.pid());
  ASSERT_TRUE(stepper->attached());
  int stops = 0;
  while (!game.window() || !game.wait_for_first_tick(100)) {
    ASSERT_TRUE(stepper->next_tick()) << game.err();
    ASSERT_LE(++stops, 20) << "no first tick";
    if (!game.window()) game.wait_for_window(100);
  }
  game.click(feed_icon);
  game.click(quit_icon);
  stepper.reset();  // lets it go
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
  auto figure_shows = [&] { return game.pixels_unlike(background, 10, 12, 53, 72) > 0; };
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
