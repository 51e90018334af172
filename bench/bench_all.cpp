// The whole-program figures: the loading pass, the X requests of a pet tick
// and of a game tick (and how many wait for a reply), their CPU time, the
// time from start to the first drawn pet with -nosplash, and the resident
// memory of the real binary after a minute. bench/run.sh runs it after the
// other benchmarks.
#include "x_support.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "artwork/artwork_private.h"
#include "invaders/invaders_private.h"
#include "pet/pet_private.h"
#include "reply_counter.h"

using namespace pbx_test;
using pbx_bench::reply_waits;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double thread_cpu_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct TickFigures {
  int ticks = 0;
  double cpu_us = 0, worst_us = 0, flush_us = 0;
  unsigned long requests = 0;
  long replies = 0;
};

// One tick: its CPU time, then that of the flush which the main loop does
// before it sleeps again (one write to the server), its requests and its
// reply waits.
template <typename Tick>
void measure(TickFigures &f, Display *d, Tick tick) {
  unsigned long first_request = NextRequest(d);
  long first_waits = reply_waits;
  double before = thread_cpu_us();
  tick();
  double ticked = thread_cpu_us();
  XFlush(d);
  f.flush_us += thread_cpu_us() - ticked;
  f.ticks++;
  f.cpu_us += ticked - before;
  f.worst_us = std::max(f.worst_us, ticked - before);
  f.requests += NextRequest(d) - first_request;
  f.replies += reply_waits - first_waits;
}

void report(const char *name, const TickFigures &f) {
  if (f.ticks == 0) {
    std::printf("%s: no tick measured\n", name);
    return;
  }
  std::printf(
      "%s, %d ticks: CPU %.1f us a tick (worst %.1f; the flush after it %.1f more),"
      " %.1f X requests a tick, %ld of them waiting for a reply\n",
      name, f.ticks, f.cpu_us / f.ticks, f.worst_us, f.flush_us / f.ticks,
      static_cast<double>(f.requests) / f.ticks, f.replies);
}

void in_process_figures() {
  start_in_process({}, "1024x768x24", 75);  // the splash on: all 29 images
  Display *d = XtDisplay(the_pet.drawing_area);
  pet_tick_cancel();

  long waits = reply_waits;
  auto start = Clock::now();
  load_artwork(the_pet.drawing_area, 1);
  XSync(d, False);
  std::printf("loading pass, 29 images at depth 24: %.1f ms (%ld round trips)\n", ms_since(start),
              reply_waits - waits);

  // The pet: ticks after the splash, as the game runs for hours.
  the_pet.splash = 0;
  for (int i = 0; i < 20; ++i) pet_tick(&the_pet, nullptr);  // one-shot set-ups
  XSync(d, False);
  TickFigures pet;
  for (int i = 0; i < 2000; ++i) {
    if (the_pet.state == QUIBBO_DEAD) the_pet.hunger = the_pet.health = 60;
    measure(pet, d, [] { pet_tick(&the_pet, nullptr); });
    if (i % 100 == 99) XSync(d, False);  // as the loop's reading keeps up
  }
  pet_tick_cancel();
  report("pet tick", pet);

  // The mini-game, firing now and then so that hits and explosions happen.
  the_pet.state = QUIBBO_STOPPED;
  icon_bar_action(ICON_PLAY, &the_pet);
  XSync(d, False);
  TickFigures game;
  for (int i = 0; i < 1000 && the_pet.state == QUIBBO_PLAY; ++i) {
    if (i % 7 == 0) invaders_fire();
    if (i % 3 == 0) invaders_ship_right();
    measure(game, d, [] { invaders_tick(&the_pet, nullptr); });
    if (i % 100 == 99) XSync(d, False);
  }
  report("game tick", game);
}

// The most common pixel of an image: the drawing area's background.
unsigned long common_pixel(XImage *image) {
  std::vector<std::pair<unsigned long, int>> counts;
  for (int y = 0; y < image->height; y += 3)
    for (int x = 0; x < image->width; x += 3) {
      unsigned long p = XGetPixel(image, x, y);
      auto it = std::find_if(counts.begin(), counts.end(), [p](auto &c) { return c.first == p; });
      if (it == counts.end())
        counts.push_back({p, 1});
      else
        it->second++;
    }
  return std::max_element(counts.begin(), counts.end(),
                          [](auto &a, auto &b) { return a.second < b.second; })
      ->first;
}

void whole_program_figures() {
  Xvfb server({}, "1024x768x24", 75);
  auto start = Clock::now();
  GameProcess game({.args = {"-nosplash"}, .display = server.display_name()});
  if (!game.wait_for_window(20000)) {
    std::printf("the game's window did not appear\n");
    return;
  }
  double window_ms = ms_since(start);
  XImage *first = game.grab();
  unsigned long background = common_pixel(first);
  XDestroyImage(first);
  // The pet starts at (80, 100) and moves a pixel a tick.
  double first_pet_ms = -1;
  while (ms_since(start) < 20000 && first_pet_ms < 0)
    if (game.pixels_unlike(background, 70, 90, 80, 84) > 0) first_pet_ms = ms_since(start);
  std::printf(
      "start to first drawn pet with -nosplash: %.0f ms (window mapped after %.0f ms,"
      " first tick due 350 ms after that)\n",
      first_pet_ms, window_ms);
  long early_kb = 0;
  while (ms_since(start) < 60000 && game.running()) {
    sleep_ms(200);
    if (early_kb == 0 && ms_since(start) >= 10000) early_kb = resident_kb(game.pid());
  }
  std::printf("resident memory of the game: %ld kB after 10 s, %ld kB after a minute\n", early_kb,
              resident_kb(game.pid()));
  game.close_window();
  game.wait_exit();
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  in_process_figures();
  whole_program_figures();
  return 0;
}
