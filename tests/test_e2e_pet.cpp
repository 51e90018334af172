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
constexpr char speed[] = "+0 x5";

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
// given) until `is_event` picks a copy of a tick after which the screen
// stays the same for `stable` more ticks.
std::optional<Prediction> predict(const std::string &home,
                                  const std::function<bool(const WindowCopy &)> &is_event,
                                  int stable, int max_ticks, int *width, int *height,
                                  Pet *start_record = nullptr) {
  setenv("HOME", home.c_str(), 1);
  start_in_process({"-nosplash"}, screen_spec, screen_dpi);
  pet_tick_cancel();
  if (start_record) *start_record = the_pet;
  Display *d = XtDisplay(the_pet.drawing_area);
  XWindowAttributes a;
  XGetWindowAttributes(d, game_window(), &a);
  *width = a.width;
  *height = a.height;

  std::optional<Prediction> candidate;
  std::vector<Shot> screens = {read_screen(d, game_window(), a.width, a.height)};
  int same_since = 0;
  for (int t = 1; t <= max_ticks; ++t) {
    pet_tick_cancel();  // called here, not by its timer
    CopyRecorder recorder;
    pet_tick(&the_pet, nullptr);
    XSync(d, False);
    Shot screen = read_screen(d, game_window(), a.width, a.height);
    screens.push_back(screen);
    if (candidate) {
      if (screen != candidate->screen) {
        candidate.reset();
      } else if (++same_since == stable) {
        screens.resize(static_cast<std::size_t>(candidate->tick) + 1);
        candidate->screens = std::move(screens);
        return candidate;
      }
    }
    if (!candidate) {
      for (const WindowCopy &c : recorder.copies) {
        if (!is_event(c)) continue;
        candidate = Prediction{t, screen, the_pet.x, the_pet.y, c};
        same_since = 0;
        break;
      }
    }
  }
  return std::nullopt;
}

// The held game's screen once the server has drawn all that it was sent:
// the first look that `fits`, or the last one when none fits within 5 s.
// Since the game is held, a later look can only be nearer its drawing.
Shot settled_screen(Display *d, Window w, int width, int height,
                    const std::function<bool(const Shot &)> &fits) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    XSync(d, False);
    Shot shown = read_screen(d, w, width, height);
    if (fits(shown) || std::chrono::steady_clock::now() - start > std::chrono::seconds(5))
      return shown;
    sleep_ms(10);
  }
}

// The ticks of the model whose screens `shown` is, among 1 to the last.
std::vector<int> ticks_showing(const Prediction &want, const Shot &shown) {
  std::vector<int> ticks;
  for (std::size_t t = 1; t < want.screens.size(); ++t)
    if (want.screens[t] == shown) ticks.push_back(static_cast<int>(t));
  return ticks;
}

// Runs the binary, held at the end of each tick, until the predicted tick:
// from the first tick whose screen only one tick of the model shows, each
// tick's screen must be the model's. What it shows then; empty if it
// strayed from the model or ended.
Shot run_binary_to(const Prediction &want, const std::string &save_file, int width, int height) {
  Xvfb server({}, screen_spec, screen_dpi);
  TempDir home;
  if (!save_file.empty()) write_file(home.file(".quibbo"), save_file);
  GameProcess game({.args = {"-nosplash"},
                    .display = server.display_name(),
                    .home = home.path(),
                    .faketime = speed});
  if (!game.wait_for_window(20000)) return {};
  XWindowAttributes a{};
  XGetWindowAttributes(game.display(), game.window(), &a);
  EXPECT_EQ(a.width, width);
  EXPECT_EQ(a.height, height);
  if (a.width != width || a.height != height) return {};
  TickStepper stepper(game.game_pid());
  EXPECT_TRUE(stepper.attached()) << "the game cannot be traced";

  // Ticks the binary may be at, until only one is left.
  std::vector<int> candidates;
  auto look = [&](const std::function<bool(const Shot &)> &fits) {
    return settled_screen(game.display(), game.window(), width, height, fits);
  };
  while (candidates.size() != 1) {
    if (!stepper.next_tick()) return {};
    if (candidates.empty()) {
      // The game may have been caught before its first tick.
      Shot shown = look(
          [&](const Shot &s) { return s == want.screens[0] || !ticks_showing(want, s).empty(); });
      if (shown == want.screens[0]) continue;
      candidates = ticks_showing(want, shown);
      EXPECT_FALSE(candidates.empty()) << "a screen the model never shows";
      if (candidates.empty()) return {};
      continue;
    }
    std::vector<int> next;
    for (int t : candidates)
      if (t < want.tick) next.push_back(t + 1);
    Shot shown = look([&](const Shot &s) {
      return std::any_of(next.begin(), next.end(),
                         [&](int t) { return want.screens[static_cast<std::size_t>(t)] == s; });
    });
    std::erase_if(next, [&](int t) { return want.screens[static_cast<std::size_t>(t)] != shown; });
    EXPECT_FALSE(next.empty()) << "a tick after one of ticks " << testing::PrintToString(candidates)
                               << " showed another screen than the model's";
    if (next.empty()) return {};
    candidates = next;
  }
  for (int t = candidates[0]; t < want.tick;) {
    if (!stepper.next_tick()) return {};
    const Shot &expected = want.screens[static_cast<std::size_t>(++t)];
    Shot shown = look([&](const Shot &s) { return s == expected; });
    EXPECT_TRUE(shown == expected) << "the screen after tick " << t << " is not the model's";
    if (shown != expected) return {};
  }
  return look([&](const Shot &s) { return s == want.screen; });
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
