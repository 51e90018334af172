// The built-in images as the artwork tests see them: every XPM array by
// name, and a reader that turns one into colours and pixels.
#pragma once

#include <array>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "../src/artwork/images/walk1.xpm"
#include "../src/artwork/images/enlightened_walk1.xpm"
#include "../src/artwork/images/walk2.xpm"
#include "../src/artwork/images/enlightened_walk2.xpm"
#include "../src/artwork/images/sleep.xpm"
#include "../src/artwork/images/enlightened_sleep.xpm"
#include "../src/artwork/images/sit.xpm"
#include "../src/artwork/images/enlightened_sit.xpm"
#include "../src/artwork/images/dead.xpm"
#include "../src/artwork/images/icon_quit.xpm"
#include "../src/artwork/images/icon_feed.xpm"
#include "../src/artwork/images/icon_medicine.xpm"
#include "../src/artwork/images/icon_play.xpm"
#include "../src/artwork/images/icon_clean.xpm"
#include "../src/artwork/images/think_sick.xpm"
#include "../src/artwork/images/think_bored.xpm"
#include "../src/artwork/images/think_hungry.xpm"
#include "../src/artwork/images/blank.xpm"
#include "../src/artwork/images/splash1.xpm"
#include "../src/artwork/images/splash2.xpm"
#include "../src/artwork/images/splash_blank.xpm"
#include "../src/artwork/images/heaven.xpm"
#include "../src/artwork/images/mess.xpm"
#include "../src/artwork/images/invader.xpm"
#include "../src/artwork/images/blank_field.xpm"
#include "../src/artwork/images/ship.xpm"
#include "../src/artwork/images/rocket.xpm"
#include "../src/artwork/images/explosion.xpm"
#include "../src/artwork/images/lives.xpm"

namespace artwork_test {

struct ImageData {
  const char *name;
  const char *const *data;
  std::size_t strings;  // entries in the array
};

#define ARTWORK_IMAGE(n) \
  ImageData { #n, n##_xpm, std::size(n##_xpm) }

// In load order.
inline const std::array<ImageData, 29> all_images = {
    ARTWORK_IMAGE(walk1),        ARTWORK_IMAGE(enlightened_walk1),
    ARTWORK_IMAGE(walk2),        ARTWORK_IMAGE(enlightened_walk2),
    ARTWORK_IMAGE(sleep),        ARTWORK_IMAGE(enlightened_sleep),
    ARTWORK_IMAGE(sit),          ARTWORK_IMAGE(enlightened_sit),
    ARTWORK_IMAGE(dead),         ARTWORK_IMAGE(icon_quit),
    ARTWORK_IMAGE(icon_feed),    ARTWORK_IMAGE(icon_medicine),
    ARTWORK_IMAGE(icon_play),    ARTWORK_IMAGE(icon_clean),
    ARTWORK_IMAGE(think_sick),   ARTWORK_IMAGE(think_bored),
    ARTWORK_IMAGE(think_hungry), ARTWORK_IMAGE(blank),
    ARTWORK_IMAGE(splash1),      ARTWORK_IMAGE(splash2),
    ARTWORK_IMAGE(splash_blank), ARTWORK_IMAGE(heaven),
    ARTWORK_IMAGE(mess),         ARTWORK_IMAGE(invader),
    ARTWORK_IMAGE(blank_field),  ARTWORK_IMAGE(ship),
    ARTWORK_IMAGE(rocket),       ARTWORK_IMAGE(explosion),
    ARTWORK_IMAGE(lives),
};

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

}  // namespace artwork_test
