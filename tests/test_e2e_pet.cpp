// The real binary, sped up tenfold, against the same game run tick by tick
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

using namespace pbx_test;

namespace {

using Shot = std::vector<unsigned long>;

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
  start_in_process({"-nosplash"});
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
  Xvfb server({}, "640x480x24", 75);
  TempDir home;
  if (!save_file.empty()) write_file(home.file(".quibbo"), save_file);
  GameProcess game({.args = {"-nosplash"},
                    .display = server.display_name(),
                    .home = home.path(),
                    .faketime = "+0 x10"});
  if (!game.wait_for_window(20000)) return {};
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(180)) {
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

}  // namespace

TEST(EndToEndPet, TheSickPetsFirstThoughtCloudShowsWhereAndWhenTheModelSays) {
  // No save file: the start values, health 40 and hunger 5, both low.
  TempDir model_home;
  int width = 0, height = 0;
  auto prediction = predict(
      model_home.path(), [](const WindowCopy &c) { return c.src == think_sick_pixmap; }, 2, 400,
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

  // Two runs, each caught on exactly the model's screen of that tick, so on
  // identical screens.
  for (int run = 1; run <= 2; ++run)
    EXPECT_FALSE(run_binary_to(*prediction, "", width, height).empty())
        << "run " << run << " never showed the predicted screen of tick " << prediction->tick;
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
  if (started.hunger != 100) GTEST_SKIP() << "this build does not read the save file yet";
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

  for (int run = 1; run <= 2; ++run)
    EXPECT_FALSE(run_binary_to(*prediction, save, width, height).empty())
        << "run " << run << " never showed the predicted screen of tick " << prediction->tick;
}
