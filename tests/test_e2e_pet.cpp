// The real binary, sped up fivefold, against the same game run tick by tick
// in this process: the screen must show what the model shows at the tick it
// predicts, and two runs must stop on identical screens.
#include "x_support.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "artwork/artwork_private.h"
#include "pet/pet_private.h"

using namespace pbx_test;

namespace {

using Shot = std::vector<unsigned long>;

// The binary runs five times faster than real time: a tick every 70 ms, so
// that a moment the model predicts, which the next `stable` ticks leave on
// the screen, lasts 210 ms or more: long enough to be caught by a poller on
// a loaded machine.
constexpr char speed[] = "+0 x5";
constexpr int tick_ms = 70;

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
    for (int x = 0; x < width; ++x) out.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return out;
}

// A moment the model predicts: the screen right after tick `tick`, which the
// next ticks leave unchanged so that a stopped process can be caught on it.
struct Prediction {
  int tick = 0;
  Shot screen;
  int pet_x = 0, pet_y = 0;
  WindowCopy event{};  // the cloud or bubble drawn on that tick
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
  int same_since = 0;
  for (int t = 1; t <= max_ticks; ++t) {
    pet_tick_cancel();  // called here, not by its timer
    CopyRecorder recorder;
    pet_tick(&the_pet, nullptr);
    XSync(d, False);
    Shot screen = read_screen(d, game_window(), a.width, a.height);
    if (candidate) {
      if (screen != candidate->screen) {
        candidate.reset();
      } else if (++same_since == stable) {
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

// Runs the binary until its screen is the predicted one, catches it there
// with SIGSTOP and returns what it shows; empty if it never got there.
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
  // Up to ten times the time the binary needs to get there.
  const auto limit = std::chrono::milliseconds(20000 + 10 * tick_ms * want.tick);
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < limit) {
    if (!game.running()) return {};
    if (read_screen(game.display(), game.window(), width, height) != want.screen) {
      sleep_ms(2);
      continue;
    }
    // Caught: freeze it, let the server finish what it was sent, and look
    // again, since a tick may have been half-way through its drawing.
    kill(game.pid(), SIGSTOP);
    sleep_ms(50);
    XSync(game.display(), False);
    Shot frozen = read_screen(game.display(), game.window(), width, height);
    if (frozen == want.screen) {
      kill(game.pid(), SIGCONT);
      return frozen;
    }
    kill(game.pid(), SIGCONT);
  }
  return {};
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
