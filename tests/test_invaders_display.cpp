// The player's side of the invaders game in-process: ship steps, the
// rocket's three states, explosion ends, life marks, and what a tick draws.
#include "test_invaders_fixture.h"

#include <algorithm>

#include "artwork/artwork_private.h"
#include "invaders/invaders_private.h"

using namespace pbx_test;
using namespace invaders_test;

namespace {

// Shares GameTest's in-process game and adds a way to keep every invader from moving.
class PlayerSideTest : public GameTest {
 protected:
  // Keeps every invader waiting, so nothing meets the rocket.
  static void hold_invaders() {
    // 1 << 20 ticks of waiting is far longer than any test here runs.
    for (int i = 0; i < 10; ++i) invader_slots[i].delay = 1 << 20;
  }
};
using ShipAndRocket = PlayerSideTest;
using Drawing = PlayerSideTest;

// A start x, one step function, and the x expected after it.
struct ShipStep {
  int from;
  void (*step)();
  int to;
};

// Steps take effect only strictly inside the range. From 1 or 116 neither direction changes x, and
// from 2 or 115 the step toward the edge does nothing. The ship's y stays 170 throughout.
TEST_F(ShipAndRocket, TheShipStepsOnePixelWithinTwoToOneHundredFifteen) {
  const ShipStep cases[] = {
      {2, invaders_ship_left, 2},      {3, invaders_ship_left, 2},
      {50, invaders_ship_left, 49},    {50, invaders_ship_right, 51},
      {114, invaders_ship_right, 115}, {115, invaders_ship_right, 115},
      {1, invaders_ship_left, 1},      {116, invaders_ship_right, 116},
  };
  for (const ShipStep &c : cases) {
    player::ship_x() = c.from;
    c.step();
    EXPECT_EQ(player::ship_x(), c.to) << "from " << c.from;
    EXPECT_EQ(player::ship_y(), 170);
  }
  player::ship_x() = 50;
  for (int i = 0; i < 300; ++i) invaders_ship_left();
  EXPECT_EQ(player::ship_x(), 2);
  for (int i = 0; i < 300; ++i) invaders_ship_right();
  EXPECT_EQ(player::ship_x(), 115);
}

// Five right steps from 50 reach 55. The tick draws a single ship copy, at 55 only.
TEST_F(ShipAndRocket, SeveralStepsBetweenTicksDrawOnlyTheLatestPlace) {
  hold_invaders();
  for (int i = 0; i < 5; ++i) invaders_ship_right();
  CopyRecorder recorder;
  tick();
  int ships = 0;
  for (const WindowCopy &c : recorder.copies) ships += c.src == ship_pixmap;
  EXPECT_EQ(ships, 1);
  EXPECT_GE(find(recorder.copies, ship, 55, 170), 0);
}

// The ready rocket sits at the ship's x + 15 and y 150, so a ship at 70 puts it at 85.
TEST_F(ShipAndRocket, AFiredRocketRisesThreePixelsATickAndReloadsAfterItsLastFrame) {
  hold_invaders();
  player::ship_x() = 70;
  tick();  // the ready rocket follows the ship
  EXPECT_EQ(player::rocket_x(), 85);
  EXPECT_EQ(player::rocket_y(), 150);

  invaders_fire();
  CopyRecorder recorder;
  for (int frame = 0; frame < 57; ++frame) {
    if (frame == 10) player::ship_x() = 40;  // the flight keeps its x
    tick();
  }
  std::vector<int> ys;
  for (const WindowCopy &c : recorder.copies)
    if (c.src == rocket_pixmap) {
      EXPECT_EQ(c.dest_x, 85);
      EXPECT_EQ(c.width, 10u);
      EXPECT_EQ(c.height, 20u);
      ys.push_back(c.dest_y);
    }
  ASSERT_EQ(ys.size(), 57u);
  // Frame i is drawn at 150 - 3i, so frame 56 is drawn at -18. Drawing that frame is what triggers
  // the reload.
  for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_EQ(ys[i], 150 - 3 * static_cast<int>(i));
  EXPECT_EQ(ys.back(), -18);
  // The tick of the last frame reloads it to the ship's current place.
  EXPECT_EQ(invaders_state.fired, 0);
  // The ship moved to 40 at frame 10, so the reload puts the rocket at 40 + 15 = 55.
  EXPECT_EQ(player::rocket_x(), 55);
  EXPECT_EQ(player::rocket_y(), 150);

  recorder.copies.clear();
  tick();
  EXPECT_EQ(find(recorder.copies, rocket, 55, 150), -1);  // a ready rocket is not shown
}

// A second F while the rocket flies keeps its height. The next tick still raises it by exactly 3.
TEST_F(ShipAndRocket, FireArmsTheRocketAndAgainChangesNothing) {
  hold_invaders();
  invaders_fire();
  tick();
  tick();
  int y = player::rocket_y();
  invaders_fire();
  EXPECT_EQ(invaders_state.fired, 1);
  EXPECT_EQ(player::rocket_y(), y);
  tick();
  EXPECT_EQ(player::rocket_y(), y - 3);
}

// Both fired values are checked. A ship at 90 would put a ready rocket at 105, so x staying at 30
// shows the frozen rocket does not follow the ship.
TEST_F(ShipAndRocket, AFrozenRocketIsNeitherDrawnNorMovedAndFollowsNoShip) {
  hold_invaders();
  for (int fired : {0, 1}) {
    SCOPED_TRACE(fired);
    invaders_state.exploding = 1;
    invaders_state.fired = fired;
    player::rocket_x() = 30;
    player::rocket_y() = -40;  // even past the top: no reload while frozen
    player::ship_x() = 90;
    CopyRecorder recorder;
    tick();
    EXPECT_EQ(player::rocket_x(), 30);
    EXPECT_EQ(player::rocket_y(), -40);
    EXPECT_EQ(invaders_state.fired, fired);
    for (const WindowCopy &c : recorder.copies) EXPECT_NE(c.src, rocket_pixmap);
  }
}

// The end blanks a 30 x 30 area at the explosion's place. It then reloads the rocket at the ship's
// 20 + 15 = 35, unfired, which drops the F given during the explosion.
TEST_F(ShipAndRocket, TheExplosionEndBlanksItFreesTheRocketAndLosesAnEarlierF) {
  invaders_state.exploding = 1;
  invaders_state.fired = 1;
  invaders_state.explosion_x = 44;
  invaders_state.explosion_y = 66;
  player::ship_x() = 20;
  player::rocket_x() = 90;
  player::rocket_y() = 60;
  invaders_fire();  // lost: the end reloads the rocket unfired
  CopyRecorder recorder;
  invaders_explosion_done(&the_pet, nullptr);
  ASSERT_EQ(recorder.copies.size(), 1u);
  EXPECT_TRUE(is(recorder.copies[0], explosion_blank, 44, 66));
  EXPECT_EQ(invaders_state.exploding, 0);
  EXPECT_EQ(invaders_state.fired, 0);
  EXPECT_EQ(player::rocket_x(), 35);
  EXPECT_EQ(player::rocket_y(), 150);
}

// Once the game has stopped, the ends draw nothing in any non-play state, but they still clear the
// record and reset the rocket's y. The second and third passes start from the record the first
// pass cleared.
TEST_F(ShipAndRocket, ExplosionEndsAfterTheGameLeaveThePetsScreenAlone) {
  invaders_state.exploding = 1;
  invaders_state.fired = 1;
  player::ship_blast_x() = 70;
  player::ship_blast_y() = 170;
  invaders_stop(&the_pet);
  for (int state : {QUIBBO_STOPPED, QUIBBO_NAP, QUIBBO_DEAD}) {
    the_pet.state = state;
    CopyRecorder recorder;
    invaders_explosion_done(&the_pet, nullptr);
    invaders_ship_explosion_done(&the_pet, nullptr);
    EXPECT_TRUE(recorder.copies.empty()) << state;
    EXPECT_EQ(invaders_state.exploding, 0);
    EXPECT_EQ(invaders_state.fired, 0);
    EXPECT_EQ(player::rocket_y(), 150);
  }
}

// The hit leaves an explosion running. The restart leaves it running too, and the new start puts
// the ship at 50, so the frozen rocket stays at 65.
TEST_F(ShipAndRocket, AGameStartedDuringAnExplosionHoldsItsRocketUntilTheEnd) {
  hold_invaders();
  InvaderSlot &slot = only_invader(0, 40, 60);
  fire_rocket_at(50, 100);
  invaders_check_hit(&the_pet, &slot);
  invaders_stop(&the_pet);
  play();
  hold_invaders();
  invaders_fire();
  player::ship_x() = 90;
  tick();
  EXPECT_EQ(invaders_state.exploding, 1);
  EXPECT_EQ(player::rocket_x(), 65);  // frozen at the start's place
  EXPECT_EQ(player::rocket_y(), 150);
  // This waits for the explosion's real timer. The reload then follows the ship's new 90, giving
  // 105.
  ASSERT_TRUE(run_until([] { return invaders_state.exploding == 0; }));
  EXPECT_EQ(invaders_state.fired, 0);  // the F in between was lost
  EXPECT_EQ(player::rocket_x(), 105);
  EXPECT_EQ(player::rocket_y(), 150);
}

// The blank is 48 x 44, the ship's own size, placed where the ship was blasted.
TEST_F(ShipAndRocket, TheShipExplosionEndBlanksTheShipsLastPlace) {
  player::ship_blast_x() = 80;
  player::ship_blast_y() = 170;
  CopyRecorder recorder;
  invaders_ship_explosion_done(&the_pet, nullptr);
  ASSERT_EQ(recorder.copies.size(), 1u);
  EXPECT_TRUE(is(recorder.copies[0], ship_blank, 80, 170));
}

// With 0 lives no ship is drawn. Marks sit 10 pixels apart from x 5 at y 215.
TEST_F(Drawing, OneLifeMarkPerLifeAndNoShipWithoutLives) {
  struct {
    int lives;
    std::vector<int> marks;
  } const cases[] = {{3, {5, 15, 25}}, {2, {5, 15}}, {1, {5}}, {0, {}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lives);
    player::lives() = c.lives;
    CopyRecorder recorder;
    invaders_show_ship(&the_pet);
    invaders_draw_lives(&the_pet);
    std::vector<WindowCopy> expected;
    // The fields follow the order in which is() reads them: the picture, the source x and y, the
    // width and height, then the destination x and y.
    if (c.lives > 0) expected.push_back({ship_pixmap, 0, 0, 48, 44, 50, 170});
    for (int x : c.marks) expected.push_back({lives_pixmap, 0, 0, 100, 15, x, 215});
    ASSERT_EQ(recorder.copies.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const WindowCopy &got = recorder.copies[i], &want = expected[i];
      EXPECT_EQ(got.src, want.src);
      EXPECT_EQ(got.width, want.width);
      EXPECT_EQ(got.height, want.height);
      EXPECT_EQ(got.dest_x, want.dest_x);
      EXPECT_EQ(got.dest_y, want.dest_y);
    }
  }
}

// The invader placed at x 20 moves right by 4 before it is drawn, so it appears at 24. The rocket
// fired at the start is drawn at its launch place, 65.
TEST_F(Drawing, ATickDrawsInvadersThenShipRocketLivesAndScore) {
  only_invader(0, 20, 0);
  invaders_fire();
  CopyRecorder recorder;
  tick();
  const auto &c = recorder.copies;
  ASSERT_EQ(c.size(), 7u);
  EXPECT_TRUE(is(c[0], invader, 24, 0));
  EXPECT_TRUE(is(c[1], ship, 50, 170));
  EXPECT_TRUE(is(c[2], rocket, 65, 150));
  EXPECT_TRUE(is(c[3], lives_mark, 5, 215));
  EXPECT_TRUE(is(c[4], lives_mark, 15, 215));
  EXPECT_TRUE(is(c[5], lives_mark, 25, 215));
  EXPECT_TRUE(is_score(c[6]));
  // The score copy's picture must be the one draw_bubble_text returns for "0".
  EXPECT_EQ(c[6].src, *draw_bubble_text(the_pet.drawing_area, 1, "0"));
  EXPECT_EQ(c[6].src_x, 0);
  EXPECT_EQ(c[6].src_y, 0);
}

// Each eraser copies a part of the blank picture cut to its own size; the draw_explosion call
// copies the explosion picture.
TEST_F(Drawing, ErasersCopyOnlyWhatTheyEraseOfTheBlankPicture) {
  InvaderSlot &slot = invader_slots[3];
  slot.x = 36;
  slot.y = 84;
  player::rocket_x() = 70;
  player::rocket_y() = 12;
  player::ship_x() = 99;
  CopyRecorder recorder;
  invaders_erase_invader(&the_pet, &slot);
  invaders_erase_rocket(&the_pet);
  invaders_erase_ship(&the_pet);
  invaders_clear_field(&the_pet);
  invaders_draw_explosion(&the_pet, 7, 9);
  ASSERT_EQ(recorder.copies.size(), 5u);
  EXPECT_TRUE(is(recorder.copies[0], invader_blank, 36, 84));
  EXPECT_TRUE(is(recorder.copies[1], rocket_blank, 70, 12));
  EXPECT_TRUE(is(recorder.copies[2], ship_blank, 99, 170));
  EXPECT_TRUE(is(recorder.copies[3], field_blank, 0, 0));
  EXPECT_TRUE(is(recorder.copies[4], explosion, 7, 9));
}

// Whether any pixel of the rectangle, within the window, differs from the
// background.
bool drawn_in(int x, int y, int w, int h) {
  // window_part shrinks the rectangle to what lies inside the window before the pixels are read
  // back.
  const Size part = window_part(x, y, w, h);
  const std::vector<unsigned long> pixels = read_pixels(game_window(), x, y, part.w, part.h);
  const unsigned long bg = background_pixel();
  return std::any_of(pixels.begin(), pixels.end(), [bg](unsigned long p) { return p != bg; });
}

TEST_F(Drawing, TheShipAndTheFlyingRocketShowOnTheWindowAndStopBlanksTheField) {
  hold_invaders();
  process_pending();
  // Flushing first makes the read see the field as the start left it.
  EXPECT_FALSE(drawn_in(0, 0, 200, 300));  // the start blanked the field
  invaders_fire();
  tick();
  process_pending();
  EXPECT_TRUE(drawn_in(50, 170, 48, 44));
  EXPECT_TRUE(drawn_in(65, 150, 10, 20));
  EXPECT_TRUE(drawn_in(5, 215, 30, 10));  // life marks
  invaders_stop(&the_pet);
  process_pending();
  EXPECT_FALSE(drawn_in(0, 0, 200, 300));
}

}  // namespace

namespace {

// The columns of the score's 100 x 10 place that hold anything drawn.
std::vector<int> score_columns() {
  // The drawing must reach the window before any pixel is read back. Each column is tested as a 1
  // x 10 strip at y 215.
  process_pending();
  std::vector<int> columns;
  for (int x = 110; x < 150; ++x)
    if (drawn_in(x, 215, 1, 10)) columns.push_back(x);
  return columns;
}

TEST_F(Drawing, TheScoreShowsItsDigitsAndWipesALongerOne) {
  invaders_clear_field(&the_pet);
  player::score() = 150;
  invaders_draw_score(&the_pet);
  // 150 is the reference: the million-and-more case below must give exactly these columns.
  std::vector<int> short_score = score_columns();
  ASSERT_FALSE(short_score.empty());
  EXPECT_GE(short_score.front(), 121);  // the text's origin

  player::score() = 999999;
  invaders_draw_score(&the_pet);
  std::vector<int> long_score = score_columns();
  ASSERT_FALSE(long_score.empty());
  EXPECT_GT(long_score.back(), short_score.back());

  // A score of a million and more shows its remainder, and the copy wipes
  // the digits of the longer score before it.
  player::score() = 1000150;
  invaders_draw_score(&the_pet);
  // 1000150 shows as 150, and the 100-wide copy must also wipe the longer 999999, so the columns
  // match the short score exactly.
  EXPECT_EQ(score_columns(), short_score);
}

}  // namespace
