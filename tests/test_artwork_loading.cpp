// Every built-in picture as the game's own loading pass leaves it on a real
// server, in true colour and on an 8-bit colormap, fresh or already full: a
// pixmap of the image's size, its None pixels in the drawing area's
// background and its other pixels in (or close to) their own colours; the
// very pixels that asking the server colour by colour gives; and, on a true
// colour screen, at the cost of one round trip, not one a colour.
#include "x_support.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>

#include "artwork/artwork_private.h"
#include "test_artwork_images.h"

using namespace artwork_test;

namespace {

// How far a colour may stray once the 8-bit colormap is full.
constexpr unsigned closeness = 20000;

// A background that no picture needs, so a None pixel cannot pass by luck.
constexpr char background_resource[] = "*drawing_a.background: #5A1F8C";
constexpr unsigned short background_rgb[3] = {0x5A5A, 0x1F1F, 0x8C8C};

struct Screen {
  const char *name;
  const char *geometry;
  int depth;
  bool exact;          // every colour can be allocated as asked
  bool full_colormap;  // another client holds every free cell before the loading
};

void PrintTo(const Screen &s, std::ostream *os) { *os << s.name; }

class PictureLoading : public testing::TestWithParam<Screen> {};

unsigned channel(const std::string &value, int k) {
  return std::stoul(value.substr(1 + 2 * k, 2), nullptr, 16) * 257;
}

// Another client that takes every free cell of the default colormap, and
// holds them until its connection closes: a colour cube of three levels a
// channel shared, the rest private and black. A picture's colour can then
// only be a near one, at most half a level (16384) away in each channel, and
// the loader's closeness decides whether it may take it.
Display *take_free_cells(const std::string &display_name) {
  Display *d = XOpenDisplay(display_name.c_str());
  if (!d) return nullptr;
  Colormap colormap = DefaultColormap(d, DefaultScreen(d));
  constexpr unsigned short levels[] = {0, 0x7FFF, 0xFFFF};
  for (unsigned short r : levels)
    for (unsigned short g : levels)
      for (unsigned short b : levels) {
        XColor c{};
        c.red = r;
        c.green = g;
        c.blue = b;
        XAllocColor(d, colormap, &c);
      }
  unsigned long pixel;
  while (XAllocColorCells(d, colormap, False, nullptr, 0, &pixel, 1)) {
    XColor c{};
    c.pixel = pixel;
    c.flags = DoRed | DoGreen | DoBlue;
    XStoreColor(d, colormap, &c);
  }
  XSync(d, False);
  return d;
}

bool has_free_cell(Display *d) {
  unsigned long pixel;
  return XAllocColorCells(d, DefaultColormap(d, DefaultScreen(d)), False, nullptr, 0, &pixel, 1);
}

// The pixmap the loading pass fills for each image.
struct Loaded {
  const char *name;
  const Pixmap *pixmap;
};

#define LOADED(n, stage) Loaded{#n, &n##_pixmap},
const Loaded loaded[] = {PEBBIX_IMAGES(LOADED)};
#undef LOADED

const Pixmap *pixmap_of(const char *name) {
  for (const Loaded &l : loaded)
    if (std::string_view(l.name) == name) return l.pixmap;
  return nullptr;
}

TEST_P(PictureLoading, EveryImageLoadsWithNoneAsTheBackground) {
  // With the splash on, the pass loads every image.
  pbx_test::start_in_process({"-xrm", background_resource}, GetParam().geometry);
  pet_tick_cancel();
  ASSERT_EQ(the_pet.splash, 1);
  Display *d = XtDisplay(the_pet.drawing_area);
  Colormap colormap = DefaultColormap(d, DefaultScreen(d));
  // The game starts once a process, so a later case would find the first
  // case's screen: ctest runs each case alone.
  ASSERT_EQ(DefaultDepth(d, DefaultScreen(d)), GetParam().depth) << "one screen a process";

  std::map<unsigned long, XColor> shown;  // pixel value -> its colour
  auto colour_of = [&](unsigned long pixel) {
    auto it = shown.find(pixel);
    if (it != shown.end()) return it->second;
    XColor c{};
    c.pixel = pixel;
    XQueryColor(d, colormap, &c);
    return shown[pixel] = c;
  };

  const unsigned long background = pbx_test::background_pixel();
  const XColor background_shown = colour_of(background);
  const unsigned short have_background[3] = {background_shown.red, background_shown.green,
                                             background_shown.blue};
  for (int k = 0; k < 3; ++k)
    ASSERT_LE(std::abs(have_background[k] - background_rgb[k]), 256)
        << "the drawing area did not take the test's background";

  Display *other_client = nullptr;
  if (GetParam().full_colormap) {
    other_client = take_free_cells(pbx_test::in_process_display());
    ASSERT_NE(other_client, nullptr);
    ASSERT_FALSE(has_free_cell(other_client));
  }
  load_artwork(the_pet.drawing_area, the_pet.splash);
  pbx_test::process_pending();

  for (const ImageData &image : all_images) {
    SCOPED_TRACE(image.name);
    const Xpm xpm = read_xpm(image);
    ASSERT_TRUE(xpm.error.empty()) << xpm.error;
    const Pixmap *loaded_pixmap = pixmap_of(image.name);
    ASSERT_NE(loaded_pixmap, nullptr) << image.name << " has no pixmap in this test's table";
    const Pixmap pixmap = *loaded_pixmap;
    ASSERT_NE(pixmap, 0u) << image.name << " was not loaded";

    Window root;
    int gx, gy;
    unsigned width = 0, height = 0, border, depth = 0;
    ASSERT_TRUE(XGetGeometry(d, pixmap, &root, &gx, &gy, &width, &height, &border, &depth));
    ASSERT_EQ(static_cast<int>(width), xpm.width);
    ASSERT_EQ(static_cast<int>(height), xpm.height);
    EXPECT_EQ(static_cast<int>(depth), GetParam().depth);

    const std::vector<unsigned long> shot =
        pbx_test::read_pixels(pixmap, 0, 0, xpm.width, xpm.height);
    ASSERT_EQ(shot.size(), static_cast<std::size_t>(xpm.width * xpm.height));
    int wrong_none = 0, wrong_colour = 0;
    for (int y = 0; y < xpm.height; ++y)
      for (int x = 0; x < xpm.width; ++x) {
        unsigned long pixel = shot[static_cast<std::size_t>(y * xpm.width + x)];
        if (xpm.is_none(x, y)) {
          if (pixel != background && wrong_none++ == 0)
            ADD_FAILURE() << image.name << ": None pixel at " << x << "," << y
                          << " is not the background";
          continue;
        }
        const std::string &value = xpm.palette[xpm.at(x, y)].value;
        XColor got = colour_of(pixel);
        unsigned want[3] = {channel(value, 0), channel(value, 1), channel(value, 2)};
        unsigned have[3] = {got.red, got.green, got.blue};
        unsigned limit = GetParam().exact ? 256 : closeness + 256;
        for (int k = 0; k < 3; ++k)
          if (static_cast<unsigned>(std::abs(static_cast<int>(want[k]) - int(have[k]))) > limit &&
              wrong_colour++ == 0)
            ADD_FAILURE() << image.name << ": pixel at " << x << "," << y << " wants " << value
                          << ", shows " << std::hex << got.red << " " << got.green << " "
                          << got.blue;
      }
  }
  if (other_client) XCloseDisplay(other_client);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, PictureLoading,
    testing::Values(Screen{"TrueColour24", "640x480x24", 24, true, false},
                    Screen{"PseudoColour8", "640x480x8", 8, false, false},
                    Screen{"PseudoColour8FullColormap", "640x480x8", 8, false, true}),
    [](const testing::TestParamInfo<Screen> &info) { return std::string(info.param.name); });

class SamePixels : public testing::TestWithParam<int> {};

TEST_P(SamePixels, AsAskingTheServerColourByColour) {
  const int depth = GetParam();
  pbx_test::start_in_process({"-xrm", background_resource}, "640x480x" + std::to_string(depth));
  pet_tick_cancel();
  Display *d = XtDisplay(the_pet.drawing_area);
  ASSERT_EQ(DefaultDepth(d, DefaultScreen(d)), depth) << "one screen a process";
  load_artwork(the_pet.drawing_area, 1);

  for (const ImageData &image : all_images) {
    SCOPED_TRACE(image.name);
    const Xpm xpm = read_xpm(image);
    const Pixmap game = *pixmap_of(image.name);
    // The yardstick: the same image asked colour by colour.
    const Pixmap yardstick =
        load_colour_by_colour(d, image, pbx_test::background_pixel(), closeness);
    ASSERT_NE(game, 0u);
    ASSERT_NE(yardstick, 0u);
    const auto have = pbx_test::read_pixels(game, 0, 0, xpm.width, xpm.height);
    const auto want = pbx_test::read_pixels(yardstick, 0, 0, xpm.width, xpm.height);
    ASSERT_EQ(have.size(), want.size());
    for (std::size_t i = 0; i < have.size(); ++i)
      if (have[i] != want[i]) {
        ADD_FAILURE() << image.name << ": pixel at " << i % static_cast<std::size_t>(xpm.width)
                      << "," << i / static_cast<std::size_t>(xpm.width) << " is " << std::hex
                      << have[i] << ", colour by colour " << want[i];
        break;
      }
    XFreePixmap(d, yardstick);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, SamePixels, testing::Values(8, 15, 16, 24, 30),
                         [](const testing::TestParamInfo<int> &info) {
                           return "Depth" + std::to_string(info.param);
                         });

// Half the round trip of a display far away. Long beside the pass's own
// work, even under the sanitizers on a busy machine, so that the time of the
// pass counts the round trips it waited for, through Xlib or otherwise.
constexpr int one_way_ms = 250;
constexpr int round_trip_ms = 2 * one_way_ms;
// Asked colour by colour, the pass would wait for some 400 round trips.
constexpr unsigned give_up_s = 10;

void waited_too_long(int) {
  constexpr char message[] =
      "LoadingRoundTrips: the loading pass is still waiting for the server after 10 s\n";
  ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  (void)ignored;
  _exit(1);
}

TEST(LoadingRoundTrips, AtMostTwoOnATrueColourDisplayFarAway) {
  pbx_test::Xvfb server({}, "640x480x24");
  pbx_test::DelayProxy proxy(server.display_name(), 0);
  // With the splash, so that every picture is loaded.
  pbx_test::start_in_process_on(proxy.display_name(), {});
  pet_tick_cancel();
  ASSERT_EQ(the_pet.splash, 1);
  Display *d = XtDisplay(the_pet.drawing_area);
  XSync(d, False);
  proxy.set_delay(one_way_ms);

  signal(SIGALRM, waited_too_long);
  alarm(give_up_s);
  const auto start = std::chrono::steady_clock::now();
  load_artwork(the_pet.drawing_area, 1);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  alarm(0);
  EXPECT_LT(ms, 3 * round_trip_ms)
      << "the pass took " << ms / round_trip_ms << " round trips of " << round_trip_ms << " ms";

  // Every picture reached the server.
  proxy.set_delay(0);
  XSync(d, False);
  for (const Loaded &l : loaded) {
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    EXPECT_TRUE(XGetGeometry(d, *l.pixmap, &root, &x, &y, &w, &h, &border, &depth)) << l.name;
  }
}

}  // namespace
