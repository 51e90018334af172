// How long the loading pass takes: all 29 built-in images turned into
// server pixmaps on a private Xvfb at depth 24, as the first pet tick does.
#include "x_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "artwork/artwork_private.h"
#include "test_artwork_images.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  // The game's own pass, once, with its drawing area.
  double game_pass_ms;
  {
    Widget drawing_area = pbx_test::start_in_process({"-nosplash"}, "640x480x24");
    auto start = Clock::now();
    load_artwork(drawing_area, 1);
    XSync(XtDisplay(drawing_area), False);
    game_pass_ms = ms_since(start);
  }

  // The same images loaded again and again, for a steadier figure and a split
  // by image, each colour asked in turn as on a screen that is not TrueColor.
  pbx_test::Xvfb server({}, "640x480x24");
  Display *d = XOpenDisplay(server.display_name().c_str());
  if (!d) {
    std::fprintf(stderr, "cannot open %s\n", server.display_name().c_str());
    return 1;
  }
  constexpr int rounds = 20;
  std::vector<double> totals;
  std::vector<double> per_image(artwork_test::all_images.size(), 1e9);
  for (int round = 0; round < rounds; ++round) {
    auto start = Clock::now();
    std::vector<Pixmap> made;
    for (std::size_t i = 0; i < artwork_test::all_images.size(); ++i) {
      auto one = Clock::now();
      Pixmap p = artwork_test::load_colour_by_colour(d, artwork_test::all_images[i],
                                                     WhitePixel(d, DefaultScreen(d)), 20000);
      XSync(d, False);
      per_image[i] = std::min(per_image[i], ms_since(one));
      made.push_back(p);
    }
    totals.push_back(ms_since(start));
    for (Pixmap p : made) XFreePixmap(d, p);
    XSync(d, False);
  }
  std::sort(totals.begin(), totals.end());

  std::printf("artwork loading pass, 29 images, Xvfb depth 24 (target: 50 ms or less)\n");
  std::printf("  the game's pass (first load):   %7.2f ms\n", game_pass_ms);
  std::printf(
      "  repeated colour by colour, %d rounds: best %.2f ms, median %.2f ms, worst %.2f ms\n",
      rounds, totals.front(), totals[totals.size() / 2], totals.back());
  std::printf("  slowest images (best of %d):\n", rounds);
  std::vector<std::size_t> order(per_image.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return per_image[a] > per_image[b]; });
  for (std::size_t k = 0; k < 5; ++k)
    std::printf("    %-18s %6.2f ms\n", artwork_test::all_images[order[k]].name,
                per_image[order[k]]);
  XCloseDisplay(d);
  return 0;
}
