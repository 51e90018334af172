// The game's clocks on the toolkit's own timers, from its own start-up and
// main loop: the splash frames, the death sequence's slide and caption steps,
// the pet tick, the two explosions' ends and the pet's return after a game,
// each timed by the copies it makes to the window.
#include "test_invaders_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "artwork/artwork_private.h"
#include "invaders/invaders_private.h"
#include "invaders/player_slot.h"
#include "pet/pet_private.h"

using namespace pbx_test;

namespace {

using Clock = std::chrono::steady_clock;

struct StampedCopy {
  WindowCopy copy;
  Clock::time_point at;
};

std::vector<StampedCopy> stamped;
void stamp(const WindowCopy &copy) { stamped.push_back({copy, Clock::now()}); }

// Every copy to the window from now on is stamped with its time.
void start_stamping() {
  stamped.clear();
  stamped.reserve(4096);
  copy_observer = stamp;
}

double ms_between(Clock::time_point a, Clock::time_point b) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(b - a).count()) /
         1000.0;
}

// Xt reckons its timers on the wall clock, which NTP may slew by up to
// 0.05 % against the steady clock: 0.175 ms in 350 ms.
constexpr double slew_ms = 0.25;
// What a gap may exceed its period by on average: the wake-up and the
// callback itself, since each step re-arms at its end.
constexpr double late_ms = 5;

// Never before `period_ms`, and no more than late_ms after it on average.
void expect_on_time(const char *name, const std::vector<double> &gaps_ms, double period_ms) {
  double shortest_ms = 1e9, sum_ms = 0;
  std::string gaps;
  for (double gap : gaps_ms) {
    shortest_ms = std::min(shortest_ms, gap);
    sum_ms += gap;
    gaps += ' ';
    gaps += std::to_string(gap);
  }
  const double mean_ms = gaps_ms.empty() ? 0 : sum_ms / static_cast<double>(gaps_ms.size());
  std::printf("%s: shortest %.3f ms, mean %.3f ms\n", name, shortest_ms, mean_ms);
  EXPECT_GE(shortest_ms, period_ms - slew_ms) << "gaps (ms):" << gaps;
  EXPECT_LE(mean_ms, period_ms + late_ms) << "gaps (ms):" << gaps;
}

bool is_pet_sprite(const WindowCopy &c) {
  if (c.width != pet_sprite_size || c.height != pet_sprite_size) return false;
  for (Pixmap sprite :
       {walk1_pixmap, walk2_pixmap, sit_pixmap, sleep_pixmap, dead_pixmap, enlightened_walk1_pixmap,
        enlightened_walk2_pixmap, enlightened_sit_pixmap, enlightened_sleep_pixmap})
    if (c.src == sprite) return true;
  return false;
}

bool is_heaven_slide(const WindowCopy &c) { return c.src == heaven_pixmap && c.src_x == 0; }
bool is_caption(const WindowCopy &c) { return c.src == bubble_pixmap && c.dest_x == 0; }
bool is_heaven_wipe(const WindowCopy &c) { return c.src == heaven_pixmap && c.src_x == 64; }

// The times of the clock's steps among the copies so far.
using Steps = std::vector<Clock::time_point> (*)(const std::vector<StampedCopy> &);

// Every tick draws the icon bar, quit icon first, whether or not its splash
// frame holds a picture; the splash has ended once the pet is drawn.
std::vector<Clock::time_point> splash_frames(const std::vector<StampedCopy> &copies) {
  std::vector<Clock::time_point> times;
  for (const StampedCopy &s : copies) {
    if (is_pet_sprite(s.copy)) break;
    if (s.copy.src == icon_quit_pixmap) times.push_back(s.at);
  }
  return times;
}

// The times of `step`'s copies up to the first copy for which `last` holds,
// which counts too: the last step arms what comes after it.
std::vector<Clock::time_point> steps_then(const std::vector<StampedCopy> &copies,
                                          bool (*step)(const WindowCopy &),
                                          bool (*last)(const WindowCopy &)) {
  std::vector<Clock::time_point> times;
  for (const StampedCopy &s : copies) {
    if (step(s.copy)) times.push_back(s.at);
    if (last(s.copy)) {
      times.push_back(s.at);
      break;
    }
  }
  return times;
}

// The slides, then the first caption that the last slide arms.
std::vector<Clock::time_point> death_slides(const std::vector<StampedCopy> &copies) {
  return steps_then(copies, is_heaven_slide, is_caption);
}

// The captions, then the wipe that the last caption arms.
std::vector<Clock::time_point> death_captions(const std::vector<StampedCopy> &copies) {
  return steps_then(copies, is_caption, is_heaven_wipe);
}

std::vector<Clock::time_point> pet_ticks(const std::vector<StampedCopy> &copies) {
  std::vector<Clock::time_point> times;
  for (const StampedCopy &s : copies)
    if (is_pet_sprite(s.copy)) times.push_back(s.at);
  return times;
}

// A pet dead at start-up: its first tick starts the death sequence.
constexpr char dead_pet_save[] = "0#0#40###########";

struct ClockCase {
  const char *name;
  std::vector<std::string> args;
  const char *save;  // the save file's content; null: none
  Steps steps;
  double period_ms;
  std::size_t gaps;
};

const ClockCase clock_cases[] = {
    {"SplashFrames", {}, nullptr, splash_frames, 100, 40},
    {"DeathSlide", {"-nosplash"}, dead_pet_save, death_slides, 150, 10},
    {"DeathCaption", {"-nosplash"}, dead_pet_save, death_captions, 300, 10},
    {"PetTick", {"-nosplash"}, nullptr, pet_ticks, 350, 18},
};

void PrintTo(const ClockCase &c, std::ostream *os) { *os << c.name; }

class Period : public ::testing::TestWithParam<ClockCase> {
 protected:
  void SetUp() override {
    setenv("HOME", home_.path().c_str(), 1);
    if (GetParam().save) write_file(home_.file(".quibbo"), GetParam().save);
    start_in_process(GetParam().args);
    start_stamping();
  }
  void TearDown() override { copy_observer = nullptr; }
  TempDir home_;
};

TEST_P(Period, NeverEarlyAndNotLateOnAverage) {
  const ClockCase &clock = GetParam();
  std::vector<Clock::time_point> times;
  // XtAppMainLoop's own body, with an end.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (times.size() <= clock.gaps && Clock::now() < deadline) {
    XtAppProcessEvent(the_pet.app, XtIMAll);
    times = clock.steps(stamped);
  }
  ASSERT_EQ(times.size(), clock.gaps + 1);

  std::vector<double> gaps;
  for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(ms_between(times[i - 1], times[i]));
  expect_on_time(clock.name, gaps, clock.period_ms);
}

INSTANTIATE_TEST_SUITE_P(Clocks, Period, ::testing::ValuesIn(clock_cases),
                         [](const ::testing::TestParamInfo<ClockCase> &info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// One-shot delays in a game: from the copy that arms a timer to the copy that
// its callback makes, while a driver steers the game into the next one.

namespace game = invaders_test;

// The copy that starts a delay, and whether a later copy ends it.
struct DelayEnds {
  bool (*starts)(const WindowCopy &c);
  bool (*ends)(const WindowCopy &start, const WindowCopy &c);
};

bool is_explosion(const WindowCopy &c) { return game::is(c, game::explosion, c.dest_x, c.dest_y); }
bool is_field_blank(const WindowCopy &c) { return game::is(c, game::field_blank, 0, 0); }

// A hit's explosion, blanked where it was drawn.
constexpr DelayEnds invader_explosion = {
    is_explosion, [](const WindowCopy &start, const WindowCopy &c) {
      return game::is(c, game::explosion_blank, start.dest_x, start.dest_y);
    }};
// A lost life's explosion at the ship, blanked by the ship's eraser there.
constexpr DelayEnds ship_explosion = {
    is_explosion, [](const WindowCopy &start, const WindowCopy &c) {
      return game::is(c, game::ship_blank, start.dest_x, start.dest_y);
    }};
// The stop blanks the field; the pet's first tick after it draws the pet.
// The start blanks it too, and the stop's blank that follows takes its place.
constexpr DelayEnds pet_return = {
    is_field_blank, [](const WindowCopy &, const WindowCopy &c) { return is_pet_sprite(c); }};

struct Delays {
  std::vector<double> gaps_ms;
  bool open = false;  // a delay has started and not ended yet
};

// Every delay among the copies so far: from the latest start before an end
// to that end.
Delays delays(const std::vector<StampedCopy> &copies, const DelayEnds &ends) {
  Delays found;
  const StampedCopy *start = nullptr;
  for (const StampedCopy &s : copies) {
    if (start && ends.ends(start->copy, s.copy)) {
      found.gaps_ms.push_back(ms_between(start->at, s.at));
      start = nullptr;
    } else if (ends.starts(s.copy)) {
      start = &s;
    }
  }
  found.open = start != nullptr;
  return found;
}

// Drivers, called after every event; `open` while a delay runs.

// Once the rocket is back, fires it into the one invader left, which it hits
// on the next tick.
void hit_again(bool) {
  if (invaders_state.exploding || invaders_state.fired) return;
  game::GameTest::only_invader(0, 40, 60);
  game::GameTest::fire_rocket_at(50, 80);
}

// Entry 0 at the end of its fourth drop, once the last blast is blanked; the
// lives are topped up so that the game goes on.
void lose_life_again(bool open) {
  if (open) return;
  player::lives() = 3;
  game::GameTest::set_up_fatal_drop();
}

// Two game ticks, then Q; a new game once the pet is back.
void play_then_q(bool open) {
  if (the_pet.state == QUIBBO_PLAY) {
    if (invader_slots[0].x >= 8) game::GameTest::send_key(key_q);
  } else if (!open) {
    game::GameTest::play();
  }
}

// The last life lost on the next game tick; a new game once the pet is back.
void play_then_lose(bool open) {
  if (the_pet.state == QUIBBO_PLAY) {
    player::lives() = 1;
    game::GameTest::set_up_fatal_drop();
  } else if (!open) {
    game::GameTest::play();
  }
}

struct DelayCase {
  const char *name;
  DelayEnds ends;
  void (*drive)(bool open);
  double delay_ms;
  std::size_t count;
};

const DelayCase delay_cases[] = {
    {"InvaderExplosion", invader_explosion, hit_again, 400, 20},
    {"ShipExplosion", ship_explosion, lose_life_again, 400, 20},
    {"PetAfterQ", pet_return, play_then_q, 350, 20},
    {"PetAfterLastLife", pet_return, play_then_lose, 350, 20},
};

void PrintTo(const DelayCase &c, std::ostream *os) { *os << c.name; }

// A game under way from the toolkit's own start-up, the pictures loaded.
class Delay : public game::GameTest, public ::testing::WithParamInterface<DelayCase> {
 protected:
  void SetUp() override {
    setenv("HOME", home_.path().c_str(), 1);
    GameTest::SetUp();
    start_stamping();
  }
  void TearDown() override { copy_observer = nullptr; }
  TempDir home_;
};

TEST_P(Delay, NeverEarlyAndNotLateOnAverage) {
  const DelayCase &delay = GetParam();
  Delays found;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (found.gaps_ms.size() < delay.count && Clock::now() < deadline) {
    delay.drive(found.open);
    XtAppProcessEvent(the_pet.app, XtIMAll);
    found = delays(stamped, delay.ends);
  }
  ASSERT_EQ(found.gaps_ms.size(), delay.count);
  expect_on_time(delay.name, found.gaps_ms, delay.delay_ms);
}

INSTANTIATE_TEST_SUITE_P(Clocks, Delay, ::testing::ValuesIn(delay_cases),
                         [](const ::testing::TestParamInfo<DelayCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
