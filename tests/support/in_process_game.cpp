// Test support: the game's own start-up in this process, its toolkit loop
// run by the test, and its window's pixels and clicks.
#include "in_process_game.h"

#include <X11/StringDefs.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "artwork/artwork_private.h"
#include "child_run.h"
#include "servers.h"
#include "waiting.h"
#include "windows.h"

namespace pbx_test {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

namespace {
// Never deleted, so one server serves every in-process start of this test process.
Xvfb *private_server = nullptr;  // lives until the process ends
}

std::string in_process_display() { return private_server ? private_server->display_name() : ""; }

Widget start_in_process(std::vector<std::string> args, std::string screen, int dpi) {
  // screen and dpi take effect only on the first call; later calls reuse that server.
  if (!private_server) private_server = new Xvfb({}, screen, dpi);
  return start_in_process_on(private_server->display_name(), std::move(args));
}

Widget start_in_process_on(const std::string &display, std::vector<std::string> args) {
  // The game's start-up connects to the display named by DISPLAY.
  setenv("DISPLAY", display.c_str(), 1);
  // The toolkit keeps argv: give it storage that lives as long as the process.
  static std::vector<std::string> words;
  static std::vector<char *> argv;
  // The static vectors are refilled on each call, which replaces the argv an earlier start got.
  words = {"pebbix"};
  for (auto &a : args) words.push_back(a);
  argv = c_argv(words);
  // argc is passed by pointer, so start-up can change the count it sees.
  int argc = static_cast<int>(words.size());
  Widget shell = pebbix_start(&argc, argv.data());
  // Syncing and handling pending events lets the windows exist before the shell is returned.
  XSync(XtDisplay(shell), False);
  process_pending();
  return shell;
}

Widget start_quiet_game(std::vector<std::string> args) {
  start_in_process(std::move(args));
  // With the tick cancelled, the pictures are loaded here directly.
  pet_tick_cancel();
  load_artwork(the_pet.drawing_area, the_pet.splash);
  process_pending();
  return the_pet.drawing_area;
}

void process_pending() {
  Display *d = XtDisplay(the_pet.drawing_area);
  XSync(d, False);
  // Handles X events and input until none is pending, never blocking.
  while (XtAppPending(the_pet.app) & (XtIMXEvent | XtIMAlternateInput))
    XtAppProcessEvent(the_pet.app, XtIMXEvent | XtIMAlternateInput);
}

bool run_until(const std::function<bool()> &done, int limit_ms) {
  auto start = Clock::now();
  // Checked before any event, so a condition that already holds returns at once.
  bool held = done();
  while (!held && elapsed_ms(start) < limit_ms) {
    XtInputMask mask = XtAppPending(the_pet.app);
    // Pending events and timers are handled one at a time; with nothing pending it sleeps 1 ms
    // instead of spinning.
    if (mask)
      XtAppProcessEvent(the_pet.app, mask);
    else
      sleep_ms(1);
    held = done();
  }
  // Syncing sends the drawing requests to the server before the test reads pixels.
  XSync(XtDisplay(the_pet.drawing_area), False);
  return held;
}

void run_for(int ms) {
  // The condition never holds, so the loop runs the full `ms`.
  run_until([] { return false; }, ms);
}

Window game_window() { return XtWindow(the_pet.drawing_area); }

std::vector<unsigned long> read_pixels(Drawable drawable, int x, int y, int w, int h) {
  Display *d = XtDisplay(the_pet.drawing_area);
  XSync(d, False);
  XImage *image = XGetImage(d, drawable, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  std::vector<unsigned long> pixels;
  // An image that cannot be read yields an empty vector.
  if (!image) return pixels;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) pixels.push_back(XGetPixel(image, col, row));
  XDestroyImage(image);
  return pixels;
}

Size window_part(int x, int y, int w, int h) {
  XWindowAttributes a;
  XGetWindowAttributes(XtDisplay(the_pet.drawing_area), game_window(), &a);
  // A window 200 wide with x = 150 and w = 100 gives w = 50; a rectangle starting past an edge
  // gives a negative size.
  return {std::min(w, a.width - x), std::min(h, a.height - y)};
}

void xtest_click(int x, int y, unsigned button) {
  fake_click(XtDisplay(the_pet.drawing_area), game_window(), x, y, button);
  // The click's events come through the server, so they are handled here before returning.
  process_pending();
}

unsigned long background_pixel() {
  Pixel bg = 0;
  XtVaGetValues(the_pet.drawing_area, XtNbackground, &bg, nullptr);
  return bg;
}

}  // namespace pbx_test
