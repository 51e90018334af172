// The game's clocks on the toolkit's own timers, from its own start-up and
// main loop: the splash frames, the death sequence's slide and caption steps,
// and the pet tick, each timed by the copies it makes to the window.
#include "x_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "artwork/artwork_private.h"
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

double ms_between(Clock::time_point a, Clock::time_point b) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(b - a).count()) /
         1000.0;
}

struct GapStats {
  double shortest_ms = 0, mean_ms = 0;
};

GapStats gap_stats(const std::vector<Clock::time_point> &times) {
  GapStats stats{.shortest_ms = 1e9};
  for (std::size_t i = 1; i < times.size(); ++i)
    stats.shortest_ms = std::min(stats.shortest_ms, ms_between(times[i - 1], times[i]));
  if (times.size() > 1)
    stats.mean_ms = ms_between(times.front(), times.back()) / static_cast<double>(times.size() - 1);
  return stats;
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

// Xt reckons its timers on the wall clock, which NTP may slew by up to
// 0.05 % against the steady clock: 0.175 ms in 350 ms.
constexpr double slew_ms = 0.25;
// What a gap may exceed its period by on average: the wake-up and the
// callback itself, since each step re-arms at its end.
constexpr double late_ms = 5;

class Period : public ::testing::TestWithParam<ClockCase> {
 protected:
  void SetUp() override {
    setenv("HOME", home_.path().c_str(), 1);
    if (GetParam().save) write_file(home_.file(".quibbo"), GetParam().save);
    start_in_process(GetParam().args);
    stamped.clear();
    stamped.reserve(4096);
    copy_observer = stamp;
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

  const GapStats stats = gap_stats(times);
  std::string gaps;
  for (std::size_t i = 1; i < times.size(); ++i) {
    gaps += ' ';
    gaps += std::to_string(ms_between(times[i - 1], times[i]));
  }
  std::printf("%s: shortest %.3f ms, mean %.3f ms\n", clock.name, stats.shortest_ms, stats.mean_ms);
  EXPECT_GE(stats.shortest_ms, clock.period_ms - slew_ms) << "gaps (ms):" << gaps;
  EXPECT_LE(stats.mean_ms, clock.period_ms + late_ms) << "gaps (ms):" << gaps;
}

INSTANTIATE_TEST_SUITE_P(Clocks, Period, ::testing::ValuesIn(clock_cases),
                         [](const ::testing::TestParamInfo<ClockCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
