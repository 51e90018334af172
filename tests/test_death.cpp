// The death sequence: its 21 frames, its timer chain, its wipe, and the
// rule that it plays once a run, after the splash.
#include "x_support.h"

#include <chrono>
#include <string>
#include <vector>

#include "artwork/artwork_private.h"
#include "pet/pet_private.h"

using namespace pbx_test;

namespace {

// A slide copies the whole 100x100 heaven picture to the top row; only its x changes from frame to
// frame.
bool is_heaven_slide(const WindowCopy &c) {
  return c.src == heaven_pixmap && c.src_x == 0 && c.src_y == 0 && c.width == 100 &&
         c.height == 100 && c.dest_y == 0;
}

// The caption is a 128x32 strip at the left edge, 20 pixels above the pet's current y, so it
// follows the pet.
bool is_caption(const WindowCopy &c) {
  return c.src_x == 0 && c.src_y == 0 && c.width == 128 && c.height == 32 && c.dest_x == 0 &&
         c.dest_y == the_pet.y - 20;
}

// The first slide starts fully off the window at x -100, so this counts how many sequences begin.
bool is_heaven_start(const WindowCopy &c) { return is_heaven_slide(c) && c.dest_x == -100; }

class Death : public ::testing::Test {
 protected:
  void SetUp() override {
    w = start_quiet_game();
    // With y 100, the caption lands at row 80.
    the_pet.y = 100;
  }
  Widget w = nullptr;
};

}  // namespace

TEST_F(Death, TwentyOneFramesSlideCaptionAndWipe) {
  CopyRecorder recorder;
  for (int call = 1; call <= 21; ++call) {
    SCOPED_TRACE(call);
    if (call == 15) the_pet.y = 130;  // a pet that moves has the text follow it
    const std::size_t before = recorder.copies.size();
    pet_death_animation(&the_pet, nullptr);
    // Only the copies made by this call form the frame; the recorder keeps those of earlier calls
    // too.
    const std::vector<WindowCopy> frame(recorder.copies.begin() + static_cast<long>(before),
                                        recorder.copies.end());
    if (call <= 10) {
      ASSERT_EQ(frame.size(), 1u);
      EXPECT_TRUE(is_heaven_slide(frame[0]));
      // Each slide moves 10 pixels right: call 1 at -100, call 10 at -10.
      EXPECT_EQ(frame[0].dest_x, -100 + 10 * (call - 1));
    } else if (call <= 20) {
      ASSERT_EQ(frame.size(), 1u);
      EXPECT_EQ(frame[0].src_x, 0);
      EXPECT_EQ(frame[0].src_y, 0);
      EXPECT_EQ(frame[0].width, 128u);
      EXPECT_EQ(frame[0].height, 32u);
      EXPECT_EQ(frame[0].dest_x, 0);
      EXPECT_EQ(frame[0].dest_y, the_pet.y - 20);
      EXPECT_EQ(frame[0].src, *draw_bubble_text(w, 1, "JAH take my soul"));
    } else {
      ASSERT_EQ(frame.size(), 2u);
      EXPECT_EQ(frame[0].src, heaven_pixmap);
      // The wipe frame redraws the figure from (64, 64) of the heaven picture at -10, where the
      // last slide left it.
      EXPECT_EQ(frame[0].src_x, 64);
      EXPECT_EQ(frame[0].src_y, 64);
      EXPECT_EQ(frame[0].width, 100u);
      EXPECT_EQ(frame[0].height, 100u);
      EXPECT_EQ(frame[0].dest_x, -10);
      EXPECT_EQ(frame[0].dest_y, -10);
      EXPECT_EQ(frame[1].src, *get_blank_square(w));
      EXPECT_EQ(frame[1].src_x, 0);
      EXPECT_EQ(frame[1].src_y, 0);
      EXPECT_EQ(frame[1].width, 128u);
      EXPECT_EQ(frame[1].height, 32u);
      // Only the caption's last place is wiped.
      EXPECT_EQ(frame[1].dest_x, 0);
      // The pet moved to 130 at call 15, so the caption's last place is row 130 - 20 = 110.
      EXPECT_EQ(frame[1].dest_y, 110);
    }
  }
}

TEST_F(Death, CaptionAbovePetNearTheTopGoesOffTheWindow) {
  the_pet.y = 5;
  for (int call = 1; call <= 10; ++call) pet_death_animation(&the_pet, nullptr);
  CopyRecorder recorder;
  pet_death_animation(&the_pet, nullptr);
  ASSERT_EQ(recorder.copies.size(), 1u);
  // The caption is not clamped: 5 - 20 puts it at -15.
  EXPECT_EQ(recorder.copies[0].dest_y, -15);
}

// Timers never fire early, so lower bounds hold on a loaded machine.
TEST_F(Death, RunsAsItsOwnTimerChainAndEnds) {
  using Clock = std::chrono::steady_clock;
  // Each entry is when a copy was first seen, so times[i] pairs with copies[i]; times[0] is the
  // copy made by the direct call.
  std::vector<Clock::time_point> times;
  std::vector<WindowCopy> copies;
  {
    CopyRecorder recorder;
    pet_death_animation(&the_pet, nullptr);
    auto start = Clock::now();
    std::size_t seen = recorder.copies.size();
    times.push_back(start);
    // The 30 s limit ends the wait if the chain stalls; the assert below then fails.
    while (recorder.copies.size() < 22 && Clock::now() - start < std::chrono::seconds(30)) {
      if (XtInputMask mask = XtAppPending(the_pet.app))
        XtAppProcessEvent(the_pet.app, mask);
      else
        sleep_ms(1);
      for (; seen < recorder.copies.size(); ++seen) times.push_back(Clock::now());
    }
    ASSERT_EQ(recorder.copies.size(), 22u);
    // 800 ms is longer than any gap in the chain, so a timer re-armed after the wipe would have
    // added a copy by now.
    run_for(800);  // no re-arm after the wipe
    EXPECT_EQ(recorder.copies.size(), 22u);
    copies = recorder.copies;
  }
  auto gap_ms = [&](std::size_t i) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(times[i] - times[i - 1]).count();
  };
  // Slides 150 ms apart, the first caption 150 ms after the last slide.
  for (std::size_t i = 1; i <= 10; ++i) EXPECT_GE(gap_ms(i), 145) << i;
  // Captions 300 ms apart, the wipe 300 ms after the last caption.
  for (std::size_t i = 11; i <= 20; ++i) EXPECT_GE(gap_ms(i), 295) << i;
  for (std::size_t i = 0; i < 10; ++i) EXPECT_TRUE(is_heaven_slide(copies[i])) << i;
  for (std::size_t i = 10; i < 20; ++i) EXPECT_TRUE(is_caption(copies[i])) << i;
  EXPECT_EQ(copies[20].src_x, 64);
  EXPECT_EQ(copies[21].src, *get_blank_square(w));
}

TEST_F(Death, FinalFrameWipesFigureAndCaption) {
  for (int call = 1; call <= 20; ++call) pet_death_animation(&the_pet, nullptr);
  // Paint over both places, so that only the wipe can clear them.
  GC gc = drawing_gc(w);
  // Four 64x64 tiles cover rows and columns 0 to 127, hiding both the figure and the caption under
  // other pixels.
  for (int y = 0; y < 128; y += 64)
    for (int x = 0; x < 128; x += 64) copy_to_window(w, gc, walk1_pixmap, 0, 0, 64, 64, x, y);
  pet_death_animation(&the_pet, nullptr);
  process_pending();

  const std::vector<unsigned long> shown = read_pixels(game_window(), 0, 0, 128, 112);
  ASSERT_EQ(shown.size(), 128u * 112u);
  const unsigned long bg = background_pixel();
  // The figure covers x and y from -10 to 89 (-10 + 100); the caption at row 80 covers rows 80 to
  // 111, which is why 112 rows are read.
  int figure_left = 0, caption_left = 0;
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 128; ++x) {
      if (shown[static_cast<std::size_t>(y * 128 + x)] == bg) continue;
      if (x < 90 && y < 90) ++figure_left;
      if (y >= 80) ++caption_left;
    }
  EXPECT_EQ(figure_left, 0);
  EXPECT_EQ(caption_left, 0);
}

// ---------------------------------------------------------------------------
// The sequence in the pet tick

namespace {

int starts_in_tick() {
  CopyRecorder recorder;
  // Any copy in this tick that is a first slide counts as a start; bools add as 0 or 1.
  pet_tick(&the_pet, nullptr);
  int n = 0;
  for (const WindowCopy &c : recorder.copies) n += is_heaven_start(c);
  return n;
}

void make_dead() {
  the_pet.hunger = 0;
  the_pet.health = 0;
  the_pet.state = QUIBBO_DEAD;
}

}  // namespace

TEST(DeathInTheTick, DeadAtStartWithoutSplashStartsOnTheFirstTick) {
  start_in_process({"-nosplash"});
  // The timer is cancelled so that the test alone calls pet_tick, one tick at a time.
  pet_tick_cancel();
  make_dead();
  CopyRecorder recorder;
  pet_tick(&the_pet, nullptr);
  ASSERT_FALSE(recorder.copies.empty());
  // Started before the dead sprite is drawn.
  EXPECT_TRUE(is_heaven_start(recorder.copies.front()));
  EXPECT_EQ(death_started, 1);
  pet_tick_cancel();
}

TEST(DeathInTheTick, DeadAtStartWaitsForTheSplash) {
  start_in_process({});
  pet_tick_cancel();
  make_dead();
  // The splash holds the first 41 ticks; a start in any of them fails. The 42nd tick is the first
  // allowed.
  for (int t = 1; t <= 41; ++t) {
    // Set again before each tick, so that every tick sees a dead pet whatever the previous tick
    // changed.
    make_dead();
    ASSERT_EQ(starts_in_tick(), 0) << "tick " << t;
  }
  EXPECT_EQ(death_started, 0);
  make_dead();
  EXPECT_EQ(starts_in_tick(), 1);
  EXPECT_EQ(death_started, 1);
  pet_tick_cancel();
}

TEST(DeathInTheTick, PlaysOnceEvenWhenThePetDiesAgain) {
  start_in_process({"-nosplash"});
  pet_tick_cancel();
  make_dead();
  EXPECT_EQ(starts_in_tick(), 1);
  for (int round = 0; round < 3; ++round) {
    // Revived through the icons, then dead again.
    the_pet.hunger = 60;
    the_pet.health = 60;
    the_pet.state = QUIBBO_STOPPED;
    EXPECT_EQ(starts_in_tick(), 0);
    make_dead();
    EXPECT_EQ(starts_in_tick(), 0);
  }
  pet_tick_cancel();
}

TEST(DeathInTheTick, DeadFromTheSaveFileWithoutSplash) {
  TempDir home;
  // This record loads as a dead pet, as the state check below confirms. Without a splash, it must
  // start the sequence on the first tick.
  write_file(home.file(".quibbo"), "0#0#40###########");
  setenv("HOME", home.path().c_str(), 1);
  start_in_process({"-nosplash"});
  pet_tick_cancel();
  EXPECT_EQ(starts_in_tick(), 1);
  EXPECT_EQ(the_pet.state, QUIBBO_DEAD);
  pet_tick_cancel();
}
