// The game's clocks on the toolkit's own timers, from its own start-up and
// main loop: the splash frames, the death sequence's slide and caption steps,
// the pet tick, the game tick at its first and its fastest period, the two
// explosions' ends and the pet's return after a game, each timed by the
// copies it makes to the window against timers beside it.
#include "test_invaders_fixture.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <sys/time.h>

#include "artwork/artwork_private.h"
#include "invaders/invaders_private.h"
#include "invaders/player_slot.h"
#include "pet/pet_private.h"

using namespace pbx_test;

namespace {

using Clock = std::chrono::steady_clock;

// The references: timers that do nothing, armed at the copy that starts each
// step or delay. The first is for the time the game's own timer should take,
// due a hair before the game's, so that one wake-up serves both and load
// makes both late alike; the rungs of a ladder follow it, 1 to ladder_ms ms
// later. Xt runs its timers in the order they fall due, however late it
// wakes, so the rungs that run before the game's step bound how late the
// game armed it to within a millisecond, even where a busy machine or the
// timer slack wakes the process late and one wake-up serves them all.
constexpr std::size_t ladder_ms = 3;
constexpr std::size_t unfired = std::numeric_limits<std::size_t>::max();

struct StampedCopy {
  WindowCopy copy;
  Clock::time_point at;
  Clock::time_point reference_at{};  // when the first reference it armed fired, if it did
  // For each reference it armed, by its ms past the first: how many copies
  // had been made when it fired.
  std::array<std::size_t, ladder_ms + 1> copies_before_rung{};
};

std::vector<StampedCopy> stamped;

bool (*arms_reference)(const WindowCopy &) = nullptr;
unsigned long reference_ms = 0;

void reference_fired(XtPointer data, XtIntervalId *) {
  const auto code = reinterpret_cast<std::uintptr_t>(data);
  StampedCopy &from = stamped[code / (ladder_ms + 1)];
  const std::size_t rung = code % (ladder_ms + 1);
  from.copies_before_rung[rung] = stamped.size();
  if (rung == 0) from.reference_at = Clock::now();
}

// Xt queues a timer ahead of one due at the same microsecond: the wall clock
// turns a microsecond before the game arms its own, so that the first
// reference fires first and the game's step cannot make it late.
void arm_references(std::size_t index) {
  StampedCopy &from = stamped[index];
  from.copies_before_rung.fill(unfired);
  for (std::size_t rung = ladder_ms + 1; rung-- > 0;)
    XtAppAddTimeOut(the_pet.app, reference_ms + rung, reference_fired,
                    reinterpret_cast<XtPointer>(index * (ladder_ms + 1) + rung));
  timeval armed{}, now{};
  gettimeofday(&armed, nullptr);
  do gettimeofday(&now, nullptr);
  while (now.tv_sec == armed.tv_sec && now.tv_usec == armed.tv_usec);
}

void stamp(const WindowCopy &copy) {
  stamped.push_back({copy, Clock::now()});
  if (arms_reference(copy)) arm_references(stamped.size() - 1);
}

// Every copy to the window from now on is stamped with its time, and each for
// which `arms` holds arms references of `ms` and more.
void start_stamping(bool (*arms)(const WindowCopy &), unsigned long ms) {
  stamped.clear();
  stamped.reserve(4096);
  arms_reference = arms;
  reference_ms = ms;
  copy_observer = stamp;
}

double ms_between(Clock::time_point a, Clock::time_point b) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(b - a).count()) /
         1000.0;
}

// From a copy that armed references to a later copy: a step to the next, or
// a delay's start to its end.
struct Span {
  std::size_t from, to;
};

// Xt reckons its timers on the wall clock, which NTP may slew by up to
// 0.05 % against the steady clock: 0.175 ms in 350 ms.
constexpr double slew_ms = 0.25;
// The game's timer must fall due less than this after the first reference on
// average: its callback up to its re-arm takes well under a millisecond even
// with the sanitizers, besides the rare preemption in between. A timer armed
// even a millisecond long has a rung run before it in every span, on a quiet
// machine or a busy one, and fails.
constexpr double own_late_ms = 1;
// Shown: the spans whose first reference came within this of its time, where
// the gap from it to the step measures the game; the ladder bounds the rest.
constexpr double reference_on_time_ms = 1;

// Never before `period_ms`, and on average less than own_late_ms later than
// the first reference armed at the span's start, under whatever load the
// machine has. A span's lateness is the gap from that reference to the step,
// held within the millisecond that the rungs run before the step allow: at
// most ladder_ms + 1, so that one long preemption cannot fail a row alone,
// while a timer later than that counts at least ladder_ms in every span.
void expect_on_time(const char *name, const std::vector<Span> &spans, double period_ms) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  auto unfired_reference = [&] {
    return std::any_of(spans.begin(), spans.end(), [](const Span &span) {
      const auto &rungs = stamped[span.from].copies_before_rung;
      return std::find(rungs.begin(), rungs.end(), unfired) != rungs.end();
    });
  };
  while (unfired_reference() && Clock::now() < deadline) XtAppProcessEvent(the_pet.app, XtIMAll);
  ASSERT_FALSE(unfired_reference()) << "a reference never fired";

  double shortest_ms = 1e9, gap_sum_ms = 0, own_sum_ms = 0, worst_ms = 0;
  std::size_t on_time = 0;
  std::string gaps;
  for (const Span &span : spans) {
    const StampedCopy &from = stamped[span.from];
    const double gap_ms = ms_between(from.at, stamped[span.to].at);
    const double reference_gap_ms = ms_between(from.at, from.reference_at);
    // A rung that fired before the step's copy fell due before the game's
    // timer did.
    std::size_t rungs_before = 0;
    for (std::size_t rung = 1; rung <= ladder_ms; ++rung)
      rungs_before += from.copies_before_rung[rung] <= span.to;
    const double own_ms = std::clamp(gap_ms - reference_gap_ms, static_cast<double>(rungs_before),
                                     static_cast<double>(rungs_before + 1));
    shortest_ms = std::min(shortest_ms, gap_ms);
    gap_sum_ms += gap_ms;
    own_sum_ms += own_ms;
    worst_ms = std::max(worst_ms, own_ms);
    on_time += reference_gap_ms < period_ms + reference_on_time_ms;
    char text[64];
    std::snprintf(text, sizeof text, " %.3f/%.3f>%zu", gap_ms, reference_gap_ms, rungs_before);
    gaps += text;
  }
  const double count = static_cast<double>(spans.size());
  const double own_ms = own_sum_ms / count;
  std::printf(
      "%s: shortest %.3f ms, mean %.3f ms; %.3f ms after the reference over %zu spans (at "
      "worst %.3f), the reference on time in %zu\n",
      name, shortest_ms, gap_sum_ms / count, own_ms, spans.size(), worst_ms, on_time);
  EXPECT_GE(shortest_ms, period_ms - slew_ms) << "game/reference (ms)>rungs before:" << gaps;
  EXPECT_LT(own_ms, own_late_ms) << "game/reference (ms)>rungs before:" << gaps;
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

// The copies that mark the clock's steps so far, by index.
using Steps = std::vector<std::size_t> (*)(const std::vector<StampedCopy> &);

bool is_quit_icon(const WindowCopy &c) { return c.src == icon_quit_pixmap; }

// Every tick draws the icon bar, quit icon first, whether or not its splash
// frame holds a picture; the splash has ended once the pet is drawn.
std::vector<std::size_t> splash_frames(const std::vector<StampedCopy> &copies) {
  std::vector<std::size_t> steps;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (is_pet_sprite(copies[i].copy)) break;
    if (is_quit_icon(copies[i].copy)) steps.push_back(i);
  }
  return steps;
}

// `step`'s copies up to the first copy for which `last` holds, which counts
// too: the last step arms what comes after it.
std::vector<std::size_t> steps_then(const std::vector<StampedCopy> &copies,
                                    bool (*step)(const WindowCopy &),
                                    bool (*last)(const WindowCopy &)) {
  std::vector<std::size_t> steps;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (step(copies[i].copy)) steps.push_back(i);
    if (last(copies[i].copy)) {
      steps.push_back(i);
      break;
    }
  }
  return steps;
}

// The slides, then the first caption that the last slide arms.
std::vector<std::size_t> death_slides(const std::vector<StampedCopy> &copies) {
  return steps_then(copies, is_heaven_slide, is_caption);
}

// The captions, then the wipe that the last caption arms.
std::vector<std::size_t> death_captions(const std::vector<StampedCopy> &copies) {
  return steps_then(copies, is_caption, is_heaven_wipe);
}

std::vector<std::size_t> pet_ticks(const std::vector<StampedCopy> &copies) {
  std::vector<std::size_t> steps;
  for (std::size_t i = 0; i < copies.size(); ++i)
    if (is_pet_sprite(copies[i].copy)) steps.push_back(i);
  return steps;
}

// A pet dead at start-up: its first tick starts the death sequence.
constexpr char dead_pet_save[] = "0#0#40###########";

namespace game = invaders_test;

// Every game tick that goes on draws the score last, just before it re-arms.
std::vector<std::size_t> game_ticks(const std::vector<StampedCopy> &copies) {
  std::vector<std::size_t> steps;
  for (std::size_t i = 0; i < copies.size(); ++i)
    if (game::is_score(copies[i].copy)) steps.push_back(i);
  return steps;
}

// What the play icon does, once the pictures are in; the game then ticks
// every 60 ms.
void play_game() {
  load_artwork(the_pet.drawing_area, 0);
  game::GameTest::play();
}

// Eight waves won, each shot down whole before a tick: 60 ms less 5 a wave
// is the fastest period, 20 ms.
void play_fastest() {
  play_game();
  for (int wave = 0; wave < 8; ++wave) {
    for (int i = 0; i < PLAYER_SLOT; ++i) invader_slots[i] = {.hit = 1};
    game::GameTest::tick();
  }
}

struct ClockCase {
  const char *name;
  std::vector<std::string> args;
  const char *save;                  // the save file's content; null: none
  void (*start)();                   // brings the clock under way after start-up; null: none
  bool (*step)(const WindowCopy &);  // a copy that each step makes, and that arms references
  Steps steps;
  double period_ms;
  std::size_t gaps;
};

// Enough gaps that a preemption in a few of them does not make the mean.
const ClockCase clock_cases[] = {
    {"SplashFrames", {}, nullptr, nullptr, is_quit_icon, splash_frames, 100, 40},
    {"DeathSlide", {"-nosplash"}, dead_pet_save, nullptr, is_heaven_slide, death_slides, 150, 10},
    {"DeathCaption", {"-nosplash"}, dead_pet_save, nullptr, is_caption, death_captions, 300, 10},
    {"PetTick", {"-nosplash"}, nullptr, nullptr, is_pet_sprite, pet_ticks, 350, 18},
    {"GameTick", {"-nosplash"}, nullptr, play_game, game::is_score, game_ticks, 60, 40},
    {"FastestGameTick", {"-nosplash"}, nullptr, play_fastest, game::is_score, game_ticks, 20, 100},
};

void PrintTo(const ClockCase &c, std::ostream *os) { *os << c.name; }

class Period : public ::testing::TestWithParam<ClockCase> {
 protected:
  void SetUp() override {
    setenv("HOME", home_.path().c_str(), 1);
    if (GetParam().save) write_file(home_.file(".quibbo"), GetParam().save);
    start_in_process(GetParam().args);
    if (GetParam().start) GetParam().start();
    start_stamping(GetParam().step, static_cast<unsigned long>(GetParam().period_ms));
  }
  void TearDown() override { copy_observer = nullptr; }
  TempDir home_;
};

TEST_P(Period, NeverEarlyAndNotLateOnAverage) {
  const ClockCase &clock = GetParam();
  std::vector<std::size_t> steps;
  // XtAppMainLoop's own body, with an end.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (steps.size() <= clock.gaps && Clock::now() < deadline) {
    XtAppProcessEvent(the_pet.app, XtIMAll);
    steps = clock.steps(stamped);
  }
  ASSERT_EQ(steps.size(), clock.gaps + 1);

  std::vector<Span> spans;
  for (std::size_t i = 1; i < steps.size(); ++i) spans.push_back({steps[i - 1], steps[i]});
  expect_on_time(clock.name, spans, clock.period_ms);
}

INSTANTIATE_TEST_SUITE_P(Clocks, Period, ::testing::ValuesIn(clock_cases),
                         [](const ::testing::TestParamInfo<ClockCase> &info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// One-shot delays in a game: from the copy that arms a timer to the copy that
// its callback makes, while a driver steers the game into the next one.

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
  std::vector<Span> spans;
  bool open = false;  // a delay has started and not ended yet
};

// Every delay among the copies so far: from the latest start before an end
// to that end.
Delays delays(const std::vector<StampedCopy> &copies, const DelayEnds &ends) {
  Delays found;
  const std::size_t none = copies.size();
  std::size_t start = none;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (start != none && ends.ends(copies[start].copy, copies[i].copy)) {
      found.spans.push_back({start, i});
      start = none;
    } else if (ends.starts(copies[i].copy)) {
      start = i;
    }
  }
  found.open = start != none;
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
    start_stamping(GetParam().ends.starts, static_cast<unsigned long>(GetParam().delay_ms));
  }
  void TearDown() override { copy_observer = nullptr; }
  TempDir home_;
};

TEST_P(Delay, NeverEarlyAndNotLateOnAverage) {
  const DelayCase &delay = GetParam();
  Delays found;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (found.spans.size() < delay.count && Clock::now() < deadline) {
    delay.drive(found.open);
    XtAppProcessEvent(the_pet.app, XtIMAll);
    found = delays(stamped, delay.ends);
  }
  ASSERT_EQ(found.spans.size(), delay.count);
  expect_on_time(delay.name, found.spans, delay.delay_ms);
}

INSTANTIATE_TEST_SUITE_P(Clocks, Delay, ::testing::ValuesIn(delay_cases),
                         [](const ::testing::TestParamInfo<DelayCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
