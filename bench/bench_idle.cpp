// What the running pet costs between its ticks: the game (its own start-up
// and main loop, with -nosplash, in a child that times every drawing) and
// idle_baseline, an empty Motif program with the same 350 ms timer, side by
// side on one X server. Prints the pet's CPU time as a ratio to the
// baseline's, the context switches of each a tick (one a tick is a process
// that wakes only for its timer), and the pet tick's period over the same
// window; then, the mini-game started by the play icon's action, the
// context switches a game tick.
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
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "frame/frame_private.h"
#include "pet/pet_private.h"

namespace {

constexpr int rounds = 3;
constexpr int warm_up_ms = 5000;
constexpr double tick_ms = pet_tick_ms;
constexpr int max_ticks = 1 << 14;
// A tick draws everything within microseconds; pet ticks are 350 ms apart,
// game ticks 20 ms or more.
constexpr double same_tick_ms = 100;
constexpr double same_game_tick_ms = 10;
constexpr int game_ms = 5000;

// The pet's process writes, the benchmark reads.
struct TickLog {
  std::atomic<int> ticks;
  double first_ms[max_ticks];  // a pet tick's first drawing
  double last_ms[max_ticks];   // its last, just before it re-arms the timer
  std::atomic<int> game_ticks;
  double last_game_ms;
};
TickLog *tick_log = nullptr;

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void log_copy(const WindowCopy &) {
  const double now = now_ms();
  if (the_pet.state == QUIBBO_PLAY) {
    if (now - tick_log->last_game_ms > same_game_tick_ms)
      tick_log->game_ticks.fetch_add(1, std::memory_order_release);
    tick_log->last_game_ms = now;
    return;
  }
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

// SIGUSR1 starts the mini-game as its icon does, from a napping pet too.
// The toolkit notices the signal when it next wakes, for the pet's timer.
XtSignalId play_signal = 0;
void notice_play(int) { XtNoticeSignal(play_signal); }
void play(XtPointer, XtSignalId *) {
  the_pet.state = QUIBBO_STOPPED;
  icon_bar_action(ICON_PLAY, &the_pet);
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
  play_signal = XtAppAddSignal(the_pet.app, play, nullptr);
  signal(SIGUSR1, notice_play);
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

// The first figure of /proc/PID/schedstat: nanoseconds on a CPU so far; -1
// once the process is gone.
double cpu_ns(pid_t pid) {
  double ns = -1;
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  in >> ns;
  return in ? ns : -1;
}

// Context switches so far, voluntary (a sleep: each wake-up ends one) and
// not; -1 once the process is gone.
double context_switches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  double total = 0;
  int found = 0;
  for (std::string line; std::getline(in, line);) {
    for (const char *key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
      if (line.rfind(key, 0) == 0) {
        total += std::atof(line.c_str() + std::strlen(key));
        ++found;
      }
  }
  return found == 2 ? total : -1;
}

// The pet ticks whose first drawing falls in [from, to).
int ticks_between(double from, double to) {
  const int n = tick_log->ticks.load(std::memory_order_acquire);
  return static_cast<int>(std::count_if(tick_log->first_ms, tick_log->first_ms + n,
                                        [&](double t) { return t >= from && t < to; }));
}

// What the pet and the baseline spent while the benchmark slept for `ms`.
struct Spent {
  double from_ms, to_ms, seconds;
  double pet_ns, pet_switches, base_ns, base_switches;
  double pet_core_percent() const { return pet_ns / seconds / 1e7; }
  double base_core_percent() const { return base_ns / seconds / 1e7; }
  // The baseline's one timer ticks as often as the pet's.
  double base_switches_a_tick() const { return base_switches / (seconds * 1e3 / tick_ms); }
};

Spent spend(pid_t pet, pid_t baseline, int ms) {
  const double pet_ns = cpu_ns(pet), base_ns = cpu_ns(baseline);
  const double pet_cs = context_switches(pet), base_cs = context_switches(baseline);
  const double from = now_ms();
  pbx_test::sleep_ms(ms);
  Spent s{.from_ms = from,
          .to_ms = now_ms(),
          .pet_ns = cpu_ns(pet) - pet_ns,
          .pet_switches = context_switches(pet) - pet_cs,
          .base_ns = cpu_ns(baseline) - base_ns,
          .base_switches = context_switches(baseline) - base_cs};
  s.seconds = (s.to_ms - s.from_ms) / 1e3;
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
  if (tick_log->ticks.load() == 0 || cpu_ns(pet) < 0 || cpu_ns(baseline) < 0) {
    std::printf("the pet never ticked, or /proc/PID/schedstat is missing\n");
    stop(pet);
    stop(baseline);
    return 1;
  }
  pbx_test::sleep_ms(warm_up_ms);  // past the loading pass and the first drawings

  double ratio[rounds], pet_switches[rounds], base_switches[rounds];
  const double window_start = now_ms();
  for (int r = 0; r < rounds; ++r) {
    const Spent s = spend(pet, baseline, round_s * 1000);
    ratio[r] = s.pet_ns / s.base_ns;
    const int pet_ticks = ticks_between(s.from_ms, s.to_ms);
    pet_switches[r] = s.pet_switches / std::max(1, pet_ticks);
    base_switches[r] = s.base_switches_a_tick();
    std::printf(
        "round %d, %.1f s, %d pet ticks: pet %.4f%% of a core, %.2f context switches a tick; "
        "baseline %.4f%%, %.2f a tick; ratio %.2f\n",
        r + 1, s.seconds, pet_ticks, s.pet_core_percent(), pet_switches[r], s.base_core_percent(),
        base_switches[r], ratio[r]);
  }
  const double window_end = now_ms();

  // The mini-game's first wave, unplayed: its invaders take far longer than
  // this to come down, so it is game ticks all the way.
  kill(pet, SIGUSR1);
  pbx_test::sleep_ms(500);
  const int game_ticks0 = tick_log->game_ticks.load(std::memory_order_acquire);
  const Spent game = spend(pet, baseline, game_ms);
  const int game_ticks = tick_log->game_ticks.load(std::memory_order_acquire) - game_ticks0;
  stop(pet);
  stop(baseline);

  std::printf(
      "idle CPU of the pet, as a ratio to the empty Motif program: %.2f, median of %d rounds "
      "(target: 0.6 or less)\n",
      median(ratio), rounds);
  std::printf(
      "context switches a pet tick: %.2f (aim: 1.2 or less); the empty program's a tick: %.2f; "
      "median of %d rounds\n",
      median(pet_switches), median(base_switches), rounds);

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
  if (game_ticks == 0) {
    std::printf("the mini-game never ticked after the play icon's action\n");
    return 1;
  }
  std::printf(
      "mini-game over %.1f s, %d game ticks: %.2f context switches a game tick (aim: 1.5 or "
      "less), %.4f%% of a core; the empty program meanwhile: %.2f a tick, %.4f%%\n",
      game.seconds, game_ticks, game.pet_switches / game_ticks, game.pet_core_percent(),
      game.base_switches_a_tick(), game.base_core_percent());
  return 0;
}
