// The built-in images as the artwork tests see them: every XPM array by
// name, and a reader that turns one into colours and pixels.
#pragma once

#include <X11/xpm.h>

#include <array>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "artwork/image_list.h"

namespace artwork_test {

struct ImageData {
  const char *name;
  const char *const *data;
  std::size_t strings;  // entries in the array
};

#define ARTWORK_IMAGE(n, stage) ImageData{#n, n##_xpm, std::size(n##_xpm)},

// In load order.
inline const auto all_images = std::to_array<ImageData>({PEBBIX_IMAGES(ARTWORK_IMAGE)});

#undef ARTWORK_IMAGE

inline const ImageData &image_named(std::string_view name) {
  for (const ImageData &image : all_images)
    if (name == image.name) return image;
  throw std::invalid_argument(std::string(name));
}

struct Colour {
  std::string code;
  std::string value;  // "#RRGGBB" or "None"
};

// An image read leniently: the rule test judges the layout itself, the
// loading test only needs the colours of the pixels.
struct Xpm {
  std::string error;  // empty when the image could be read
  int width = 0, height = 0, colours = 0, chars_per_pixel = 0;
  std::vector<Colour> palette;
  std::vector<std::string> rows;
  // Index into palette of every pixel, row by row; -1 for an unknown code.
  std::vector<int> pixels;

  int at(int x, int y) const { return pixels[y * width + x]; }
  bool is_none(int x, int y) const {
    int i = at(x, y);
    return i >= 0 && palette[i].value == "None";
  }
};

inline Xpm read_xpm(const ImageData &image) {
  Xpm x;
  if (image.strings < 1) {
    x.error = "no header";
    return x;
  }
  if (std::sscanf(image.data[0], "%d %d %d %d", &x.width, &x.height, &x.colours,
                  &x.chars_per_pixel) != 4 ||
      x.width <= 0 || x.height <= 0 || x.colours <= 0 || x.chars_per_pixel <= 0) {
    x.error = "header is not four positive numbers";
    return x;
  }
  const std::size_t cpp = x.chars_per_pixel;
  if (image.strings < 1 + static_cast<std::size_t>(x.colours + x.height)) {
    x.error = "fewer strings than the header announces";
    return x;
  }
  for (int i = 0; i < x.colours; ++i) {
    std::string_view s = image.data[1 + i];
    if (s.size() < cpp + 3) {
      x.error = "colour string too short";
      return x;
    }
    std::string_view rest = s.substr(cpp);
    std::size_t c = rest.find("c ");
    x.palette.push_back({std::string(s.substr(0, cpp)), c == std::string_view::npos
                                                            ? std::string()
                                                            : std::string(rest.substr(c + 2))});
  }
  for (int y = 0; y < x.height; ++y) {
    std::string row = image.data[1 + x.colours + y];
    x.rows.push_back(row);
    for (int px = 0; px < x.width; ++px) {
      int index = -1;
      if ((px + 1) * cpp <= row.size()) {
        std::string_view code = std::string_view(row).substr(px * cpp, cpp);
        for (std::size_t k = 0; k < x.palette.size(); ++k)
          if (x.palette[k].code == code) index = static_cast<int>(k);
      }
      x.pixels.push_back(index);
    }
  }
  return x;
}

// One image loaded as the pass loads it on a screen that is not TrueColor:
// each colour asked of the server in turn, with a closeness, None in
// `background`.
inline Pixmap load_colour_by_colour(Display *d, const ImageData &image, unsigned long background,
                                    unsigned closeness) {
  XpmColorSymbol none_symbol{};
  none_symbol.value = const_cast<char *>("none");
  none_symbol.pixel = background;
  XpmAttributes attributes{};
  attributes.valuemask = XpmColorSymbols | XpmCloseness;
  attributes.closeness = closeness;
  attributes.colorsymbols = &none_symbol;
  attributes.numsymbols = 1;
  Pixmap pixmap = 0;
  XpmCreatePixmapFromData(d, DefaultRootWindow(d), const_cast<char **>(image.data), &pixmap,
                          nullptr, &attributes);
  return pixmap;
}

}  // namespace artwork_test
