// Whole pet ticks from start-up: what each tick draws and where, in what
// order, its timer chain, and the window's own pixels.
#include "x_support.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace pbx_test;

namespace {

// The picture the pet shows, from its state, with the four-and-one walk
// cycle counted here the way an onlooker would count it.
struct SpriteModel {
  int walk = 1;
  Pixmap expected(int state) {
    const bool e = the_pet.enlightened;
    switch (state) {
      case QUIBBO_STOPPED: return e ? enlightened_sit_pixmap : sit_pixmap;
      case QUIBBO_NAP: return e ? enlightened_sleep_pixmap : sleep_pixmap;
      case QUIBBO_DEAD: return dead_pixmap;
      default:
        if (walk == 5) {
          walk = 1;
          return e ? enlightened_walk1_pixmap : walk1_pixmap;
        }
        ++walk;
        return e ? enlightened_walk2_pixmap : walk2_pixmap;
    }
  }
};

class PetTick : public ::testing::Test {
 protected:
  void SetUp() override {
    start_in_process({"-nosplash"});
    pet_tick_cancel();  // ticks are run by hand unless a test arms them
  }

  // One whole tick as the timer runs it; the copies it made.
  std::vector<WindowCopy> tick() {
    pet_tick_cancel();  // called here, not by its timer
    CopyRecorder recorder;
    pet_tick(&the_pet, nullptr);
    return recorder.copies;
  }

  static bool sprite_copy(const WindowCopy &c, Pixmap src) {
    return c.src == src && c.src_x == 0 && c.src_y == 0 && c.width == 64 && c.height == 64 &&
           c.dest_x == the_pet.x && c.dest_y == the_pet.y;
  }

  // Compares the part of the picture that falls inside the window.
  bool window_shows(Pixmap pixmap, int x, int y, int w = 64, int h = 64) {
    Display *d = XtDisplay(the_pet.drawing_area);
    XSync(d, False);
    XWindowAttributes a;
    XGetWindowAttributes(d, game_window(), &a);
    w = std::min(w, a.width - x);
    h = std::min(h, a.height - y);
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return false;
    XImage *want = XGetImage(d, pixmap, 0, 0, w, h, AllPlanes, ZPixmap);
    XImage *have = XGetImage(d, game_window(), x, y, w, h, AllPlanes, ZPixmap);
    bool same = want && have;
    for (int row = 0; same && row < h; ++row)
      for (int col = 0; same && col < w; ++col)
        same = XGetPixel(want, col, row) == XGetPixel(have, col, row);
    if (want) XDestroyImage(want);
    if (have) XDestroyImage(have);
    return same;
  }
};

}  // namespace

TEST_F(PetTick, FromStartUpTheSickHungryPetWalksShowsItsCloudAndDiesOfHunger) {
  // The start values: hunger 5 and health 40, both low; nothing feeds it.
  SpriteModel sprites;
  int speech_calls = 0;
  int last_state = the_pet.state;
  int mood_count = 0;
  bool cloud_shown = false;
  int cloud_x = 0, cloud_y = 0;
  int death_tick = 0;
  for (int t = 1; t <= 620; ++t) {
    SCOPED_TRACE("tick " + std::to_string(t));
    const std::vector<WindowCopy> copies = tick();
    ASSERT_GE(copies.size(), 1u);
    if (t == 1) {
      // Images were loaded on this very tick; the first step turned the
      // pet down from the top edge.
      ASSERT_NE(walk2_pixmap, 0u);
      EXPECT_EQ(the_pet.y, 101);
      EXPECT_LE(std::abs(the_pet.x - 80), 1);
    }
    // A nap's start makes a speech call inside the movement step, before
    // the sprite; every 100th such call clears the bubble's place.
    std::size_t next = 0;
    if (the_pet.state == QUIBBO_NAP && last_state != QUIBBO_NAP && ++speech_calls % 100 == 5) {
      EXPECT_TRUE(copies[0].src == blank_square_pixmap);
      ++next;
    }
    last_state = the_pet.state;
    ASSERT_GT(copies.size(), next);
    ASSERT_TRUE(sprite_copy(copies[next], sprites.expected(the_pet.state)));
    ++next;

    if (the_pet.state != QUIBBO_NAP && the_pet.state != QUIBBO_DEAD) {
      ++mood_count;
      if (cloud_shown && mood_count % 10 == 0) {
        ASSERT_GT(copies.size(), next);
        EXPECT_EQ(copies[next].src, blank_pixmap);
        EXPECT_EQ(copies[next].dest_x, cloud_x);
        EXPECT_EQ(copies[next].dest_y, cloud_y);
        cloud_shown = false;
        ++next;
      } else if (!cloud_shown && mood_count % 10 > 5) {
        cloud_x = the_pet.x - 50;
        cloud_y = the_pet.y - 50;
        ASSERT_GT(copies.size(), next);
        EXPECT_EQ(copies[next].src, think_sick_pixmap);
        EXPECT_EQ(copies[next].dest_x, cloud_x);
        EXPECT_EQ(copies[next].dest_y, cloud_y);
        EXPECT_EQ(copies[next].width, 50u);
        cloud_shown = true;
        ++next;
      }
    }
    EXPECT_EQ(copies.size(), next);  // never a speech bubble

    if (t < 500) {
      ASSERT_GT(the_pet.hunger, 0);
    } else if (t == 500) {
      EXPECT_EQ(the_pet.hunger, 0);
    }
    if (the_pet.state == QUIBBO_DEAD && !death_tick) {
      death_tick = t;
      EXPECT_EQ(death_started, 1);
    }
  }
  // Hunger reaches 0 on the 500th tick's decay; the next step kills.
  EXPECT_EQ(death_tick, 501);
  EXPECT_EQ(the_pet.hunger, -1);
  EXPECT_TRUE(window_shows(dead_pixmap, the_pet.x, the_pet.y));
}

TEST_F(PetTick, AContentPetSpeaksOnItsHundredthCallWhileStandingAndClearsFiveCallsLater) {
  the_pet.hunger = 100;
  the_pet.health = 100;
  int speech_calls = 0;
  int shown = 0, cleared = 0;
  int bubble_x = 0, bubble_y = 0;
  int last_state = the_pet.state;
  for (int t = 1; t <= 3000; ++t) {
    SCOPED_TRACE("tick " + std::to_string(t));
    const std::vector<WindowCopy> copies = tick();
    const bool nap_start = the_pet.state == QUIBBO_NAP && last_state != QUIBBO_NAP;
    const bool content = the_pet.health >= 50 && the_pet.hunger >= 50;
    last_state = the_pet.state;
    ASSERT_TRUE(content);
    // The nap's call comes inside the movement step, before the sprite;
    // the standing pet's call after it.
    std::size_t next = 0;
    if (nap_start) {
      ++speech_calls;
      if (speech_calls % 100 == 5) {
        ASSERT_GT(copies.size(), next);
        EXPECT_EQ(copies[next].src, blank_square_pixmap);
        EXPECT_EQ(copies[next].dest_x, bubble_x);
        ++cleared;
        ++next;
      }
    }
    ASSERT_GT(copies.size(), next);
    EXPECT_EQ(copies[next].width, 64u);
    ++next;
    if (the_pet.state == QUIBBO_STOPPED) {
      ++speech_calls;
      if (speech_calls % 100 == 0) {
        bubble_x = the_pet.x - 32;
        bubble_y = the_pet.y - 32;
        ASSERT_EQ(copies.size(), next + 1);
        EXPECT_EQ(copies[next].src, bubble_pixmap);
        EXPECT_EQ(copies[next].dest_x, bubble_x);
        EXPECT_EQ(copies[next].dest_y, bubble_y);
        EXPECT_EQ(copies[next].width, 128u);
        EXPECT_TRUE(window_shows(bubble_pixmap, bubble_x, bubble_y, 128, 32));
        ++shown;
        ++next;
      } else if (speech_calls % 100 == 5) {
        ASSERT_EQ(copies.size(), next + 1);
        EXPECT_EQ(copies[next].src, blank_square_pixmap);
        EXPECT_EQ(copies[next].dest_x, bubble_x);
        EXPECT_EQ(copies[next].dest_y, bubble_y);
        ++cleared;
        ++next;
      }
    }
    EXPECT_EQ(copies.size(), next);  // no cloud for a content pet
  }
  EXPECT_GE(shown, 5);
  EXPECT_GE(cleared, shown);
}

TEST_F(PetTick, APetDeadAtStartUpStartsItsDeathOnTheFirstTick) {
  the_pet.hunger = 0;
  const std::vector<WindowCopy> copies = tick();
  EXPECT_EQ(the_pet.state, QUIBBO_DEAD);
  EXPECT_EQ(death_started, 1);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(sprite_copy(copies[0], dead_pixmap));
  EXPECT_EQ(the_pet.x, 80);  // death stops the step before it moves
  EXPECT_EQ(the_pet.y, 100);
}

TEST_F(PetTick, TheTimerChainRunsEvery350MsAndEndsInPlay) {
  std::vector<std::size_t> sprite_ticks;
  {
    CopyRecorder recorder;
    pet_tick_arm(&the_pet, 350);
    run_for(200);
    EXPECT_TRUE(recorder.copies.empty());  // not yet due
    run_for(2000);
    int sprites = 0;
    for (const WindowCopy &c : recorder.copies) sprites += c.width == 64;
    // Ten a second would be the splash's pace; a loaded machine may be slow.
    EXPECT_GE(sprites, 1);
    EXPECT_LE(sprites, 7);
  }
  the_pet.state = QUIBBO_PLAY;
  const int x = the_pet.x, y = the_pet.y, travelled = the_pet.travelled;
  {
    CopyRecorder recorder;
    run_for(1200);  // the pending tick finds the pet playing and stops
    EXPECT_TRUE(recorder.copies.empty());
    EXPECT_EQ(the_pet.x, x);
    EXPECT_EQ(the_pet.y, y);
    EXPECT_EQ(the_pet.travelled, travelled);
  }
  the_pet.state = QUIBBO_STOPPED;
  {
    CopyRecorder recorder;
    run_for(1000);
    EXPECT_TRUE(recorder.copies.empty());  // no tick armed any more
    pet_tick_arm(&the_pet, 350);           // as the game's end does
    run_for(1500);
    EXPECT_FALSE(recorder.copies.empty());
  }
}

TEST_F(PetTick, ArmingAgainReplacesThePendingTickSoOneChainRuns) {
  CopyRecorder recorder;
  for (int i = 0; i < 5; ++i) pet_tick_arm(&the_pet, 350);
  run_for(1900);
  int sprites = 0;
  for (const WindowCopy &c : recorder.copies) sprites += c.width == 64;
  EXPECT_GE(sprites, 1);
  EXPECT_LE(sprites, 6);  // five chains would draw five a period
}
