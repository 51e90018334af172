// Prints the CPU time of one invaders game tick, played in-process on a
// private Xvfb with the rocket kept firing, and whether a tick ever waits
// for a reply from the X server.
#include "x_support.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "artwork/artwork_private.h"
#include "invaders/invaders_private.h"
#include "invaders/player_slot.h"
#include "reply_counter.h"

namespace {

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void play() {
  the_pet.state = QUIBBO_PLAY;
  invaders_start(&the_pet);
}

}  // namespace

int main() {
  pbx_test::start_in_process({"-nosplash"});
  load_artwork(the_pet.drawing_area, 0);
  Display *display = XtDisplay(the_pet.drawing_area);
  std::srand(1);
  play();

  constexpr int batches = 50;
  constexpr int ticks_per_batch = 1000;
  double cpu = 0;
  long games = 1, hits = 0;
  long replies = 0;  // during the ticks only
  for (int b = 0; b < batches; ++b) {
    long waits_before = pbx_bench::reply_waits;
    double start = cpu_seconds();
    for (int t = 0; t < ticks_per_batch; ++t) {
      if (!invaders_state.fired && !invaders_state.exploding) invaders_fire();
      int score = player::score();
      invaders_tick(&the_pet, nullptr);
      if (player::score() != score) ++hits;
      // An explosion's end is a timer of its own, not part of a tick.
      if (invaders_state.exploding && t % 7 == 0) invaders_explosion_done(&the_pet, nullptr);
      if (the_pet.state != QUIBBO_PLAY) {
        play();
        ++games;
      }
    }
    cpu += cpu_seconds() - start;
    replies += pbx_bench::reply_waits - waits_before;
    XSync(display, False);  // let the server catch up, outside the count
    pbx_test::process_pending();
  }

  // The detector itself: one XSync is one request that waits for a reply.
  long waits_before = pbx_bench::reply_waits;
  XSync(display, False);
  bool detector_works = pbx_bench::reply_waits == waits_before + 1;

  long ticks = static_cast<long>(batches) * ticks_per_batch;
  std::printf("game ticks: %ld (%ld games, %ld hits)\n", ticks, games, hits);
  std::printf("CPU time per game tick: %.2f microseconds (target under 100)\n", cpu / ticks * 1e6);
  std::printf("requests waiting for a reply during the ticks: %ld (%s)\n", replies,
              replies == 0 ? "a tick never waits for the server" : "A TICK WAITS FOR THE SERVER");
  std::printf("reply detector check (one XSync counted): %s\n", detector_works ? "ok" : "FAILED");
  return 0;
}
