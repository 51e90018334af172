// What the running pet costs between its ticks: the game (its own start-up
// and main loop, with -nosplash, in a child that times every drawing) and
// idle_baseline, an empty Motif program with the same 350 ms timer, side by
// side on one X server. Prints the pet's CPU time as a ratio to the
// baseline's, their wake-ups, and the pet tick's period over the same window.
//
//   bench_idle [seconds a round, 20 or more]
#include "x_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "frame/frame_private.h"

namespace {

constexpr int rounds = 3;
constexpr int warm_up_ms = 5000;
constexpr double tick_ms = pet_tick_ms;
constexpr int max_ticks = 1 << 14;
// A tick draws everything within microseconds; ticks are 350 ms apart.
constexpr double same_tick_ms = 100;

// The pet's process writes, the benchmark reads once the pet has ended.
struct TickLog {
  std::atomic<int> ticks;
  double first_ms[max_ticks];  // a tick's first drawing
  double last_ms[max_ticks];   // its last, just before it re-arms the timer
};
TickLog *tick_log = nullptr;

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void log_copy(const WindowCopy &) {
  const double now = now_ms();
  int n = tick_log->ticks.load(std::memory_order_relaxed);
  if (n == 0 || now - tick_log->last_ms[n - 1] > same_tick_ms) {
    if (n == max_ticks) return;
    tick_log->first_ms[n++] = now;
    tick_log->ticks.store(n, std::memory_order_release);
  }
  tick_log->last_ms[n - 1] = now;
}

void quiet_child() {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, 1);
}

// The game as main() runs it, with every drawing timestamped.
pid_t start_pet(const std::string &home) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  quiet_child();
  setenv("HOME", home.c_str(), 1);
  char name[] = "pebbix", nosplash[] = "-nosplash";
  char *argv[] = {name, nosplash, nullptr};
  int argc = 2;
  pebbix_start(&argc, argv);
  copy_observer = log_copy;
  XtAppMainLoop(the_pet.app);
  _exit(0);
}

pid_t start_baseline() {
  pid_t pid = fork();
  if (pid != 0) return pid;
  quiet_child();
  execl(PEBBIX_IDLE_BASELINE, "idle_baseline", static_cast<char *>(nullptr));
  _exit(127);
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// /proc/PID/schedstat: nanoseconds on a CPU, nanoseconds waiting for one,
// and the timeslices run, one for each wake-up of a process that sleeps.
struct Sched {
  double cpu_ns = -1, waited_ns = 0, slices = 0;
};

Sched schedstat(pid_t pid) {
  Sched s;
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  in >> s.cpu_ns >> s.waited_ns >> s.slices;
  if (!in) s.cpu_ns = -1;
  return s;
}

double median(const double (&values)[rounds]) {
  double sorted[rounds];
  std::copy(std::begin(values), std::end(values), sorted);
  std::sort(std::begin(sorted), std::end(sorted));
  return sorted[rounds / 2];
}

}  // namespace

int main(int argc, char **argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int round_s = argc > 1 ? std::max(20, std::atoi(argv[1])) : 20;

  void *shared =
      mmap(nullptr, sizeof(TickLog), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::printf("no shared memory for the tick log\n");
    return 1;
  }
  tick_log = new (shared) TickLog{};

  // A well pet: it walks, stops, naps and talks for the whole run.
  pbx_test::TempDir home;
  pbx_test::write_file(home.file(".quibbo"), "0#100#100###########");
  const pid_t pet = start_pet(home.path());
  const pid_t baseline = start_baseline();

  const double started = now_ms();
  while (tick_log->ticks.load(std::memory_order_acquire) == 0 && now_ms() - started < 20000)
    pbx_test::sleep_ms(20);
  if (tick_log->ticks.load() == 0 || schedstat(pet).cpu_ns < 0 || schedstat(baseline).cpu_ns < 0) {
    std::printf("the pet never ticked, or /proc/PID/schedstat is missing\n");
    stop(pet);
    stop(baseline);
    return 1;
  }
  pbx_test::sleep_ms(warm_up_ms);  // past the loading pass and the first drawings

  double ratio[rounds], pet_wakes[rounds], base_wakes[rounds];
  const double window_start = now_ms();
  for (int r = 0; r < rounds; ++r) {
    const Sched pet0 = schedstat(pet), base0 = schedstat(baseline);
    const double t0 = now_ms();
    pbx_test::sleep_ms(round_s * 1000);
    const Sched pet1 = schedstat(pet), base1 = schedstat(baseline);
    const double seconds = (now_ms() - t0) / 1e3;
    const double pet_ns = pet1.cpu_ns - pet0.cpu_ns, base_ns = base1.cpu_ns - base0.cpu_ns;
    ratio[r] = pet_ns / base_ns;
    pet_wakes[r] = (pet1.slices - pet0.slices) / seconds;
    base_wakes[r] = (base1.slices - base0.slices) / seconds;
    std::printf(
        "round %d, %.1f s: pet %.4f%% of a core, %.1f wake-ups/s; baseline %.4f%%, %.1f "
        "wake-ups/s; ratio %.2f\n",
        r + 1, seconds, pet_ns / seconds / 1e7, pet_wakes[r], base_ns / seconds / 1e7,
        base_wakes[r], ratio[r]);
  }
  const double window_end = now_ms();
  stop(pet);
  stop(baseline);

  const double pet_wake_rate = median(pet_wakes);
  std::printf(
      "idle CPU of the pet, as a ratio to the empty Motif program: %.2f, median of %d rounds "
      "(target: 0.6 or less)\n",
      median(ratio), rounds);
  std::printf("wake-ups per second: pet %.1f (%.1f a tick), baseline %.1f\n", pet_wake_rate,
              pet_wake_rate * tick_ms / 1e3, median(base_wakes));

  // Each period runs from one tick's first drawing to the next one's; the
  // next is due 350 ms after the first one re-armed the timer, which it does
  // right after its last drawing.
  const int ticks = tick_log->ticks.load(std::memory_order_acquire);
  int periods = 0, early = 0;
  double sum = 0, largest = 0, shortest_wait = 1e9;
  for (int i = 1; i < ticks; ++i) {
    if (tick_log->first_ms[i - 1] < window_start || tick_log->first_ms[i] > window_end) continue;
    const double period = tick_log->first_ms[i] - tick_log->first_ms[i - 1];
    const double wait = tick_log->first_ms[i] - tick_log->last_ms[i - 1];
    ++periods;
    sum += period;
    largest = std::max(largest, period);
    shortest_wait = std::min(shortest_wait, wait);
    early += wait < tick_ms;
  }
  if (periods == 0) {
    std::printf("no pet tick in the measured window\n");
    return 1;
  }
  std::printf(
      "pet tick over the same %.0f s, %d periods: mean %.3f ms, largest %.3f ms; shortest wait "
      "from a tick's last drawing to the next tick %.3f ms, %d ticks earlier than due\n",
      (window_end - window_start) / 1e3, periods, sum / periods, largest, shortest_wait, early);
  return 0;
}
