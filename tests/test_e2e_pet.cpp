// The real binary, sped up fivefold, against the same game run tick by tick
// in this process: held at the end of each tick, the screen must show what
// the model shows after that tick, up to a moment the model predicts, and
// two runs must stop on identical screens.
#include "x_support.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "artwork/artwork_private.h"
#include "pet/pet_private.h"

using namespace pbx_test;

namespace {

using Shot = std::vector<std::uint32_t>;  // 24-bit pixels: some 150 screens kept

// The binary runs five times faster than real time, a tick every 70 ms;
// held at each tick's end, it waits for the test however slow that is.
constexpr char default_speed[] = "+0 x5";

// The model and the binary run on screens alike, so that their windows are
// the same size in pixels and the edges turn the pet at the same places.
constexpr char screen_spec[] = "1024x768x24";
constexpr int screen_dpi = 75;

Shot read_screen(Display *d, Window w, int width, int height) {
  Shot out;
  XImage *image = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image) return out;
  out.reserve(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
  XDestroyImage(image);
  return out;
}

// A moment the model predicts: the screen right after tick `tick`, which the
// next ticks leave unchanged; and the model's screen after every tick up to
// it, screens[0] showing the window before the first.
struct Prediction {
  int tick = 0;
  Shot screen;
  int pet_x = 0, pet_y = 0;
  WindowCopy event{};  // the cloud or bubble drawn on that tick
  std::vector<Shot> screens;
};

// Runs the game in this process tick by tick from start-up (with HOME as
// given), keeping its screen after every tick (screens[0] the window before
// the first), until `enough` says so after a tick or max_ticks have run.
std::vector<Shot> run_model(
    const std::string &home, int max_ticks, int *width, int *height, Pet *start_record,
    const std::function<bool(int, const std::vector<Shot> &, const CopyRecorder &)> &enough) {
  setenv("HOME", home.c_str(), 1);
  start_in_process({"-nosplash"}, screen_spec, screen_dpi);
  pet_tick_cancel();
  if (start_record) *start_record = the_pet;
  Display *d = XtDisplay(the_pet.drawing_area);
  XWindowAttributes a;
  XGetWindowAttributes(d, game_window(), &a);
  *width = a.width;
  *height = a.height;
  std::vector<Shot> screens = {read_screen(d, game_window(), a.width, a.height)};
  for (int t = 1; t <= max_ticks; ++t) {
    pet_tick_cancel();  // called here, not by its timer
    CopyRecorder recorder;
    pet_tick(&the_pet, nullptr);
    XSync(d, False);
    screens.push_back(read_screen(d, game_window(), a.width, a.height));
    if (enough(t, screens, recorder)) break;
  }
  return screens;
}

// The model's run until `is_event` picks a copy of a tick after which the
// screen stays the same for `stable` more ticks.
std::optional<Prediction> predict(const std::string &home,
                                  const std::function<bool(const WindowCopy &)> &is_event,
                                  int stable, int max_ticks, int *width, int *height,
                                  Pet *start_record = nullptr) {
  std::optional<Prediction> candidate, found;
  int same_since = 0;
  std::vector<Shot> screens =
      run_model(home, max_ticks, width, height, start_record,
                [&](int t, const std::vector<Shot> &so_far, const CopyRecorder &recorder) {
                  const Shot &screen = so_far.back();
                  if (candidate) {
                    if (screen != candidate->screen) {
                      candidate.reset();
                    } else if (++same_since == stable) {
                      found = std::move(candidate);
                      return true;
                    }
                  }
                  if (!candidate) {
                    for (const WindowCopy &c : recorder.copies) {
                      if (!is_event(c)) continue;
                      candidate = Prediction{t, screen, the_pet.x, the_pet.y, c, {}};
                      same_since = 0;
                      break;
                    }
                  }
                  return false;
                });
  if (!found) return std::nullopt;
  screens.resize(static_cast<std::size_t>(found->tick) + 1);
  found->screens = std::move(screens);
  return found;
}

// The ticks of the model whose screens `shown` is, among 1 to the last.
std::vector<int> ticks_showing(const Prediction &want, const Shot &shown) {
  std::vector<int> ticks;
  for (std::size_t t = 1; t < want.screens.size(); ++t)
    if (want.screens[t] == shown) ticks.push_back(static_cast<int>(t));
  return ticks;
}

// Whose screen `shown` is, said against the tick it should be, so that a
// late stop reads apart from a wrong screen: "tick 147's: one tick ahead".
std::string whose_screen(const Prediction &want, const Shot &shown, int expected) {
  if (shown == want.screens[0]) return "the window's before the first tick";
  const std::vector<int> ticks = ticks_showing(want, shown);
  if (ticks.empty())
    return "one that the model never shows up to tick " + std::to_string(want.screens.size() - 1);
  const int nearest = *std::min_element(ticks.begin(), ticks.end(), [&](int a, int b) {
    return std::abs(a - expected) < std::abs(b - expected);
  });
  const int off = nearest - expected;
  const int n = std::abs(off);
  std::string said = "tick " + std::to_string(nearest) +
                     "'s: " + (n == 1 ? std::string("one tick") : std::to_string(n) + " ticks") +
                     (off > 0 ? " ahead" : " behind");
  if (ticks.size() > 1)
    said += " (the model shows it after ticks " + testing::PrintToString(ticks) + ")";
  return said;
}

// How a run of the binary goes: its clock, and how long each held tick is
// kept before the game goes on (beyond the look at it).
struct RunOptions {
  const char *speed = default_speed;
  int hold_ms = 0;
};

// Runs the binary, held at the end of each tick from before its first,
// until the predicted tick: from the first tick whose screen only one tick
// of the model shows, each tick's screen must be the model's. What it shows
// then; empty, with the reason in a failure, if it strayed from the model
// or the run gave up.
Shot run_binary_to(const Prediction &want, const std::string &save_file, int width, int height,
                   RunOptions options = {}) {
  Xvfb server({}, screen_spec, screen_dpi);
  TempDir home;
  if (!save_file.empty()) write_file(home.file(".quibbo"), save_file);
  GameProcess game({.args = {"-nosplash"},
                    .display = server.display_name(),
                    .home = home.path(),
                    .faketime = options.speed,
                    .gated = true});
  auto give_up = [&](const std::string &why) {
    std::string err = game.err();
    ADD_FAILURE() << why << "; the game " << (game.running() ? "runs" : "has ended")
                  << (err.empty() ? ", nothing on its standard error"
                                  : ", its standard error: " + err);
    return Shot{};
  };
  const pid_t pid = game.wait_for_game();
  if (pid <= 0) {
    game.open_gate();
    return give_up("the game's own process did not start in 10 s");
  }
  // Attached while the game waits at the gate, before its first tick.
  TickStepper stepper(pid);
  game.open_gate();
  if (!stepper.attached()) return give_up("the game cannot be traced: " + stepper.lost());

  int step = 0;
  std::string problem;
  auto next = [&] {
    if (options.hold_ms > 0) sleep_ms(options.hold_ms);
    ++step;
    if (stepper.next_tick()) return true;
    problem = "the stepper lost the game at step " + std::to_string(step) + ": " + stepper.lost();
    return false;
  };
  // The screen once the server has drawn all that the held game sent.
  auto look = [&](Shot *shown) {
    if (std::string why = wait_until_served(server.pid(), stepper.connection()); !why.empty()) {
      problem = "step " + std::to_string(step) + ": " + why;
      return false;
    }
    *shown = read_screen(game.display(), game.window(), width, height);
    if (shown->empty()) problem = "step " + std::to_string(step) + ": the window could not be read";
    return !shown->empty();
  };

  const auto start = std::chrono::steady_clock::now();
  while (!game.window()) {
    if (!next()) return give_up(problem);
    if (std::string why = wait_until_served(server.pid(), stepper.connection()); !why.empty())
      return give_up(why);
    if (!game.find_window() && elapsed_ms(start) > 20000)
      return give_up("no window of the game after " + std::to_string(step) + " steps in 20 s");
  }
  XWindowAttributes a{};
  XGetWindowAttributes(game.display(), game.window(), &a);
  EXPECT_EQ(a.width, width);
  EXPECT_EQ(a.height, height);
  if (a.width != width || a.height != height) return give_up("the window has another size");

  // Steps before the first tick show the empty window; from the first that
  // shows more, the ticks the binary may be at, until only one is left.
  Shot shown;
  if (!look(&shown)) return give_up(problem);
  while (shown == want.screens[0])
    if (!next() || !look(&shown)) return give_up(problem);
  std::vector<int> candidates = ticks_showing(want, shown);
  if (candidates.empty())
    return give_up("step " + std::to_string(step) + ", the first to show more than the empty " +
                   "window, showed " + whose_screen(want, shown, 1));
  while (candidates.size() != 1) {
    if (!next() || !look(&shown)) return give_up(problem);
    std::vector<int> next_ticks;
    for (int t : candidates)
      if (t < want.tick && want.screens[static_cast<std::size_t>(t) + 1] == shown)
        next_ticks.push_back(t + 1);
    if (next_ticks.empty())
      return give_up("a tick after one of ticks " + testing::PrintToString(candidates) +
                     " showed " + whose_screen(want, shown, candidates[0] + 1));
    candidates = next_ticks;
  }
  for (int t = candidates[0]; t < want.tick;) {
    if (!next() || !look(&shown)) return give_up(problem);
    ++t;
    if (shown != want.screens[static_cast<std::size_t>(t)])
      return give_up("the screen after tick " + std::to_string(t) + " is " +
                     whose_screen(want, shown, t));
  }
  return shown;
}

int count_painted(const Shot &s, int width, int x0, int y0, int w, int h, unsigned long bg) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (x >= 0 && y >= 0 && x < width) n += s[static_cast<std::size_t>(y * width + x)] != bg;
  return n;
}

// The model's screen shows the five icons at the bar's place, as far as the
// window reaches (at 75 dpi it ends two columns short of the clean icon's).
bool shows_icon_bar(const Shot &s, int width) {
  Display *d = XtDisplay(the_pet.drawing_area);
  const Pixmap icons[] = {icon_quit_pixmap, icon_feed_pixmap, icon_medicine_pixmap,
                          icon_play_pixmap, icon_clean_pixmap};
  bool same = true;
  for (int i = 0; i < 5 && same; ++i) {
    XImage *icon = XGetImage(d, icons[i], 0, 0, icon_size, icon_size, AllPlanes, ZPixmap);
    same = icon != nullptr;
    const int left = icon_bar_x + icon_size * i;
    for (int y = 0; same && y < icon_size; ++y)
      for (int x = 0; same && x < icon_size && left + x < width; ++x)  // the window clips
        same = (XGetPixel(icon, x, y) & 0xFFFFFF) ==
               s[static_cast<std::size_t>((icon_bar_y + y) * width + left + x)];
    if (icon) XDestroyImage(icon);
  }
  return same;
}

// Two runs of the binary, each caught on exactly the model's screen of the
// predicted tick, so on identical screens.
void expect_two_runs_reach(const Prediction &want, const std::string &save, int width, int height) {
  std::vector<Shot> shots;
  for (int run = 1; run <= 2; ++run) {
    shots.push_back(run_binary_to(want, save, width, height));
    EXPECT_FALSE(shots.back().empty())
        << "run " << run << " never showed the predicted screen of tick " << want.tick;
  }
  EXPECT_TRUE(shots[0] == shots[1]);
}

}  // namespace

TEST(EndToEndPet, TheSickPetsFirstThoughtCloudShowsWhereAndWhenTheModelSays) {
  // No save file: the start values, health 40 and hunger 5, both low.
  TempDir model_home;
  int width = 0, height = 0;
  auto prediction = predict(
      model_home.path(), [](const WindowCopy &c) { return c.src == think_sick_pixmap; }, 3, 400,
      &width, &height);
  ASSERT_TRUE(prediction);
  // The first cloud comes on the sixth awake tick.
  EXPECT_GE(prediction->tick, 6);
  const unsigned long bg = background_pixel();
  const Shot &model = prediction->screen;
  EXPECT_GT(count_painted(model, width, prediction->pet_x, prediction->pet_y, 64, 64, bg), 0);
  EXPECT_GT(
      count_painted(model, width, prediction->event.dest_x, prediction->event.dest_y, 50, 50, bg),
      0);
  EXPECT_TRUE(shows_icon_bar(model, width));

  expect_two_runs_reach(*prediction, "", width, height);
}

TEST(EndToEndPet, AContentPetSaysItsFirstSayingStandingAtThePredictedTick) {
  // A saved, well-fed and healthy pet: it speaks on its 100th standing tick.
  const std::string save = "0#100#100###########";
  TempDir model_home;
  write_file(model_home.file(".quibbo"), save);
  int width = 0, height = 0;
  Pet started{};
  auto prediction = predict(
      model_home.path(), [](const WindowCopy &c) { return c.src == bubble_pixmap; }, 2, 3000,
      &width, &height, &started);
  ASSERT_EQ(started.hunger, 100);
  ASSERT_EQ(started.health, 100);
  ASSERT_TRUE(prediction);
  EXPECT_GE(prediction->tick, 100);
  EXPECT_EQ(prediction->event.dest_x, prediction->pet_x - 32);
  EXPECT_EQ(prediction->event.dest_y, prediction->pet_y - 32);
  const unsigned long bg = background_pixel();
  const unsigned long black = BlackPixelOfScreen(XtScreen(the_pet.drawing_area));
  const Shot &model = prediction->screen;
  EXPECT_GT(count_painted(model, width, prediction->pet_x, prediction->pet_y, 64, 64, bg), 0);
  int text = 0;
  for (int y = prediction->pet_y - 32; y < prediction->pet_y; ++y)
    for (int x = std::max(0, prediction->pet_x - 32); x < width; ++x)
      text += model[static_cast<std::size_t>(y * width + x)] == black;
  EXPECT_GT(text, 10);  // the saying's letters
  EXPECT_TRUE(shows_icon_bar(model, width));

  expect_two_runs_reach(*prediction, save, width, height);
}

TEST(EndToEndPet, EachStepHoldsOneTickThoughTheNextIsAlreadyDue) {
  // At two hundred times the speed a tick lasts 1.75 ms, and each held tick
  // is kept 2 ms past the look at it: whenever the game goes on, its next
  // tick is already due and comes straight after the one before, with no
  // timed wait between them, as on a machine that kept the game from the
  // CPU for longer than a tick. Every step must still show exactly the next
  // tick. The sick pet walks, so that a step that let two ticks through
  // shows another screen.
  constexpr int ticks = 150;
  TempDir model_home;
  int width = 0, height = 0;
  int alive = 0;
  const std::vector<Shot> screens =
      run_model(model_home.path(), ticks, &width, &height, nullptr,
                [&](int, const std::vector<Shot> &, const CopyRecorder &) {
                  alive += the_pet.state != QUIBBO_DEAD;
                  return false;
                });
  ASSERT_EQ(alive, ticks);
  int moved = 0;
  for (std::size_t t = 1; t < screens.size(); ++t) moved += screens[t] != screens[t - 1];
  EXPECT_GT(moved, ticks / 3);

  Prediction want;
  want.tick = ticks;
  want.screen = screens.back();
  want.screens = screens;
  const Shot shown = run_binary_to(want, "", width, height, {.speed = "+0 x200", .hold_ms = 2});
  EXPECT_TRUE(shown == want.screen) << "the run never reached tick " << ticks;
}
