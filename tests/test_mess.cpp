// The mess: when it is left, where it is drawn, what it costs the pet near
// it, and the clean icon wiping it.
#include "x_support.h"

#include <vector>

#include "pet/pet_private.h"

using namespace pbx_test;

namespace {

class Mess : public ::testing::Test {
 protected:
  void SetUp() override {
    w = start_quiet_game();
    icon_bar_draw(w, drawing_gc(w));
    process_pending();
    rand_counter.begin(1);
  }

  void step() {
    Pet *pet = &the_pet;
    pet_mess_step(&pet);
  }

  // Draws still to come before the next 25 (0: the next draw is 25).
  int draws_before_25() const {
    int k = 0;
    while (rand_counter.upcoming(k) % 300 != 25) ++k;
    return k;
  }

  // Leaves a mess with the pet at (x, y): steps up to the next 25.
  void leave_mess_at(int x, int y) {
    the_pet.x = static_cast<std::uint16_t>(x);
    the_pet.y = static_cast<std::uint16_t>(y);
    the_pet.hunger = 50;
    for (int k = draws_before_25(); k > 0; --k) step();
    step();
    rand_counter.consumed();
    ASSERT_EQ(the_pet.mess, 1);
  }

  Widget w = nullptr;
  RandCounter rand_counter;
};

bool is_mess_copy(const WindowCopy &c, int x, int y) {
  return c.src == *get_mess_pixmap() && c.src_x == 0 && c.src_y == 0 && c.width == 32 &&
         c.height == 32 && c.dest_x == x && c.dest_y == y;
}

}  // namespace

TEST_F(Mess, AppearsOnTheDraw25AtTheLeftEdgeAtThePetsHeight) {
  the_pet.x = 5;  // right on its place, so that any cost would show
  the_pet.y = 120;
  the_pet.hunger = 50;
  const int before = draws_before_25();
  ASSERT_GT(before, 0);
  CopyRecorder recorder;
  for (int i = 0; i < before; ++i) step();
  EXPECT_EQ(the_pet.mess, 0);
  EXPECT_TRUE(recorder.copies.empty());

  step();
  EXPECT_EQ(the_pet.mess, 1);
  EXPECT_EQ(the_pet.health, 40);  // the leaving draw is 25: no cost
  ASSERT_FALSE(recorder.copies.empty());
  for (const WindowCopy &c : recorder.copies) EXPECT_TRUE(is_mess_copy(c, 5, 120));
  EXPECT_EQ(rand_counter.consumed(), before + 1);  // one draw a step
}

TEST_F(Mess, NoneWhileHungerIsBelow50) {
  the_pet.hunger = 49;
  CopyRecorder recorder;
  for (int i = 0; i < 3000; ++i) step();
  EXPECT_EQ(the_pet.mess, 0);
  EXPECT_TRUE(recorder.copies.empty());
  EXPECT_EQ(rand_counter.consumed(), 3000);
}

TEST_F(Mess, OnlyOneAndItsPlaceStays) {
  leave_mess_at(5, 100);
  the_pet.y = 30;
  CopyRecorder recorder;
  // Past several more 25s with the pet elsewhere.
  for (int i = 0; i < 2000; ++i) step();
  ASSERT_EQ(recorder.copies.size(), 2000u);
  for (const WindowCopy &c : recorder.copies) ASSERT_TRUE(is_mess_copy(c, 5, 100));
}

// The cost: one point a step while the pet's corner is within 40 whole
// pixels of the mess's corner and the step's draw is above 150.
TEST_F(Mess, CostsHealthOnlyNearAndOnDrawsAbove150) {
  leave_mess_at(5, 100);
  struct {
    int x, y;
    bool near;
  } cases[] = {
      {40, 121, true}, {40, 122, false}, {45, 100, true},   {46, 100, false},
      {46, 60, false}, {5, 140, true},   {5, 141, false},   {5, 100, true},
      {0, 60, true},   {30, 70, true},   {140, 100, false}, {5, 59, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << "pet at " << c.x << "," << c.y);
    the_pet.x = static_cast<std::uint16_t>(c.x);
    the_pet.y = static_cast<std::uint16_t>(c.y);
    the_pet.health = 1;  // no floor: it may go below 0
    int expected = 1;
    int costly_draws = 0, cheap_draws = 0;
    for (int i = 0; i < 400; ++i) {
      const int r = rand_counter.upcoming(0) % 300;
      (r > 150 ? costly_draws : cheap_draws)++;
      if (c.near && r > 150) --expected;
      step();
      ASSERT_EQ(rand_counter.consumed(), 1);
      ASSERT_EQ(the_pet.health, expected) << "draw " << r;
    }
    EXPECT_GT(costly_draws, 0);
    EXPECT_GT(cheap_draws, 0);
    EXPECT_EQ(the_pet.mess, 1);
  }
}

TEST_F(Mess, CleaningWithoutAMessDrawsNothing) {
  CopyRecorder recorder;
  pet_clean_mess(&the_pet);
  EXPECT_TRUE(recorder.copies.empty());
  EXPECT_EQ(the_pet.mess, 0);
}

namespace {

int differing(const std::vector<unsigned long> &a, const std::vector<unsigned long> &b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace

TEST_F(Mess, TheCleanIconWipesItFromTheWindow) {
  leave_mess_at(90, 60);  // the pet away from the mess's square
  process_pending();
  const std::vector<unsigned long> mess_picture = read_pixels(*get_mess_pixmap(), 0, 0, 32, 32);
  EXPECT_EQ(differing(read_pixels(game_window(), 5, 60, 32, 32), mess_picture), 0);
  const std::vector<unsigned long> background(32 * 32, background_pixel());
  ASSERT_GT(differing(mess_picture, background), 0);

  xtest_click(clean_icon);
  for (int i = 0; i < 50 && the_pet.mess; ++i) {
    sleep_ms(20);
    process_pending();
  }
  EXPECT_EQ(the_pet.mess, 0);
  EXPECT_EQ(differing(read_pixels(game_window(), 5, 60, 32, 32), background), 0);

  // Gone for good: no more drawing and no more cost.
  the_pet.x = 5;
  the_pet.y = 60;
  the_pet.hunger = 40;
  CopyRecorder recorder;
  for (int i = 0; i < 300; ++i) step();
  EXPECT_TRUE(recorder.copies.empty());
  EXPECT_EQ(the_pet.health, 40);
}
