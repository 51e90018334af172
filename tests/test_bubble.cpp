// The speech-bubble canvas and the blank square, read back pixel by pixel
// from the server.
#include "x_support.h"

#include <X11/StringDefs.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "artwork/artwork_private.h"

using namespace pbx_test;

namespace {

constexpr int canvas_w = 128, canvas_h = 32;

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned long> pixels;
  // Pixels are stored row-major, so (x 3, y 2) on the 128-wide canvas is index 2 * 128 + 3 = 259.
  unsigned long at(int x, int y) const { return pixels[static_cast<std::size_t>(y * w + x)]; }
  // The defaulted comparison checks the size and every pixel, so a failed read (0 by 0, no pixels)
  // never equals a real canvas.
  bool operator==(const Image &o) const = default;
};

Image read_drawable(Drawable d, int x, int y, int w, int h) {
  std::vector<unsigned long> pixels = read_pixels(d, x, y, w, h);
  // An empty read yields a zero-sized Image, so later equality checks fail instead of indexing
  // past the end.
  if (pixels.empty()) return {};
  return {w, h, std::move(pixels)};
}

class Bubble : public ::testing::Test {
 protected:
  void SetUp() override {
    start_in_process({"-nosplash"});
    pet_tick_cancel();
    w = the_pet.drawing_area;
    display = XtDisplay(w);
    background = background_pixel();
    black = BlackPixelOfScreen(XtScreen(w));
  }

  Image canvas() { return read_drawable(bubble_pixmap, 0, 0, canvas_w, canvas_h); }

  // How a line must look: drawn independently on a wide scratch pixmap in
  // the same font, its first character's origin at x 11 on baseline 10, then
  // cut to the canvas.
  Image expected(const std::string &text) {
    Screen *screen = XtScreen(w);
    const unsigned depth = static_cast<unsigned>(DefaultDepthOfScreen(screen));
    // The scratch is 512 wide so the scratch's own edge never clips a long line; only the later
    // 128-column read cuts it, the same cut the canvas makes.
    Pixmap scratch = XCreatePixmap(display, RootWindowOfScreen(screen), 512, canvas_h, depth);
    XGCValues values{};
    values.foreground = background;
    GC gc = XCreateGC(display, scratch, GCForeground, &values);
    // Unpainted pixels must hold the background value so they compare equal to the canvas's
    // untouched pixels.
    XFillRectangle(display, scratch, gc, 0, 0, 512, canvas_h);
    Font font = XLoadFont(display, "-*-courier-medium-r-*--12-*");
    XSetFont(display, gc, font);
    XSetForeground(display, gc, black);
    if (!text.empty())
      XDrawString(display, scratch, gc, 11, 10, text.data(), static_cast<int>(text.size()));
    // The pixels are read back before the font, GC and pixmap are released.
    Image out = read_drawable(scratch, 0, 0, canvas_w, canvas_h);
    XUnloadFont(display, font);
    XFreeGC(display, gc);
    XFreePixmap(display, scratch);
    return out;
  }

  Image clean() {
    Image out;
    out.w = canvas_w;
    out.h = canvas_h;
    // The canvas as it must look with no text: every pixel the background.
    out.pixels.assign(canvas_w * canvas_h, background);
    return out;
  }

  Widget w = nullptr;
  Display *display = nullptr;
  unsigned long background = 0, black = 0;
  RandCounter rand_counter;
};

}  // namespace

TEST_F(Bubble, EveryRenderingDrawsThreeNumbersFirst) {
  // Each check expects three, and the ten renderings together thirty, so every rendering consumes
  // exactly three numbers: with text, without text, or through random_saying_bubble.
  rand_counter.begin(1);
  draw_bubble_text(w, 0, nullptr);  // the first, which also sets up
  EXPECT_EQ(rand_counter.consumed(), 3);
  draw_bubble_text(w, 1, "score 120");
  EXPECT_EQ(rand_counter.consumed(), 3);
  draw_bubble_text(w, 1, nullptr);
  EXPECT_EQ(rand_counter.consumed(), 3);
  random_saying_bubble(w);
  EXPECT_EQ(rand_counter.consumed(), 3);
  for (int i = 0; i < 10; ++i) draw_bubble_text(w, 1, "R.I.P.");
  EXPECT_EQ(rand_counter.consumed(), 30);
}

TEST_F(Bubble, ThePetsFlagsChooseTheTableAndItsOwnNumberThePick) {
  const char *const plain[] = {"wassup",   "yo mama",    "i said damn!", "brand new bag",
                               "pimp ass", "what it is", "slap ma fro",  "dig my rap ?"};
  const char *const mess[] = {"look what i did", "i did a poo", "smells like roses", "miaow !!"};
  const char *const wise[] = {"wax on, wax off", "me ying, you yang", "peace, child", "hmmm !"};
  struct Case {
    int mess, enlightened;
    int table;  // 0 plain, 1 mess, 2 enlightened
  };
  // The last case sets both flags and expects the mess table, so mess takes precedence over
  // enlightened.
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 1}};
  rand_counter.begin(1);
  for (const Case &c : cases) {
    // Enough renderings that every saying of the table comes up.
    for (int i = 0; i < 60; ++i) {
      the_pet.mess = c.mess;
      the_pet.enlightened = c.enlightened;
      // The pick peeks at the three numbers the next rendering will consume. If they were 13, 6
      // and 9, the plain table gives 13 % 8 = 5, "what it is"; the mess table gives index 2; the
      // wise table gives index 1.
      const int first = rand_counter.upcoming(0) % 8;
      const int second = rand_counter.upcoming(1) % 4;
      const int third = rand_counter.upcoming(2) % 4;
      const char *want = c.table == 0 ? plain[first] : c.table == 1 ? mess[second] : wise[third];
      SCOPED_TRACE(std::string("mess ") + std::to_string(c.mess) + ", enlightened " +
                   std::to_string(c.enlightened) + ": " + want);
      EXPECT_EQ(random_saying_bubble(w), &bubble_pixmap);
      ASSERT_EQ(rand_counter.consumed(), 3);
      // ASSERT stops at the first wrong canvas rather than reporting all 240 renderings.
      ASSERT_EQ(canvas(), expected(want));
    }
  }
}

TEST_F(Bubble, AGivenTextShowsWhateverTheFlagsAndTheCanvasIsWipedBeforeEach) {
  // Both flags are set so that a given text is shown to win over any table choice.
  the_pet.mess = 1;
  the_pet.enlightened = 1;
  draw_bubble_text(w, 1, "a long line of text for the canvas");
  EXPECT_EQ(canvas(), expected("a long line of text for the canvas"));
  // The short line drawn after the long one must show none of the long one's tail, which proves
  // the canvas is wiped first.
  draw_bubble_text(w, 1, "hi");
  EXPECT_EQ(canvas(), expected("hi"));
  // An empty string and a null text both leave only the clean background.
  draw_bubble_text(w, 1, "");
  EXPECT_EQ(canvas(), clean());
  draw_bubble_text(w, 1, "hi");
  draw_bubble_text(w, 1, nullptr);
  EXPECT_EQ(canvas(), clean());
}

TEST_F(Bubble, TextStartsAtElevenOnBaselineTenAndIsCutAtTheRightEdge) {
  // Thirty capitals are wider than the 117 columns right of x 11, so the line must reach the last
  // column and be cut there.
  draw_bubble_text(w, 1, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
  const Image image = canvas();
  int left = canvas_w, top = canvas_h, bottom = -1;
  bool right_edge_painted = false;
  for (int y = 0; y < canvas_h; ++y)
    for (int x = 0; x < canvas_w; ++x) {
      if (image.at(x, y) == background) continue;
      // Every painted pixel must be pure black: the text has no blended edge pixels.
      EXPECT_EQ(image.at(x, y), black);
      left = std::min(left, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (x == canvas_w - 1) right_edge_painted = true;
    }
  // A capital's strokes start within a pixel or two of its origin and stand
  // on the baseline; nothing wraps to a second line.
  EXPECT_GE(left, 11);
  EXPECT_LE(left, 13);
  EXPECT_LT(top, 5);
  // Glyphs stand on baseline 10, so their lowest painted row is 9.
  EXPECT_EQ(bottom, 9);
  EXPECT_TRUE(right_edge_painted);
  EXPECT_EQ(image, expected("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
}

TEST_F(Bubble, TheCanvasAndTheBlankSquareAreMadeOnceInTheBackground) {
  Pixmap *first = get_blank_square(w);
  EXPECT_EQ(first, &blank_square_pixmap);
  // The pixmap id is kept so later calls can be shown to reuse it rather than create a new one.
  const Pixmap made = blank_square_pixmap;
  EXPECT_NE(made, 0u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(get_blank_square(w), first);
  EXPECT_EQ(blank_square_pixmap, made);
  Image square = read_drawable(blank_square_pixmap, 0, 0, 32, 32);
  ASSERT_EQ(square.pixels.size(), 32u * 32u);
  for (unsigned long p : square.pixels) ASSERT_EQ(p, background);

  Window root;
  int x, y;
  unsigned width, height, border, depth;
  XGetGeometry(display, blank_square_pixmap, &root, &x, &y, &width, &height, &border, &depth);
  EXPECT_EQ(width, 32u);
  EXPECT_EQ(height, 32u);
  EXPECT_EQ(depth, static_cast<unsigned>(DefaultDepthOfScreen(XtScreen(w))));

  draw_bubble_text(w, 1, "x");
  // The canvas and its clean template are separate pixmaps. Both stay the same across later
  // renderings, and the template holds only background.
  const Pixmap canvas_made = bubble_pixmap, template_made = bubble_clean_pixmap;
  EXPECT_NE(canvas_made, 0u);
  EXPECT_NE(template_made, 0u);
  EXPECT_NE(canvas_made, template_made);
  for (int i = 0; i < 5; ++i) draw_bubble_text(w, 1, "y");
  EXPECT_EQ(bubble_pixmap, canvas_made);
  EXPECT_EQ(bubble_clean_pixmap, template_made);
  XGetGeometry(display, bubble_pixmap, &root, &x, &y, &width, &height, &border, &depth);
  EXPECT_EQ(width, 128u);
  EXPECT_EQ(height, 32u);
  EXPECT_EQ(read_drawable(bubble_clean_pixmap, 0, 0, canvas_w, canvas_h), clean());
}

TEST_F(Bubble, TheBlankSquareCopied128By32ClearsAWholeBubble) {
  Window window = game_window();
  Pixmap *text = draw_bubble_text(w, 1, "MMMMMMMMMMMMMMMMMMMM");
  GC gc = drawing_gc(w);
  copy_to_window(w, gc, *text, 0, 0, 128, 32, 10, 40);
  Image shown = read_drawable(window, 10, 40, canvas_w, canvas_h);
  EXPECT_EQ(shown, canvas());
  int painted = 0;
  // Row 5 is checked in the columns right of the square's own 32, so a clean result afterwards
  // shows the 128 by 32 copy cleared text the square itself does not cover.
  for (int x = 32; x < 128; ++x) painted += shown.at(x, 5) != background;
  ASSERT_GT(painted, 0);  // text beyond the square's own 32 columns

  copy_to_window(w, gc, *get_blank_square(w), 0, 0, 128, 32, 10, 40);
  EXPECT_EQ(read_drawable(window, 10, 40, canvas_w, canvas_h), clean());
}
