// The game on a display far away: through x_delay_proxy at round trips of 0,
// 20 and 40 ms, the seconds from start to the window, to the first drawn pet
// (-nosplash) and to the first splash frame, beside the empty Motif
// program's seconds to its window; and the round trips that the loading pass
// costs, with the splash and without. Each run watches the screen through a
// connection of its own that goes straight to the server.
#include "x_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "artwork/artwork_private.h"

using namespace pbx_test;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int round_trips_ms[] = {0, 20, 40};
constexpr int give_up_ms = 60000;

double s_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The empty program through the proxy: seconds to its window, or -1.
double baseline_window_s(const std::string &server, const std::string &remote) {
  Display *watch = XOpenDisplay(server.c_str());
  if (!watch) return -1;
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", remote.c_str(), 1);
    execl(PEBBIX_IDLE_BASELINE, "idle_baseline", static_cast<char *>(nullptr));
    _exit(127);
  }
  double seen = -1;
  while (seen < 0 && s_since(start) * 1000 < give_up_ms) {
    if (viewable_top_level(watch, "PebbixBaseline")) seen = s_since(start);
    sleep_ms(2);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(watch);
  return seen;
}

struct GameTimes {
  double window_s = -1, drawn_s = -1;
};

// The game through the proxy: seconds to its window, and to the first
// picture in the top 180 rows (the pet, or the splash), or -1.
GameTimes game_times(const std::string &server, const std::string &remote, bool splash) {
  GameTimes t;
  const auto start = Clock::now();
  GameProcess game(
      {.args = splash ? std::vector<std::string>{} : std::vector<std::string>{"-nosplash"},
       .display = remote,
       .observer_display = server});
  if (!game.wait_for_window(give_up_ms)) return t;
  t.window_s = s_since(start);
  // Nothing is drawn before the first tick, 350 ms after start-up.
  const unsigned long background = game.pixel(0, 0);
  // The pet starts at (80, 100); the splash slides in from the top left.
  const int x = splash ? 0 : 70, y = splash ? 0 : 90, w = splash ? 150 : 80, h = splash ? 180 : 84;
  while (t.drawn_s < 0 && s_since(start) * 1000 < give_up_ms) {
    if (game.pixels_unlike(background, x, y, w, h) > 0) t.drawn_s = s_since(start);
    sleep_ms(2);
  }
  game.close_window();
  game.wait_exit(give_up_ms);
  return t;
}

// The loading pass alone, in a child of its own (it runs once a process),
// started on the proxy at no delay and then measured at round_trip_ms.
double loading_pass_ms(const std::string &server, int round_trip_ms, bool splash) {
  DelayProxy proxy(server, 0);
  ChildRun run = run_captured(
      [&] {
        start_in_process_on(proxy.display_name(), {"-nosplash"});
        pet_tick_cancel();
        XSync(XtDisplay(the_pet.drawing_area), False);
        proxy.set_delay(round_trip_ms / 2);
        const auto start = Clock::now();
        // Its announcement of the splash would go into the figure.
        std::FILE *out = std::freopen("/dev/null", "w", stdout);
        load_artwork(the_pet.drawing_area, splash);
        const double ms = s_since(start) * 1000;
        std::fclose(out);
        std::fprintf(stderr, "%.3f\n", ms);
        _exit(0);
      },
      {.capture_err = true, .timeout_ms = give_up_ms * 10});
  return run.status == 0 ? std::stod(run.err) : -1;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Xvfb server({}, "1024x768x24", 75);
  std::printf(
      "a remote display: the game through a proxy that delays each direction by half the round"
      " trip\n(aims: the first pet within 0.5 s of the empty program's window, the first splash"
      " frame within 0.6 s,\nthe loading pass at most 2 round trips)\n");
  for (int rtt : round_trips_ms) {
    DelayProxy baseline_proxy(server.display_name(), rtt / 2);
    const double baseline = baseline_window_s(server.display_name(), baseline_proxy.display_name());
    DelayProxy pet_proxy(server.display_name(), rtt / 2);
    const GameTimes pet = game_times(server.display_name(), pet_proxy.display_name(), false);
    DelayProxy splash_proxy(server.display_name(), rtt / 2);
    const GameTimes splash = game_times(server.display_name(), splash_proxy.display_name(), true);
    std::printf("round trip %2d ms: empty Motif program's window %.2f s\n", rtt, baseline);
    std::printf(
        "  -nosplash: window %.2f s, first pet %.2f s (%+.2f s after the empty program's"
        " window)\n",
        pet.window_s, pet.drawn_s, pet.drawn_s - baseline);
    std::printf("  splash: window %.2f s, first splash frame %.2f s (%+.2f s after it)\n",
                splash.window_s, splash.drawn_s, splash.drawn_s - baseline);
    const double without = loading_pass_ms(server.display_name(), rtt, false);
    const double with = loading_pass_ms(server.display_name(), rtt, true);
    if (rtt == 0)
      std::printf("  loading pass: %.1f ms without the splash, %.1f ms with it\n", without, with);
    else
      std::printf(
          "  loading pass: %.1f ms = %.2f round trips without the splash, %.1f ms = %.2f"
          " with it\n",
          without, without / rtt, with, with / rtt);
  }
  return 0;
}
