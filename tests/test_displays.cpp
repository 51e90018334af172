// The real binary on screens of depth 8 (PseudoColor, where the colormap
// runs out and near colours stand in), 16 and 24, at 75 and 100 dpi: it
// loads every picture, draws the pet and the icon bar in colours close to
// the artwork's, and never draws an X error report.
#include "x_support.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>

using namespace pbx_test;

namespace {

struct ScreenCase {
  int depth;
  int dpi;
};

void PrintTo(const ScreenCase &c, std::ostream *os) {
  *os << "depth " << c.depth << " at " << c.dpi << " dpi";
}

constexpr ScreenCase screens[] = {{8, 75}, {8, 100}, {16, 75}, {16, 100}, {24, 75}, {24, 100}};

constexpr char x_error_header[] = "*** X error occurred ***";

// The icon frame: light along the top, dark along the bottom (the artwork's
// "#E5E0E0" and "#847B7B"). At 75 dpi the window is 150 wide and cuts off
// the right edge of the last icon.
struct Rgb {
  int r, g, b;
};
constexpr Rgb frame_light = {0xE5, 0xE0, 0xE0}, frame_dark = {0x84, 0x7B, 0x7B};

// How far a shown colour may lie from the wanted one, in 8-bit steps: exact
// on 24 bits, the 5-6-5 rounding on 16, the loader's closeness on 8.
int tolerance(int depth) { return depth == 24 ? 1 : depth == 16 ? 8 : 20000 / 257; }

Rgb colour_of(Display *d, unsigned long pixel) {
  XColor c{};
  c.pixel = pixel;
  XQueryColor(d, DefaultColormap(d, DefaultScreen(d)), &c);
  return {c.red >> 8, c.green >> 8, c.blue >> 8};
}

bool near(Rgb a, Rgb b, int within) {
  return std::abs(a.r - b.r) <= within && std::abs(a.g - b.g) <= within &&
         std::abs(a.b - b.b) <= within;
}

// The most common pixel of the window: the drawing area's background.
unsigned long background_of(GameProcess &game) {
  XImage *image = game.grab();
  std::map<unsigned long, int> counts;
  for (int y = 0; y < image->height; y += 2)
    for (int x = 0; x < image->width; x += 2) counts[XGetPixel(image, x, y)]++;
  XDestroyImage(image);
  return std::max_element(counts.begin(), counts.end(),
                          [](auto &a, auto &b) { return a.second < b.second; })
      ->first;
}

std::string screen_name(const ScreenCase &c) { return "1024x768x" + std::to_string(c.depth); }

class DisplayTest : public testing::TestWithParam<ScreenCase> {};

}  // namespace

TEST_P(DisplayTest, DrawsThePetAndTheIconBarWithoutErrors) {
  const ScreenCase &c = GetParam();
  Xvfb server({}, screen_name(c), c.dpi);
  GameProcess game({.args = {"-nosplash"}, .display = server.display_name()});
  ASSERT_NE(game.wait_for_window(20000), 0u);
  Display *d = game.display();
  if (c.depth == 8) {
    ASSERT_EQ(DefaultVisual(d, DefaultScreen(d))->c_class, PseudoColor);
  }

  XWindowAttributes a;
  XGetWindowAttributes(d, game.window(), &a);
  EXPECT_NEAR(a.width, 2 * c.dpi, 2);  // two by three inches
  EXPECT_NEAR(a.height, 3 * c.dpi, 2);
  unsigned long background = background_of(game);

  // Poll until the first tick has drawn the bar and the pet; the pet starts
  // at (80, 100) and moves a pixel a tick.
  auto bar_drawn = [&] {
    for (int i = 0; i < 5; ++i) {
      int x = icon_bar_x + icon_size * i;
      unsigned long light = game.pixel(x, icon_bar_y);
      unsigned long dark = game.pixel(x + icon_size / 2, icon_bar_y + icon_size - 1);
      if (light == background || dark == background || light == dark ||
          !near(colour_of(d, light), frame_light, tolerance(c.depth)) ||
          !near(colour_of(d, dark), frame_dark, tolerance(c.depth)))
        return false;
    }
    return true;
  };
  auto pet_pixels = [&] { return game.pixels_unlike(background, 72, 92, a.width - 72, 80); };
  bool drawn = false;
  for (int waited = 0; waited < 20000 && !drawn; waited += 100) {
    drawn = bar_drawn() && pet_pixels() > 200;
    if (!drawn) sleep_ms(100);
  }
  EXPECT_TRUE(drawn) << "icon bar drawn: " << bar_drawn() << ", pet pixels: " << pet_pixels();
  for (int i = 0; i < 5; ++i)
    EXPECT_GT(game.pixels_unlike(background, icon_bar_x + icon_size * i + 2, icon_bar_y + 2,
                                 std::min(icon_size - 4, a.width - icon_bar_x - icon_size * i - 2),
                                 icon_size - 4),
              20)
        << "icon " << i << " shows only its frame";

  sleep_ms(1500);  // more ticks, more pictures
  EXPECT_TRUE(game.running());
  game.close_window();
  EXPECT_EQ(game.wait_exit(), 0);
  // Standard output reaches the pipe in full only at the exit.
  EXPECT_EQ(game.out().find(x_error_header), std::string::npos) << game.out();
}

TEST_P(DisplayTest, LoadsAndPlaysTheSplashWithoutErrors) {
  const ScreenCase &c = GetParam();
  Xvfb server({}, screen_name(c), c.dpi);
  GameProcess game({.display = server.display_name()});
  ASSERT_NE(game.wait_for_window(20000), 0u);
  unsigned long background = background_of(game);

  // The splash pictures show in the top-left 180 x 180 (as much of it as the
  // window holds).
  int seen = 0;
  for (int waited = 0; waited < 20000 && seen < 2000; waited += 50) {
    seen = game.pixels_unlike(background, 0, 0, std::min(180, 2 * c.dpi - 2), 180);
    if (seen < 2000) sleep_ms(50);
  }
  EXPECT_GE(seen, 2000) << "no splash picture was drawn";

  sleep_ms(6000);  // the rest of the splash, forty frames at 100 ms
  EXPECT_TRUE(game.running());
  game.close_window();
  EXPECT_EQ(game.wait_exit(), 0);
  // The two lines that announce the splash pictures come after the other
  // pictures are loaded and before the splash ones.
  EXPECT_NE(game.out().find("\n[Pebbix] : Loading Splash Screen - Please Wait\n"
                            "[Pebbix] : (run program with \"-nosplash\" to skip intro)\n"),
            std::string::npos)
      << game.out();
  EXPECT_EQ(game.out().find(x_error_header), std::string::npos) << game.out();
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplayTest, testing::ValuesIn(screens),
                         [](const testing::TestParamInfo<ScreenCase> &info) {
                           return "Depth" + std::to_string(info.param.depth) + "At" +
                                  std::to_string(info.param.dpi) + "Dpi";
                         });
