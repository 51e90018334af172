// The program starts, opens its window and runs its first ticks.
#include <gtest/gtest.h>

#include "x_support.h"

using namespace pbx_test;

TEST(Smoke, BinaryOpensItsWindowAndClosesOnDeleteRequest) {
  Xvfb server;
  GameProcess game({.args = {"-nosplash"}, .display = server.display_name()});
  ASSERT_NE(game.wait_for_window(), 0u);
  sleep_ms(500);
  game.close_window();
  EXPECT_EQ(game.wait_exit(), 0);
}

TEST(Smoke, InProcessStartFillsTheRecord) {
  start_in_process({"-nosplash"});
  EXPECT_EQ(the_pet.x, 80);
  EXPECT_EQ(the_pet.state, QUIBBO_AWAKE_MOVING_1);
  EXPECT_NE(game_window(), 0u);
}
