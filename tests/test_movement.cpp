// The movement step and the edge rule, on the real drawing area: every rule
// with the random numbers it draws, and the pet's course over many steps.
#include "x_support.h"

#include <X11/StringDefs.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "pet/pet_private.h"

using namespace pbx_test;

namespace {

// A wanted value of one upcoming draw: rand() % mod == value.
struct Draw {
  // Modulus the test applies to the raw rand() value; 2 to 8 in the tables below.
  int mod;
  // Remainder wanted, from 0 to mod - 1.
  int value;
};

// Spends numbers until the next draws are the wanted ones, so that a step
// can be driven down any road; then counts from there.
void arrange_draws(RandCounter &rand_counter, const std::vector<Draw> &wanted) {
  // Starts from the seed-1 sequence, the one the movement and mess tests count from.
  rand_counter.begin(1);
  // Zeroes the draw count, so that the caller's first consumed() counts only what the step under
  // test draws.
  rand_counter.consumed();
  // True when each wanted draw k matches upcoming(k) % mod, with k = 0 the very next draw.
  auto fits = [&] {
    for (std::size_t k = 0; k < wanted.size(); ++k)
      if (rand_counter.upcoming(static_cast<int>(k)) % wanted[k].mod != wanted[k].value)
        return false;
    return true;
  };
  // The window of n draws is found by sliding along the sequence, so the search lasts longer as
  // more draws are wanted, about mod1 × mod2 × … numbers on average. For {{8, 7}, {3, 1}, {8, 3}}
  // that is about 192.
  while (!fits()) {
    // Spends one number so the window starts one draw later; consumed() right after keeps the
    // count at zero.
    std::rand();
    rand_counter.consumed();
  }
}

// Runs the real game in this process without the splash, with the pet's timer off, so that only
// the hand-made pet_move calls below draw numbers.
class Movement : public ::testing::Test {
 protected:
  void SetUp() override {
    start_in_process({"-nosplash"});
    // With the timer on, a tick could draw numbers between arrange_draws and the step, and every
    // count and expected road would be off.
    pet_tick_cancel();  // the steps below are driven by hand
    Dimension w = 0, h = 0;
    // Reads the drawing area's real size; the list of name and address pairs ends with nullptr.
    XtVaGetValues(the_pet.drawing_area, XtNwidth, &w, XtNheight, &h, nullptr);
    // About 2 x 3 inches at 75 dpi; the records below keep clear of the
    // right and bottom edges of such a window.
    ASSERT_GE(w, 145);
    ASSERT_GE(h, 220);
    width = w;
    height = h;
    pet = &the_pet;
  }

  // Sets the record a step starts from. Hunger and health go to 80 so that neither death check
  // fires unless a case sets them itself.
  void place(int state, int dir, int x, int y, int travelled = 0, int rest = 0) {
    the_pet.state = state;
    move_dir = dir;
    the_pet.x = static_cast<std::uint16_t>(x);
    the_pet.y = static_cast<std::uint16_t>(y);
    the_pet.travelled = travelled;
    the_pet.rest = rest;
    the_pet.hunger = 80;
    the_pet.health = 80;
  }

  // Handed to pet_move as a Pet **; a step must not repoint it.
  Pet *pet = nullptr;
  int width = 0, height = 0;
  // Counts and previews the std::rand() draws the code under test makes.
  RandCounter rand_counter;
};

}  // namespace

// ---------------------------------------------------------------------------
// The edge rule

TEST_F(Movement, EdgeRuleTakesTheFirstEdgeThatHoldsAndTheDrawPicksTheTurn) {
  // A position, a sprite size and, for each of the three values of the turn draw, the direction
  // the rule should pick.
  struct Case {
    const char *where;
    int x, y, sprite;
    int turn[3];  // by m; -1: no edge holds
  };
  // With a 150 × 225 window and a 64-pixel sprite: left holds for x ≤ 40 and top for y ≤ 100.
  // Right holds for x + 64 ≥ 145 (x 81, 5 pixels to spare) and bottom for y + 64 ≥ 220. The rule
  // checks left, top, right, bottom in that order.
  const Case cases[] = {
      {"left edge at x 40", 40, 150, 64, {DIR_RIGHT, DIR_UP_RIGHT, DIR_DOWN_RIGHT}},
      {"top edge at y 100", 60, 100, 64, {DIR_DOWN, DIR_DOWN_RIGHT, DIR_DOWN_LEFT}},
      {"right edge: 5 pixels to spare", 81, 150, 64, {DIR_LEFT, DIR_UP_LEFT, DIR_DOWN_LEFT}},
      {"bottom edge: 5 pixels to spare", 60, 156, 64, {DIR_UP, DIR_UP_RIGHT, DIR_UP_LEFT}},
      {"top-left corner: left wins", 40, 100, 64, {DIR_RIGHT, DIR_UP_RIGHT, DIR_DOWN_RIGHT}},
      {"top-right corner: top wins", 90, 90, 64, {DIR_DOWN, DIR_DOWN_RIGHT, DIR_DOWN_LEFT}},
      {"bottom-right corner: right wins", 90, 170, 64, {DIR_LEFT, DIR_UP_LEFT, DIR_DOWN_LEFT}},
      {"clear of every edge", 41, 101, 64, {-1, -1, -1}},
      {"6 pixels to spare on right and bottom", 80, 155, 64, {-1, -1, -1}},
      {"before loading the sprite has no size", 120, 200, 0, {-1, -1, -1}},
      {"before loading: right edge by x alone",
       145,
       150,
       0,
       {DIR_LEFT, DIR_UP_LEFT, DIR_DOWN_LEFT}},
  };
  for (const Case &c : cases) {
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(std::string(c.where) + ", m " + std::to_string(m));
      // A size of 0 stands for images not loaded yet; then only x and y themselves meet the right
      // and bottom limits.
      sprite_width = sprite_height = c.sprite;
      place(QUIBBO_AWAKE_MOVING_1, DIR_UP, c.x, c.y);
      // Left as it is when no edge holds, so -7 proves the rule did not write it.
      the_pet.turn_dir = -7;
      // The rule's single draw, taken % 3, picks among its three turns.
      arrange_draws(rand_counter, {{3, m}});
      // The window size is passed in, not read from the widget, so 150 × 225 is used here whatever
      // the real window is.
      int turned = pet_avoid_edges(pet, 150, 225);
      // One draw even when no edge holds ("clear of every edge"), so the sequence advances the
      // same on every step.
      EXPECT_EQ(rand_counter.consumed(), 1);
      if (c.turn[m] < 0) {
        EXPECT_EQ(turned, 0);
        EXPECT_EQ(the_pet.turn_dir, -7);
      } else {
        EXPECT_EQ(turned, 1);
        EXPECT_EQ(the_pet.turn_dir, c.turn[m]);
      }
      // It only sets turn_dir and answers; moving is left to pet_move.
      EXPECT_EQ(the_pet.x, c.x);  // the rule only answers
      EXPECT_EQ(the_pet.y, c.y);
    }
  }
}

// x 100 + 64 = 164. Width 200 leaves 36 to spare, but width 169 leaves exactly 5, so the right
// edge holds. y 150 + 64 = 214 against height 219 makes the bottom hold the same way.
TEST_F(Movement, EdgeRuleFollowsTheWindowSizeItIsGiven) {
  sprite_width = sprite_height = 64;
  place(QUIBBO_AWAKE_MOVING_1, DIR_RIGHT, 100, 150);
  arrange_draws(rand_counter, {{3, 0}});
  EXPECT_EQ(pet_avoid_edges(pet, 200, 300), 0);
  arrange_draws(rand_counter, {{3, 0}});
  EXPECT_EQ(pet_avoid_edges(pet, 169, 300), 1);
  EXPECT_EQ(the_pet.turn_dir, DIR_LEFT);
  arrange_draws(rand_counter, {{3, 0}});
  EXPECT_EQ(pet_avoid_edges(pet, 200, 219), 1);
  EXPECT_EQ(the_pet.turn_dir, DIR_UP);
}

// ---------------------------------------------------------------------------
// One movement step from many starting records

TEST_F(Movement, EachRuleMakesItsTransitionWithItsDraws) {
  // The pet's fields a step reads and writes; dir is move_dir.
  struct Record {
    int state, dir, x, y, travelled, rest, hunger, health;
  };
  // draws lists the wanted values in order, and drawn is how many the step really takes. Where
  // drawn is larger, the later draws are free.
  struct Case {
    const char *what;
    Record from;
    std::vector<Draw> draws;  // the roll first
    Record to;                // hunger and health unchanged
    int drawn;
  };
  // Short names keep each record on one line.
  const int W = QUIBBO_AWAKE_MOVING_1, S = QUIBBO_STOPPED, N = QUIBBO_NAP, D = QUIBBO_DEAD;
  // As these cases show, the first draw % 8 is the roll. Hunger 0 or health below 0 kills before
  // anything else. Walking then takes the edge rule's draw, and a turn at an edge overrides roll 1
  // and roll 7. Roll 7 otherwise re-picks % 8, roll 1 stops for 10 steps, and each walked step
  // adds one to travelled. A stopped pet wakes only on roll 2 with rest at most 1, picking % 7. A
  // nap takes % 4 off rest and stops at 1 or less.
  const Case cases[] = {
      {"hungry to death: one draw, no move, no count",
       {W, DIR_LEFT, 70, 130, 5, 0, 0, 40},
       {{8, 7}},
       {D, DIR_LEFT, 70, 130, 5, 0, 0, 40},
       1},
      {"ill to death while napping",
       {N, DIR_NONE, 70, 130, 0, 50, 40, -3},
       {{8, 2}},
       {D, DIR_NONE, 70, 130, 0, 50, 40, -3},
       1},
      {"walking on: any roll but 1 and 7 keeps the way",
       {W, DIR_UP_LEFT, 70, 130, 5, 0, 80, 80},
       {{8, 4}, {3, 0}},
       {W, DIR_UP_LEFT, 69, 129, 6, 0, 80, 80},
       2},
      {"roll 7 re-picks a direction and moves on it at once",
       {W, DIR_LEFT, 70, 130, 5, 0, 80, 80},
       {{8, 7}, {3, 1}, {8, 3}},
       {W, DIR_UP_RIGHT, 71, 129, 6, 0, 80, 80},
       3},
      {"roll 7 re-picks DIR_NONE: stands, still walking, still counting",
       {W, DIR_LEFT, 70, 130, 5, 0, 80, 80},
       {{8, 7}, {3, 2}, {8, 0}},
       {W, DIR_NONE, 70, 130, 6, 0, 80, 80},
       3},
      {"roll 1 stops the pet for 10 steps",
       {W, DIR_DOWN, 70, 130, 5, 0, 80, 80},
       {{8, 1}, {3, 0}},
       {S, DIR_STOPPED, 70, 130, 5, 10, 80, 80},
       2},
      {"at an edge the turn wins over roll 1",
       {W, DIR_LEFT, 40, 130, 5, 0, 80, 80},
       {{8, 1}, {3, 0}},
       {W, DIR_RIGHT, 41, 130, 6, 0, 80, 80},
       2},
      {"at an edge the turn wins over roll 7",
       {W, DIR_UP, 60, 100, 5, 0, 80, 80},
       {{8, 7}, {3, 2}},
       {W, DIR_DOWN_LEFT, 59, 101, 6, 0, 80, 80},
       2},
      {"DIR_NONE left by a re-pick: stops at once, no countdown draw",
       {W, DIR_NONE, 70, 130, 6, 0, 80, 80},
       {{8, 5}},
       {S, DIR_STOPPED, 70, 130, 6, 10, 80, 80},
       1},
      {"nap countdown: 0 to 3 off the rest",
       {N, DIR_NONE, 70, 130, 0, 50, 80, 80},
       {{8, 0}, {4, 3}},
       {N, DIR_NONE, 70, 130, 0, 47, 80, 80},
       2},
      {"nap countdown reaching exactly 1 ends the nap",
       {N, DIR_NONE, 70, 130, 0, 4, 80, 80},
       {{8, 0}, {4, 3}},
       {S, DIR_STOPPED, 70, 130, 0, 10, 80, 80},
       2},
      {"nap countdown at 2 less 0 goes on",
       {N, DIR_NONE, 70, 130, 0, 2, 80, 80},
       {{8, 0}, {4, 0}},
       {N, DIR_NONE, 70, 130, 0, 2, 80, 80},
       2},
      {"standing: the rest falls by one, roll 2 too early",
       {S, DIR_STOPPED, 70, 130, 3, 5, 80, 80},
       {{8, 2}},
       {S, DIR_STOPPED, 70, 130, 3, 4, 80, 80},
       1},
      {"standing: rest run out but the roll is not 2",
       {S, DIR_STOPPED, 70, 130, 3, 0, 80, 80},
       {{8, 3}},
       {S, DIR_STOPPED, 70, 130, 3, 0, 80, 80},
       1},
      {"standing: the last rest and roll 2 wake the pet, which moves at once",
       {S, DIR_STOPPED, 70, 130, 3, 1, 80, 80},
       {{8, 2}, {7, 6}},
       {W, DIR_DOWN, 70, 131, 4, 0, 80, 80},
       2},
      {"waking picks 1 to 7",
       {S, DIR_STOPPED, 70, 130, 3, 0, 80, 80},
       {{8, 2}, {7, 0}},
       {W, DIR_UP_LEFT, 69, 129, 4, 0, 80, 80},
       2},
      {"100 steps walked start a nap whose countdown runs at once",
       {W, DIR_LEFT, 70, 130, 100, 0, 80, 80},
       {{8, 1}, {4, 2}},
       {N, DIR_NONE, 70, 130, 0, 98, 80, 80},
       2},
      {"a napping pet does not start its nap again",
       {N, DIR_NONE, 70, 130, 100, 30, 80, 80},
       {{8, 0}, {4, 1}},
       {N, DIR_NONE, 70, 130, 100, 29, 80, 80},
       2},
      {"revived where it died walking: walks on, dead, counting",
       {D, DIR_LEFT, 70, 130, 5, 0, 80, 80},
       {{8, 4}, {3, 0}},
       {D, DIR_LEFT, 69, 130, 6, 0, 80, 80},
       2},
      {"revived where it died standing: no wake-up, counting",
       {D, DIR_STOPPED, 70, 130, 5, 0, 80, 80},
       {{8, 2}},
       {D, DIR_STOPPED, 70, 130, 6, 0, 80, 80},
       1},
      {"revived: the first stop ends death",
       {D, DIR_LEFT, 70, 130, 5, 0, 80, 80},
       {{8, 1}, {3, 0}},
       {S, DIR_STOPPED, 70, 130, 5, 10, 80, 80},
       2},
      {"revived: a nap start ends death",
       {D, DIR_STOPPED, 70, 130, 100, 0, 80, 80},
       {{8, 4}, {4, 0}},
       {N, DIR_NONE, 70, 130, 0, 100, 80, 80},
       2},
      {"stopped after the game with a walking direction: moves, no count",
       {S, DIR_RIGHT, 70, 130, 5, 0, 80, 80},
       {{8, 4}, {3, 0}},
       {S, DIR_RIGHT, 71, 130, 5, 0, 80, 80},
       2},
  };
  // A 64-pixel sprite puts (70, 130) clear of every edge in the real window, so only the edge
  // cases turn.
  sprite_width = sprite_height = 64;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Record &f = c.from;
    place(f.state, f.dir, f.x, f.y, f.travelled, f.rest);
    the_pet.hunger = f.hunger;
    the_pet.health = f.health;
    // Stubs the sequence so this case's draws come next.
    arrange_draws(rand_counter, c.draws);
    pet_move(&pet);
    EXPECT_EQ(rand_counter.consumed(), c.drawn);
    const Record &t = c.to;
    EXPECT_EQ(the_pet.state, t.state);
    EXPECT_EQ(move_dir, t.dir);
    EXPECT_EQ(the_pet.x, t.x);
    EXPECT_EQ(the_pet.y, t.y);
    EXPECT_EQ(the_pet.travelled, t.travelled);
    EXPECT_EQ(the_pet.rest, t.rest);
    EXPECT_EQ(the_pet.hunger, t.hunger);
    EXPECT_EQ(the_pet.health, t.health);
    // pet_move takes the pointer's address but must leave it on the_pet.
    EXPECT_EQ(pet, &the_pet);  // the caller's pointer is left alone
  }
}

// The one-pixel offset of each direction, with dy growing downwards.
TEST_F(Movement, EveryDirectionMovesOnePixelItsWay) {
  struct Case {
    int dir, dx, dy;
  };
  const Case cases[] = {
      {DIR_NONE, 0, 0},       {DIR_UP_LEFT, -1, -1}, {DIR_UP, 0, -1},        {DIR_UP_RIGHT, 1, -1},
      {DIR_LEFT, -1, 0},      {DIR_RIGHT, 1, 0},     {DIR_DOWN_LEFT, -1, 1}, {DIR_DOWN, 0, 1},
      {DIR_DOWN_RIGHT, 1, 1}, {DIR_STOPPED, 0, 0},
  };
  // Starting at (60, 130) with this sprite size, no edge holds before or after the one-pixel move.
  sprite_width = sprite_height = 64;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dir);
    // Away from every edge, stopped long enough that DIR_NONE and
    // DIR_STOPPED keep still too.
    place(QUIBBO_AWAKE_MOVING_1, c.dir, 60, 130, 0, 20);
    // A walking pet with DIR_NONE stops at once and a napping one stays, so the nap keeps both
    // still-directions on the plain path. The draws: roll 4 keeps the way, and the nap's take % 4
    // of 0 leaves rest at 20.
    if (c.dir == DIR_NONE || c.dir == DIR_STOPPED) the_pet.state = QUIBBO_NAP;
    arrange_draws(rand_counter, {{8, 4}, {4, 0}});
    pet_move(&pet);
    EXPECT_EQ(the_pet.x, 60 + c.dx);
    EXPECT_EQ(the_pet.y, 130 + c.dy);
  }
}

// ---------------------------------------------------------------------------
// Steps in sequence

TEST_F(Movement, FirstStepFromTheStartValuesTurnsAwayFromTheTop) {
  // The unseeded sequence, as the game sees it; images not loaded yet.
  ASSERT_EQ(sprite_width, 0);
  // The start values, as the game sets them before any image is loaded.
  ASSERT_EQ(move_dir, DIR_UP);
  ASSERT_EQ(the_pet.x, 80);
  ASSERT_EQ(the_pet.y, 100);
  rand_counter.begin(1);
  // Draw 0 is the roll and draw 1 the edge rule's, so the turn is read one ahead.
  const int m = rand_counter.upcoming(1) % 3;
  pet_move(&pet);
  // y 100 is on the top edge even with sprite size 0, so the turn happens whatever the roll is.
  EXPECT_EQ(rand_counter.consumed(), 2);  // the roll and the edge rule's
  const int turns[3] = {DIR_DOWN, DIR_DOWN_RIGHT, DIR_DOWN_LEFT};
  const int dx[3] = {0, 1, -1};
  EXPECT_EQ(move_dir, turns[m]);
  EXPECT_EQ(the_pet.turn_dir, turns[m]);
  EXPECT_EQ(the_pet.x, 80 + dx[m]);
  EXPECT_EQ(the_pet.y, 101);
  EXPECT_EQ(the_pet.state, QUIBBO_AWAKE_MOVING_1);
  EXPECT_EQ(the_pet.travelled, 1);
}

TEST_F(Movement, TheHundredthStepIsFollowedByANapThatCountsDownToAStop) {
  sprite_width = sprite_height = 64;
  // Travelled 99: this step makes 100, and the nap starts only on the step after.
  place(QUIBBO_AWAKE_MOVING_1, DIR_LEFT, 70, 130, 99, 0);
  arrange_draws(rand_counter, {{8, 4}, {3, 0}});
  pet_move(&pet);
  EXPECT_EQ(rand_counter.consumed(), 2);
  EXPECT_EQ(the_pet.travelled, 100);
  EXPECT_EQ(the_pet.state, QUIBBO_AWAKE_MOVING_1);

  // The nap: each step takes rand() % 4 off the rest, until it is 1 or less.
  int rest = 100;
  int steps = 0;
  do {
    // Draw 0 is the roll; draw 1 is the amount taken.
    const int take = rand_counter.upcoming(1) % 4;
    pet_move(&pet);
    ASSERT_EQ(rand_counter.consumed(), 2);
    rest -= take;
    ++steps;
    // A napping pet stays at 69, where the last walking step left it at x 70 going left.
    EXPECT_EQ(the_pet.x, 69);  // where the last walking step left it
    EXPECT_EQ(the_pet.y, 130);
    EXPECT_EQ(the_pet.travelled, 0);
    if (steps == 1) {
      EXPECT_GE(the_pet.rest, 97);
      EXPECT_LE(the_pet.rest, 100);
    }
    // Once rest reaches 1 or less the pet is stopped, so the nap-only checks are skipped.
    if (rest > 1) {
      ASSERT_EQ(the_pet.state, QUIBBO_NAP);
      ASSERT_EQ(move_dir, DIR_NONE);
      ASSERT_EQ(the_pet.rest, rest);
    }
  } while (rest > 1 && steps < 1000);
  EXPECT_EQ(the_pet.state, QUIBBO_STOPPED);
  EXPECT_EQ(move_dir, DIR_STOPPED);
  EXPECT_EQ(the_pet.rest, 10);
  // Rest must fall from 100 to 1 or less, that is by at least 99, at 3 at most a step: 33 steps.
  EXPECT_GE(steps, 33);  // 100 at most 3 a step
}

TEST_F(Movement, AStopLastsAtLeastTenStepsAndEndsOnRollTwo) {
  sprite_width = sprite_height = 64;
  // Rest 10 before the first step means rest is at most 1 only from the tenth step on, so no wake
  // can come earlier.
  place(QUIBBO_STOPPED, DIR_STOPPED, 70, 130, 0, 10);
  rand_counter.begin(1);
  int steps = 0;
  while (the_pet.state == QUIBBO_STOPPED && steps < 1000) {
    // Predicts the wake from the coming roll and the rest before the step; a wake takes a second
    // draw for its direction.
    const bool wakes = rand_counter.upcoming(0) % 8 == 2 && the_pet.rest <= 1;
    const int rest_before = the_pet.rest;
    pet_move(&pet);
    ++steps;
    ASSERT_EQ(rand_counter.consumed(), wakes ? 2 : 1);
    if (!wakes) {
      ASSERT_EQ(the_pet.rest, rest_before > 0 ? rest_before - 1 : 0);
    }
  }
  EXPECT_GE(steps, 10);
  EXPECT_EQ(the_pet.state, QUIBBO_AWAKE_MOVING_1);
  // The wake picks % 7 from DIR_UP_LEFT to DIR_DOWN, never DIR_DOWN_RIGHT.
  EXPECT_GE(move_dir, DIR_UP_LEFT);
  EXPECT_LE(move_dir, DIR_DOWN);
}

TEST_F(Movement, ARepickOfNoneStopsThePetOnTheNextStepWithoutANap) {
  sprite_width = sprite_height = 64;
  place(QUIBBO_AWAKE_MOVING_1, DIR_LEFT, 70, 130, 10, 0);
  // First step: roll 7, the edge rule's draw, and a re-pick % 8 of 0, which is DIR_NONE. The
  // fourth draw is the second step's roll, a plain 3.
  arrange_draws(rand_counter, {{8, 7}, {3, 0}, {8, 0}, {8, 3}});
  pet_move(&pet);
  EXPECT_EQ(rand_counter.consumed(), 3);
  EXPECT_EQ(move_dir, DIR_NONE);
  EXPECT_EQ(the_pet.state, QUIBBO_AWAKE_MOVING_1);
  // The re-pick step still counts as walked.
  EXPECT_EQ(the_pet.travelled, 11);
  pet_move(&pet);
  // The standing pet stops on the next step with its roll alone, with no edge draw and no nap.
  EXPECT_EQ(rand_counter.consumed(), 1);
  EXPECT_EQ(the_pet.state, QUIBBO_STOPPED);
  EXPECT_EQ(move_dir, DIR_STOPPED);
  EXPECT_EQ(the_pet.rest, 10);
  EXPECT_EQ(the_pet.travelled, 11);
}

TEST_F(Movement, ADeadPetFedBackToLifeWalksOnUntilItsFirstStop) {
  sprite_width = sprite_height = 64;
  place(QUIBBO_AWAKE_MOVING_1, DIR_LEFT, 75, 140, 20, 0);
  // Hunger 0 kills on the first step.
  the_pet.hunger = 0;
  rand_counter.begin(1);
  // Dead: one draw a step, no move, no count.
  for (int i = 0; i < 3; ++i) {
    pet_move(&pet);
    EXPECT_EQ(rand_counter.consumed(), 1);
    EXPECT_EQ(the_pet.state, QUIBBO_DEAD);
    EXPECT_EQ(the_pet.x, 75);
    EXPECT_EQ(the_pet.travelled, 20);
  }
  // Death is not undone on its own; the record keeps QUIBBO_DEAD and walks on.
  the_pet.hunger = 10;  // fed
  int steps = 0, moved_left = 0;
  // Only a stop or a nap start can end death; 200 steps bound the wait.
  while (the_pet.state == QUIBBO_DEAD && steps < 200) {
    const int roll = rand_counter.upcoming(0) % 8;
    const int x_before = the_pet.x;
    const int dir_before = move_dir;
    pet_move(&pet);
    rand_counter.consumed();
    ++steps;
    if (the_pet.state != QUIBBO_DEAD) {
      // Travelled starts at 20 and cannot reach 100 in this loop, so the stop on roll 1 ends it.
      EXPECT_EQ(roll, 1);
      break;
    }
    EXPECT_EQ(the_pet.travelled, 20 + steps);  // the dead count their steps
    // Roll 7 may re-pick and the left edge would turn the pet, so only the plain walking steps are
    // checked.
    if (dir_before == DIR_LEFT && roll != 7 && x_before > 41) {
      EXPECT_EQ(move_dir, DIR_LEFT);  // along its last direction
      EXPECT_EQ(the_pet.x, x_before - 1);
      ++moved_left;
    }
  }
  ASSERT_EQ(the_pet.state, QUIBBO_STOPPED);
  EXPECT_EQ(the_pet.rest, 10);
  EXPECT_GT(moved_left, 0);  // the sequence from seed 1 walks a while
}

TEST_F(Movement, ALongLifeStaysInsideTheWindowAndKnowsEveryState) {
  // The real window size, the real sprite size: many thousand steps.
  sprite_width = sprite_height = 64;
  // Starts the real sequence at seed 1, without RandCounter, to run freely.
  std::srand(1);
  int naps = 0, stops = 0, wakes = 0;
  int last_state = the_pet.state;
  for (int i = 0; i < 20000; ++i) {
    SCOPED_TRACE(i);
    // Kept from dying so every state but death can be reached.
    the_pet.hunger = the_pet.health = 80;
    // Reset each step so a DIR_DOWN_RIGHT turn_dir can only come from this step's edge rule.
    the_pet.turn_dir = -1;
    const int dir_before = move_dir;
    pet_move(&pet);
    // The pet's whole square stays inside the real window on each step.
    ASSERT_LE(the_pet.x + 64, width);
    ASSERT_LE(the_pet.y + 64, height);
    ASSERT_NE(the_pet.state, QUIBBO_DEAD);
    // Only the edge rule sends the pet down and to the right, and only a
    // stop makes it stand.
    if (move_dir == DIR_DOWN_RIGHT && dir_before != DIR_DOWN_RIGHT) {
      ASSERT_EQ(the_pet.turn_dir, DIR_DOWN_RIGHT);
    }
    // A newly stopped pet has entered QUIBBO_STOPPED with a fresh rest of 10.
    if (move_dir == DIR_STOPPED && dir_before != DIR_STOPPED) {
      ASSERT_EQ(the_pet.state, QUIBBO_STOPPED);
      ASSERT_EQ(the_pet.rest, 10);
    }
    // Counts changes of state, not steps spent in one.
    if (the_pet.state != last_state) {
      naps += the_pet.state == QUIBBO_NAP;
      stops += the_pet.state == QUIBBO_STOPPED;
      wakes += the_pet.state == QUIBBO_AWAKE_MOVING_1;
    }
    last_state = the_pet.state;
  }
  EXPECT_GT(naps, 10);
  EXPECT_GT(stops, 100);
  EXPECT_GT(wakes, 100);
}
