// Every built-in picture loads through Xpm on a real server, in true colour
// and on an 8-bit colormap, with its None pixels in the chosen background
// and its other pixels in (or close to) their own colours.
#include "x_support.h"

#include <X11/xpm.h>

#include <cstdlib>
#include <map>

#include "test_artwork_images.h"

using namespace artwork_test;

namespace {

constexpr unsigned closeness = 20000;

struct Screen {
  const char *name;
  const char *geometry;
  bool exact;  // every colour can be allocated as asked
};

void PrintTo(const Screen &s, std::ostream *os) { *os << s.name; }

class PictureLoading : public testing::TestWithParam<Screen> {};

unsigned channel(const std::string &value, int k) {
  return std::stoul(value.substr(1 + 2 * k, 2), nullptr, 16) * 257;
}

TEST_P(PictureLoading, EveryImageLoadsWithNoneAsTheBackground) {
  pbx_test::Xvfb server({}, GetParam().geometry);
  Display *d = XOpenDisplay(server.display_name().c_str());
  ASSERT_NE(d, nullptr);
  Window root = DefaultRootWindow(d);
  Colormap colormap = DefaultColormap(d, DefaultScreen(d));

  // A background that no picture needs, so a None pixel cannot pass by luck.
  XColor wanted{};
  wanted.red = 0x5A5A;
  wanted.green = 0x1F1F;
  wanted.blue = 0x8C8C;
  ASSERT_TRUE(XAllocColor(d, colormap, &wanted));
  const unsigned long background = wanted.pixel;

  XpmColorSymbol none_symbol{};
  none_symbol.name = nullptr;
  none_symbol.value = const_cast<char *>("none");
  none_symbol.pixel = background;
  XpmAttributes attributes{};
  attributes.valuemask = XpmColorSymbols | XpmCloseness;
  attributes.closeness = closeness;
  attributes.colorsymbols = &none_symbol;
  attributes.numsymbols = 1;

  std::map<unsigned long, XColor> shown;  // pixel value -> its colour
  auto colour_of = [&](unsigned long pixel) {
    auto it = shown.find(pixel);
    if (it != shown.end()) return it->second;
    XColor c{};
    c.pixel = pixel;
    XQueryColor(d, colormap, &c);
    return shown[pixel] = c;
  };

  for (const ImageData &image : all_images) {
    SCOPED_TRACE(image.name);
    const Xpm xpm = read_xpm(image);
    ASSERT_TRUE(xpm.error.empty()) << xpm.error;
    Pixmap pixmap = 0;
    int result = XpmCreatePixmapFromData(d, root, const_cast<char **>(image.data), &pixmap, nullptr,
                                         &attributes);
    ASSERT_EQ(result, XpmSuccess) << image.name << ": " << XpmGetErrorString(result);
    ASSERT_NE(pixmap, 0u);

    XImage *shot = XGetImage(d, pixmap, 0, 0, xpm.width, xpm.height, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    int wrong_none = 0, wrong_colour = 0;
    for (int y = 0; y < xpm.height; ++y)
      for (int x = 0; x < xpm.width; ++x) {
        unsigned long pixel = XGetPixel(shot, x, y);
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
    XDestroyImage(shot);
    XFreePixmap(d, pixmap);
  }
  XCloseDisplay(d);
}

INSTANTIATE_TEST_SUITE_P(Depths, PictureLoading,
                         testing::Values(Screen{"TrueColour24", "640x480x24", true},
                                         Screen{"PseudoColour8", "640x480x8", false}),
                         [](const testing::TestParamInfo<Screen> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
