// Measures the pet tick on a private Xvfb: the loading pass, the CPU time of
// one tick after it, the requests a tick sends and whether any of them waits
// for a reply, and the share of one core that a running pet takes.
//
//   bench_pet_tick [ticks] [seconds of real running]
#include "x_support.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pet/pet_private.h"
#include "reply_counter.h"

namespace {

double cpu_seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double wall_seconds() { return cpu_seconds(CLOCK_MONOTONIC); }

struct TickFigures {
  double cpu_us = 0;
  unsigned long requests = 0;
  bool waited = false;  // a request of the tick waited for its reply
};

// One tick with the output buffer empty and every earlier request answered,
// as the loop leaves them before it sleeps.
TickFigures measured_tick(Display *d) {
  pet_tick_cancel();            // the tick is called here, not by its timer
  pbx_test::process_pending();  // XSync: everything so far is processed
  const unsigned long before_next = NextRequest(d);
  const long before_waits = pbx_bench::reply_waits;
  const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
  pet_tick(&the_pet, nullptr);
  const double end = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
  TickFigures f;
  f.cpu_us = (end - start) * 1e6;
  f.requests = NextRequest(d) - before_next;
  f.waited = pbx_bench::reply_waits != before_waits;
  return f;
}

// The tick on a timer of the bench's own, as the running game calls it
// after 350 ms asleep: caches and branch predictors cold.
std::vector<double> timed_ticks;

void timed_tick(XtPointer, XtIntervalId *) {
  const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
  pet_tick(&the_pet, nullptr);
  timed_ticks.push_back((cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start) * 1e6);
  pet_tick_cancel();
  if (the_pet.state != QUIBBO_PLAY) XtAppAddTimeOut(the_pet.app, 350, timed_tick, nullptr);
}

void empty_timer(XtPointer, XtIntervalId *) {
  XtAppAddTimeOut(the_pet.app, 350, empty_timer, nullptr);
}

// The share of one core the process takes over `seconds` of the toolkit's
// loop, with whatever timers are armed.
double core_share(double seconds, int *events) {
  pbx_test::process_pending();
  const double wall_start = wall_seconds();
  const double cpu_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
  while (wall_seconds() - wall_start < seconds) {
    XtAppProcessEvent(the_pet.app, XtIMAll);
    ++*events;
  }
  return (cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_start) / (wall_seconds() - wall_start);
}

}  // namespace

int main(int argc, char **argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int run_seconds = argc > 2 ? std::atoi(argv[2]) : 10;

  pbx_test::start_in_process({"-nosplash"});
  pet_tick_cancel();
  Display *d = XtDisplay(the_pet.drawing_area);

  // A well pet, so that every branch of the tick comes round: walking,
  // stops, naps, speech bubbles and their clears.
  the_pet.hunger = the_pet.health = 100;

  const double load_wall = wall_seconds();
  const TickFigures first = measured_tick(d);
  std::printf("first tick (loading pass, splash off): %.1f ms CPU, %.1f ms wall\n",
              first.cpu_us / 1000, (wall_seconds() - load_wall) * 1000);

  // The detector must see a request that does wait for its reply.
  pbx_test::process_pending();
  const long waits = pbx_bench::reply_waits;
  Window focus;
  int revert;
  XGetInputFocus(d, &focus, &revert);
  const bool detector_works = pbx_bench::reply_waits == waits + 1;

  std::vector<double> cpu;
  cpu.reserve(static_cast<std::size_t>(ticks));
  unsigned long requests = 0, most_requests = 0;
  int waiting_ticks = 0;
  for (int i = 0; i < ticks; ++i) {
    if (i % 1000 == 0) the_pet.hunger = the_pet.health = 100;
    const TickFigures f = measured_tick(d);
    cpu.push_back(f.cpu_us);
    requests += f.requests;
    most_requests = std::max(most_requests, f.requests);
    waiting_ticks += f.waited;
  }
  std::sort(cpu.begin(), cpu.end());
  double total = 0;
  for (double c : cpu) total += c;
  const auto at = [&](double q) { return cpu[static_cast<std::size_t>(q * (cpu.size() - 1))]; };
  std::printf(
      "pet tick after loading, %d ticks: mean %.2f us CPU, median %.2f, 99th %.2f, "
      "max %.2f (target: under 50 us)\n",
      ticks, total / ticks, at(0.5), at(0.99), cpu.back());
  std::printf("requests sent a tick: mean %.2f, most %lu\n", static_cast<double>(requests) / ticks,
              most_requests);
  std::printf("ticks that waited for a reply from the server: %d of %d (detector check: %s)\n",
              waiting_ticks, ticks, detector_works ? "sees a known round trip" : "BROKEN");

  // The real loop: the tick on a 350 ms timer, the events it brings,
  // nothing else; the share of one core the whole process takes, beside
  // that of a loop whose 350 ms timer does nothing, which is the toolkit's
  // and the system's own cost of waking up.
  if (run_seconds > 0) {
    int events = 0;
    the_pet.hunger = the_pet.health = 100;
    pet_tick_cancel();
    XtAppAddTimeOut(the_pet.app, 350, timed_tick, nullptr);
    const double share = core_share(run_seconds, &events);
    std::printf(
        "running pet for %d s: %.3f%% of one core (%d events and timers; target: under "
        "0.1%%)\n",
        run_seconds, 100 * share, events);
    std::sort(timed_ticks.begin(), timed_ticks.end());
    double sum = 0;
    for (double t : timed_ticks) sum += t;
    if (!timed_ticks.empty())
      std::printf(
          "  the %zu ticks themselves, woken from sleep: mean %.1f us CPU, median %.1f "
          "(%.4f%% of one core)\n",
          timed_ticks.size(), sum / static_cast<double>(timed_ticks.size()),
          timed_ticks[timed_ticks.size() / 2],
          100 * sum / static_cast<double>(timed_ticks.size()) / 350e3);

    // Stop the pet's chain: the next timed_tick finds it playing.
    the_pet.state = QUIBBO_PLAY;
    XtAppAddTimeOut(the_pet.app, 350, empty_timer, nullptr);
    int spare = 0;
    core_share(1, &spare);
    events = 0;
    const double idle = core_share(run_seconds, &events);
    std::printf("an empty 350 ms timer for %d s: %.3f%% of one core (%d events)\n", run_seconds,
                100 * idle, events);
  }
  return 0;
}
