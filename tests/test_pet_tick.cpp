// Whole pet ticks from start-up: what each tick draws and where, in what
// order, its draws of rand(), its timer chain, and the window's own pixels.
#include "x_support.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "artwork/artwork_private.h"
#include "pet/pet_private.h"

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

// A copy as text, so that a whole tick's list compares with a readable diff.
std::string describe(const WindowCopy &c) {
  struct Named {
    const Pixmap *pixmap;
    const char *name;
  };
  const Named names[] = {
      {&walk1_pixmap, "walk1"},
      {&walk2_pixmap, "walk2"},
      {&enlightened_walk1_pixmap, "e-walk1"},
      {&enlightened_walk2_pixmap, "e-walk2"},
      {&sit_pixmap, "sit"},
      {&enlightened_sit_pixmap, "e-sit"},
      {&sleep_pixmap, "sleep"},
      {&enlightened_sleep_pixmap, "e-sleep"},
      {&dead_pixmap, "dead"},
      {&icon_quit_pixmap, "quit"},
      {&icon_feed_pixmap, "feed"},
      {&icon_medicine_pixmap, "medicine"},
      {&icon_play_pixmap, "play"},
      {&icon_clean_pixmap, "clean"},
      {&think_sick_pixmap, "sick"},
      {&think_hungry_pixmap, "hungry"},
      {&think_bored_pixmap, "bored"},
      {&blank_pixmap, "blank"},
      {&mess_pixmap, "mess"},
      {&blank_square_pixmap, "blank-square"},
      {&bubble_pixmap, "bubble"},
      {&heaven_pixmap, "heaven"},
      {&splash1_pixmap, "splash1"},
      {&splash2_pixmap, "splash2"},
      {&splash_blank_pixmap, "splash-blank"},
  };
  std::string name = "pixmap " + std::to_string(c.src);
  for (const Named &n : names)
    if (c.src && *n.pixmap == c.src) name = n.name;
  char text[160];
  std::snprintf(text, sizeof text, "%s (%d,%d) %ux%u -> (%d,%d)", name.c_str(), c.src_x, c.src_y,
                c.width, c.height, c.dest_x, c.dest_y);
  return text;
}

std::vector<std::string> describe(const std::vector<WindowCopy> &copies) {
  std::vector<std::string> out;
  for (const WindowCopy &c : copies) out.push_back(describe(c));
  return out;
}

WindowCopy copy_of(Pixmap src, int src_x, int src_y, unsigned w, unsigned h, int x, int y) {
  return WindowCopy{src, src_x, src_y, w, h, x, y};
}

// The pet's course as an onlooker rebuilds it from the game's rules: from
// the pet record after each tick's movement step (which it takes as given)
// and the numbers rand() handed out, it says what the tick must copy, in
// order, and what the needs must be afterwards. Start from start-up.
class TickModel {
 public:
  explicit TickModel(bool splash) : splash_frame_(splash ? 0 : -1), age_(the_pet.age) {
    draws_.begin();
  }

  // Runs one tick of the game by hand and checks it against the model.
  void tick() {
    SCOPED_TRACE("tick " + std::to_string(ticks_ + 1));
    const Pet before = the_pet;
    std::vector<int> seq;
    for (int k = 0; k < 8; ++k) seq.push_back(draws_.upcoming(k));

    pet_tick_cancel();  // called here, not by its timer
    std::vector<WindowCopy> copies;
    {
      CopyRecorder recorder;
      pet_tick(&the_pet, nullptr);
      copies = recorder.copies;
    }
    ++ticks_;
    const int n = draws_.consumed();
    const Pet &after = the_pet;
    std::vector<WindowCopy> want;

    // The movement step's part: the nap's start makes one speech call.
    const bool nap_start = after.state == QUIBBO_NAP && before.state != QUIBBO_NAP;
    if (nap_start) speech_call(after, want);
    const Pixmap sprite = sprites_.expected(after.state);

    const bool decay = needs_tick_ % 100 == 0;
    int health = before.health;
    int movement_draws = n - decay;
    if (splash_frame_ < 0 || splash_done_) {
      if (after.state == QUIBBO_DEAD && !death_started_) {
        want.push_back(copy_of(heaven_pixmap, 0, 0, 100, 100, -100, 0));
        death_started_ = true;
        ++deaths;
      }
      // The mess step's one draw comes after the movement's one to three,
      // and before the speech bubble's three when one is shown.
      movement_draws -= 1;
      const bool bubble_time = after.state == QUIBBO_STOPPED && speech_tick_ % 100 == 0;
      const bool bubble_drawn = bubble_time && movement_draws > 3;
      if (bubble_drawn) movement_draws -= 3;
      const int r = seq[static_cast<std::size_t>(std::max(0, movement_draws))] % 300;
      if (before.hunger > 49 && r == 25 && !mess_) {
        mess_ = true;
        mess_y_ = after.y;
        want.push_back(copy_of(mess_pixmap, 0, 0, 32, 32, 5, mess_y_));
        ++messes;
      }
      if (mess_) {
        want.push_back(copy_of(mess_pixmap, 0, 0, 32, 32, 5, mess_y_));
        const int dx = after.x - 5, dy = after.y - mess_y_;
        const int d = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        if (d <= 40 && r > 150) {
          --health;
          ++mess_costs;
        }
      }
      want.push_back(copy_of(sprite, 0, 0, 64, 64, after.x, after.y));
      const bool content = mood_check(after, health, before.hunger, want);
      EXPECT_EQ(bubble_drawn, bubble_time && content) << "draws " << n;
      if (content && after.state == QUIBBO_STOPPED) speech_call(after, want);
    } else {
      const int f = splash_frame_++;
      if (f <= 18)
        want.push_back(copy_of(splash1_pixmap, 0, 180 - 10 * f, 180, 180, 0, 0));
      else if (f == 28)
        want.push_back(copy_of(splash2_pixmap, 0, 0, 180, 180, 0, 0));
      else if (f >= 40)
        want.push_back(copy_of(splash_blank_pixmap, 0, 0, 180, 180, 0, 0));
      splash_done_ = splash_frame_ == 41;
      EXPECT_EQ(splash_done, splash_done_ ? 1 : 0);
    }
    const std::array<Pixmap, 5> icons = {icon_quit_pixmap, icon_feed_pixmap, icon_medicine_pixmap,
                                         icon_play_pixmap, icon_clean_pixmap};
    for (int i = 0; i < 5; ++i)
      want.push_back(copy_of(icons[static_cast<std::size_t>(i)], 0, 0, icon_size, icon_size,
                             icon_bar_x + icon_size * i, icon_bar_y));

    int hunger = before.hunger;
    if (decay) {
      --hunger;
      if (seq[static_cast<std::size_t>(n - 1)] % 8 == 5) health -= 5;
    }
    ++needs_tick_;

    EXPECT_EQ(describe(copies), describe(want));
    EXPECT_GE(movement_draws, 1) << "draws " << n;
    EXPECT_LE(movement_draws, after.state == QUIBBO_DEAD ? 1 : 3) << "draws " << n;
    EXPECT_EQ(the_pet.hunger, hunger);
    EXPECT_EQ(the_pet.health, health);
    EXPECT_EQ(the_pet.age, age_);
    EXPECT_EQ(the_pet.mess, mess_ ? 1 : 0);
    EXPECT_EQ(death_started, death_started_ ? 1 : 0);
  }

  // A click on the clean icon between two ticks, through the bar's hit test.
  void click_clean() {
    std::vector<WindowCopy> want;
    if (mess_) want.push_back(copy_of(blank_square_pixmap, 0, 0, 32, 32, 5, mess_y_));
    mess_ = false;
    CopyRecorder recorder;
    icon_bar_hit(&the_pet, clean_icon.x, clean_icon.y);
    EXPECT_EQ(describe(recorder.copies), describe(want));
    EXPECT_EQ(the_pet.mess, 0);
  }

  int ticks() const { return ticks_; }
  int speech_calls() const { return speech_tick_ - 1; }
  bool cloud_shown() const { return cloud_; }

  // Tallies for the tests' stories.
  int bubbles = 0, clears = 0, clouds = 0, deaths = 0, messes = 0, mess_costs = 0;

 private:
  // Returns whether the pet is content.
  bool mood_check(const Pet &pet, int health, int hunger, std::vector<WindowCopy> &want) {
    if (pet.state == QUIBBO_NAP || pet.state == QUIBBO_DEAD) return false;
    ++mood_tick_;
    const Pixmap low =
        health <= 49 ? think_sick_pixmap : (hunger <= 49 ? think_hungry_pixmap : None);
    if (low == None) {
      if (cloud_) want.push_back(copy_of(blank_pixmap, 0, 0, 50, 50, cloud_x_, cloud_y_));
      cloud_ = false;
      return true;
    }
    if (cloud_ && mood_tick_ % 10 == 0) {
      want.push_back(copy_of(blank_pixmap, 0, 0, 50, 50, cloud_x_, cloud_y_));
      cloud_ = false;
    } else if (!cloud_ && mood_tick_ % 10 > 5) {
      cloud_x_ = pet.x - 50;
      cloud_y_ = pet.y - 50;
      want.push_back(copy_of(low, 0, 0, 50, 50, cloud_x_, cloud_y_));
      cloud_ = true;
      ++clouds;
    }
    return false;
  }

  void speech_call(const Pet &pet, std::vector<WindowCopy> &want) {
    if (speech_tick_ % 100 == 0) {
      if (pet.state != QUIBBO_NAP) {
        speech_x_ = pet.x - 32;
        speech_y_ = pet.y - 32;
        want.push_back(copy_of(bubble_pixmap, 0, 0, 128, 32, speech_x_, speech_y_));
        ++bubbles;
      }
    } else if (speech_tick_ % 100 == 5) {
      want.push_back(copy_of(blank_square_pixmap, 0, 0, 128, 32, speech_x_, speech_y_));
      ++clears;
      if (++age_tick_ == 20) {
        ++age_;
        age_tick_ = 0;
      }
    }
    ++speech_tick_;
  }

  RandCounter draws_;
  SpriteModel sprites_;
  int ticks_ = 0;
  int splash_frame_;  // -1: no splash
  bool splash_done_ = false;
  bool death_started_ = false;
  int speech_tick_ = 1, speech_x_ = 0, speech_y_ = 0;
  int mood_tick_ = 0;
  bool cloud_ = false;
  int cloud_x_ = 0, cloud_y_ = 0;
  int needs_tick_ = 1;
  bool mess_ = false;
  int mess_y_ = 0;
  int age_tick_ = 0;
  int age_;
};

class PetTickBase : public ::testing::Test {
 protected:
  // Start-up with a HOME of the test's own, so no save file is read.
  void start(std::vector<std::string> args = {"-nosplash"}) {
    setenv("HOME", home_.path().c_str(), 1);
    start_in_process(args);
    pet_tick_cancel();  // ticks are run by hand unless a test arms them
  }
  // Compares the part of the picture that falls inside the window.
  bool window_shows(Pixmap pixmap, int x, int y, int w = 64, int h = 64) {
    const Size part = window_part(x, y, w, h);
    if (x < 0 || y < 0 || part.w <= 0 || part.h <= 0) return false;
    const std::vector<unsigned long> have = read_pixels(game_window(), x, y, part.w, part.h);
    return !have.empty() && have == read_pixels(pixmap, 0, 0, part.w, part.h);
  }

  // Every pixel of the rectangle (clipped to the window) is the background.
  bool window_blank(int x, int y, int w, int h) {
    const Size part = window_part(x, y, w, h);
    const std::vector<unsigned long> have = read_pixels(game_window(), x, y, part.w, part.h);
    const unsigned long bg = background_pixel();
    return !have.empty() &&
           std::all_of(have.begin(), have.end(), [bg](unsigned long p) { return p == bg; });
  }

  bool icon_bar_shows() {
    const std::array<Pixmap, 5> icons = {icon_quit_pixmap, icon_feed_pixmap, icon_medicine_pixmap,
                                         icon_play_pixmap, icon_clean_pixmap};
    for (int i = 0; i < 5; ++i)
      if (!window_shows(icons[static_cast<std::size_t>(i)], icon_bar_x + icon_size * i, icon_bar_y,
                        icon_size, icon_size))
        return false;
    return true;
  }

  TempDir home_;
};

class PetTick : public PetTickBase {
 protected:
  void SetUp() override { start(); }
};

class PetTickWithSplash : public PetTickBase {
 protected:
  void SetUp() override { start({}); }
};

}  // namespace

TEST_F(PetTick, FromStartUpTheSickHungryPetWalksShowsItsCloudAndDiesOfHunger) {
  // The start values: hunger 5 and health 40, both low; nothing feeds it.
  TickModel model(false);
  int death_tick = 0;
  for (int t = 1; t <= 620; ++t) {
    SCOPED_TRACE("tick " + std::to_string(t));
    model.tick();
    if (HasFailure()) return;  // the model has lost the game's course
    if (t == 1) {
      // Images were loaded on this very tick; the first step turned the
      // pet down from the top edge.
      ASSERT_NE(walk2_pixmap, 0u);
      EXPECT_EQ(the_pet.y, 101);
      EXPECT_LE(std::abs(the_pet.x - 80), 1);
      EXPECT_TRUE(icon_bar_shows());
    }
    if (t < 500) {
      ASSERT_GT(the_pet.hunger, 0);
    } else if (t == 500) {
      EXPECT_EQ(the_pet.hunger, 0);
    }
    if (the_pet.state == QUIBBO_DEAD && !death_tick) death_tick = t;
  }
  // Hunger reaches 0 on the 500th tick's decay; the next step kills.
  EXPECT_EQ(death_tick, 501);
  EXPECT_EQ(model.deaths, 1);
  EXPECT_EQ(the_pet.hunger, -1);
  EXPECT_GT(model.clouds, 10);
  EXPECT_EQ(model.bubbles, 0);  // never content, so never a saying
  EXPECT_EQ(model.messes, 0);   // too hungry to leave one
  EXPECT_TRUE(window_shows(dead_pixmap, the_pet.x, the_pet.y));
  EXPECT_TRUE(icon_bar_shows());
}

TEST_F(PetTick, AContentPetSpeaksOnItsHundredthCallWhileStandingAndClearsFiveCallsLater) {
  the_pet.hunger = 100;
  the_pet.health = 100;
  TickModel model(false);
  int shown = 0;
  for (int t = 1; t <= 3000; ++t) {
    SCOPED_TRACE("tick " + std::to_string(t));
    model.tick();
    if (HasFailure()) return;
    ASSERT_GE(the_pet.health, 50);
    ASSERT_GE(the_pet.hunger, 50);
    if (model.bubbles > shown) {
      shown = model.bubbles;
      EXPECT_TRUE(window_shows(bubble_pixmap, the_pet.x - 32, the_pet.y - 32, 128, 32));
    }
    // A carer cleans up at once: a pet that stays near its mess falls ill.
    if (the_pet.mess) {
      model.click_clean();
      EXPECT_TRUE(window_blank(5, the_pet.y, 32, 32) || the_pet.x < 5 + 32);
    }
  }
  EXPECT_GE(model.bubbles, 5);
  EXPECT_GE(model.clears, model.bubbles);
  EXPECT_EQ(model.clouds, 0);
  // A well-fed pet leaves a mess now and then.
  EXPECT_GE(model.messes, 1);
}

TEST_F(PetTick, APetDeadAtStartUpStartsItsDeathOnTheFirstTick) {
  the_pet.hunger = 0;
  TickModel model(false);
  model.tick();
  EXPECT_EQ(the_pet.state, QUIBBO_DEAD);
  EXPECT_EQ(model.deaths, 1);
  EXPECT_EQ(the_pet.x, 80);  // death stops the step before it moves
  EXPECT_EQ(the_pet.y, 100);
  // Later ticks draw the dead pet but start no second sequence.
  for (int t = 2; t <= 5 && !HasFailure(); ++t) model.tick();
  EXPECT_EQ(model.deaths, 1);
}

TEST_F(PetTickWithSplash, TheSplashPlaysFortyOneFramesBeforeThePetIsDrawn) {
  TickModel model(true);
  for (int t = 1; t <= 60; ++t) {
    SCOPED_TRACE("tick " + std::to_string(t));
    model.tick();
    if (HasFailure()) return;
    switch (t) {
      case 1:  // frame 0: background only, and the bar from the first tick
        EXPECT_TRUE(window_blank(0, 0, 180, 180));
        EXPECT_TRUE(icon_bar_shows());
        break;
      case 19: EXPECT_TRUE(window_shows(splash1_pixmap, 0, 0, 180, 180)); break;
      case 29: EXPECT_TRUE(window_shows(splash2_pixmap, 0, 0, 180, 180)); break;
      case 41: EXPECT_TRUE(window_shows(splash_blank_pixmap, 0, 0, 180, 180)); break;
      default: break;
    }
  }
  EXPECT_EQ(model.messes, 0);
  EXPECT_TRUE(icon_bar_shows());
}
namespace {

using Clock = std::chrono::steady_clock;

long ms_since(Clock::time_point from) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
}

int sprites_in(const std::vector<WindowCopy> &copies, std::size_t from = 0) {
  int sprites = 0;
  for (std::size_t i = from; i < copies.size(); ++i) sprites += copies[i].width == 64;
  return sprites;
}

// Runs the loop for at least `ms` and until a sprite is drawn; the time it
// took. One chain draws no more than a sprite a period in that time.
long run_to_a_sprite(const CopyRecorder &recorder, long ms, std::size_t from = 0) {
  const auto start = Clock::now();
  EXPECT_TRUE(run_until([&] { return ms_since(start) >= ms && sprites_in(recorder.copies, from); }))
      << "no pet tick came";
  return ms_since(start);
}

void nothing(XtPointer fired, XtIntervalId *) { *static_cast<bool *>(fired) = true; }

// Runs the loop until a timer armed now for `ms` has fired: every timer
// already due by then has fired too.
void run_past(unsigned long ms) {
  bool fired = false;
  XtAppAddTimeOut(the_pet.app, ms, nothing, &fired);
  EXPECT_TRUE(run_until([&] { return fired; }));
}

}  // namespace

TEST_F(PetTick, TheTimerChainRunsEvery350MsAndEndsInPlay) {
  {
    CopyRecorder recorder;
    const auto armed = Clock::now();
    pet_tick_arm(&the_pet, 350);
    run_for(200);
    EXPECT_TRUE(recorder.copies.empty());  // not yet due
    run_to_a_sprite(recorder, 2000);
    // Ten a second would be the splash's pace; a loaded machine may be slow.
    EXPECT_LE(sprites_in(recorder.copies), ms_since(armed) / 350 + 1);
  }
  the_pet.state = QUIBBO_PLAY;
  const int x = the_pet.x, y = the_pet.y, travelled = the_pet.travelled;
  {
    CopyRecorder recorder;
    run_past(351);  // the pending tick finds the pet playing and stops
    run_for(850);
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
    run_to_a_sprite(recorder, 0);
  }
}

TEST_F(PetTick, ArmingAgainReplacesThePendingTickSoOneChainRuns) {
  CopyRecorder recorder;
  for (int i = 0; i < 5; ++i) pet_tick_arm(&the_pet, 350);
  const long ms = run_to_a_sprite(recorder, 1900);
  EXPECT_LE(sprites_in(recorder.copies), ms / 350 + 1);  // five chains would draw five a period
}

TEST_F(PetTick, ADirectTickWhileOneIsPendingStartsNoSecondChain) {
  CopyRecorder recorder;
  pet_tick_arm(&the_pet, 350);
  for (int i = 0; i < 5; ++i) pet_tick(&the_pet, nullptr);
  const std::size_t direct = recorder.copies.size();
  const long ms = run_to_a_sprite(recorder, 1900, direct);
  EXPECT_LE(sprites_in(recorder.copies, direct),
            ms / 350 + 1);  // five chains would draw five a period
}
