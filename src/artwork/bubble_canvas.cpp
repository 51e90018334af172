// The speech-bubble canvas: one 128 x 32 off-screen pixmap that every line of
// text the game shows is rendered into, the sayings, and the blank square.
#include <Xm/Xm.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "artwork_private.h"

#include "images/blank_square.xbm"
#include "images/bubble.xbm"
#include "images/bubble_clean.xbm"

Pixmap blank_square_pixmap, bubble_pixmap, bubble_clean_pixmap;

static_assert(bubble_width == text_canvas_width && bubble_height == text_canvas_height &&
              bubble_clean_width == text_canvas_width && bubble_clean_height == text_canvas_height);

namespace {

constexpr std::array<std::string_view, 8> sayings = {
    "wassup",   "yo mama",    "i said damn!", "brand new bag",
    "pimp ass", "what it is", "slap ma fro",  "dig my rap ?",
};
constexpr std::array<std::string_view, 4> mess_sayings = {
    "look what i did",
    "i did a poo",
    "smells like roses",
    "miaow !!",
};
constexpr std::array<std::string_view, 4> enlightened_sayings = {
    "wax on, wax off",
    "me ying, you yang",
    "peace, child",
    "hmmm !",
};

constexpr char bubble_font_pattern[] = "-*-courier-medium-r-*--12-*";
constexpr int text_x = 10;
constexpr int text_baseline = 10;
constexpr int text_delta = 1;

int blank_square_first = 1;
int bubble_first = 1;
Font bubble_font = 0;

// All bits of the built-in bitmaps are 0, so each becomes a plain rectangle
// in the drawing area's background.
Pixmap pixmap_from_bits(Widget w, const unsigned char *bits, unsigned width, unsigned height) {
  Pixel foreground = 0, background = 0;
  XtVaGetValues(w, XmNforeground, &foreground, XmNbackground, &background, nullptr);
  Screen *screen = XtScreen(w);
  // Xlib only reads the bits; its prototype predates const.
  char *data = const_cast<char *>(reinterpret_cast<const char *>(bits));
  return XCreatePixmapFromBitmapData(XtDisplay(w), RootWindowOfScreen(screen), data, width, height,
                                     foreground, background,
                                     static_cast<unsigned>(DefaultDepthOfScreen(screen)));
}

}  // namespace

Pixmap *get_blank_square(Widget w) {
  if (blank_square_first) {
    blank_square_pixmap =
        pixmap_from_bits(w, blank_square_bits, blank_square_width, blank_square_height);
    blank_square_first = 0;
  }
  return &blank_square_pixmap;
}

Pixmap *draw_bubble_text(Widget w, int use_given, const char *text) {
  // Three numbers on every rendering, whatever it shows: the rest of the
  // game's course depends on this count.
  const int plain_pick = std::rand() % static_cast<int>(sayings.size());
  const int mess_pick = std::rand() % static_cast<int>(mess_sayings.size());
  const int enlightened_pick = std::rand() % static_cast<int>(enlightened_sayings.size());

  Display *display = XtDisplay(w);
  if (bubble_first) {
    bubble_font = XLoadFont(display, bubble_font_pattern);
    bubble_pixmap = pixmap_from_bits(w, bubble_bits, bubble_width, bubble_height);
    bubble_clean_pixmap =
        pixmap_from_bits(w, bubble_clean_bits, bubble_clean_width, bubble_clean_height);
    bubble_first = 0;
  }

  GC gc = drawing_gc(w);
  XCopyArea(display, bubble_clean_pixmap, bubble_pixmap, gc, 0, 0, text_canvas_width,
            text_canvas_height, 0, 0);

  std::string_view line;
  if (use_given)
    line = text ? std::string_view(text) : std::string_view();
  else if (pet_has_mess())
    line = mess_sayings[static_cast<std::size_t>(mess_pick)];
  else if (pet_is_enlightened())
    line = enlightened_sayings[static_cast<std::size_t>(enlightened_pick)];
  else
    line = sayings[static_cast<std::size_t>(plain_pick)];

  // Nothing measures the text: what runs past the right edge is cut there.
  if (!line.empty()) {
    XTextItem item{};
    item.chars = const_cast<char *>(line.data());
    item.nchars = static_cast<int>(line.size());
    item.delta = text_delta;
    item.font = bubble_font;
    XDrawText(display, bubble_pixmap, gc, text_x, text_baseline, &item, 1);
  }
  return &bubble_pixmap;
}

Pixmap *random_saying_bubble(Widget w) { return draw_bubble_text(w, 0, nullptr); }
