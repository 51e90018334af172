// The start-up splash: its frames in the window's top-left 180 x 180 pixels,
// and its place in the pet tick.
#include "x_support.h"

#include <vector>

#include "artwork/artwork_private.h"
#include "pet/pet_private.h"

using namespace pbx_test;

namespace {

constexpr int size = 180;

// An image of size x size pixels, row after row.
using Picture = std::vector<unsigned long>;

Picture read_area(Drawable d) { return read_pixels(d, 0, 0, size, size); }

// The first picture's bottom 10 f rows at the top, background below.
Picture slide_frame(const Picture &first, int f, unsigned long background) {
  Picture p(size * size, background);
  for (int y = 0; y < 10 * f; ++y)
    for (int x = 0; x < size; ++x) p[y * size + x] = first[(size - 10 * f + y) * size + x];
  return p;
}

int differing(const Picture &a, const Picture &b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// On a 100 dpi screen the window is 200 x 300, so the whole square shows.
class Splash : public ::testing::Test {
 protected:
  void SetUp() override {
    start_in_process({}, "640x480x24", 100);
    pet_tick_cancel();
    w = the_pet.drawing_area;
    gc = drawing_gc(w);
    load_artwork(w, 1);
    process_pending();
  }
  Widget w = nullptr;
  GC gc = nullptr;
};

}  // namespace

TEST_F(Splash, FramesSlideInShowTheTitleAndWipe) {
  const unsigned long bg = background_pixel();
  const Picture first = read_area(splash1_pixmap);
  const Picture second = read_area(splash2_pixmap);
  const Picture blank = read_area(splash_blank_pixmap);
  const Picture background(size * size, bg);
  ASSERT_GT(differing(first, background), 0);
  ASSERT_GT(differing(second, background), 0);

  // Something to be painted over by the first frame.
  copy_to_window(w, gc, splash2_pixmap, 0, 0, size, size, 0, 0);

  struct Expected {
    int frame;
    Picture picture;
  };
  const std::vector<Expected> checks = {
      {0, background},
      {1, slide_frame(first, 1, bg)},
      {9, slide_frame(first, 9, bg)},
      {17, slide_frame(first, 17, bg)},
      {18, first},
      {27, first},  // nothing drawn since 18
      {28, second},
      {39, second},  // nothing drawn since 28
      {40, blank},
  };
  std::size_t next = 0;
  for (int f = 0; f <= 40; ++f) {
    // So that the title frame must draw to pass.
    if (f == 28) XClearArea(XtDisplay(w), game_window(), 0, 0, size, size, False);
    const int done = splash_step(w, gc);
    EXPECT_EQ(done, f == 40 ? 1 : 0) << "frame " << f;
    if (next < checks.size() && checks[next].frame == f) {
      XSync(XtDisplay(w), False);
      EXPECT_EQ(differing(read_area(game_window()), checks[next].picture), 0) << "frame " << f;
      ++next;
    }
  }

  // After the wipe one dark pixel stays.
  Display *d = XtDisplay(w);
  EXPECT_EQ(pixel_at(d, game_window(), 172, 114), rgb_pixel(d, 0x21, 0x21, 0x29));
  int dark = 0;
  for (unsigned long p : read_area(game_window())) dark += p != bg;
  EXPECT_EQ(dark, 1);
}

TEST_F(Splash, EachFrameIsOneCopyOrNone) {
  CopyRecorder recorder;
  std::vector<int> drawn;
  for (int f = 0; f <= 40; ++f) {
    const std::size_t before = recorder.copies.size();
    splash_step(w, gc);
    ASSERT_LE(recorder.copies.size(), before + 1);
    if (recorder.copies.size() == before) continue;
    const WindowCopy &c = recorder.copies.back();
    drawn.push_back(f);
    EXPECT_EQ(c.width, 180u);
    EXPECT_EQ(c.height, 180u);
    EXPECT_EQ(c.dest_x, 0);
    EXPECT_EQ(c.dest_y, 0);
    EXPECT_EQ(c.src_x, 0);
    if (f <= 18) {
      EXPECT_EQ(c.src, splash1_pixmap);
      EXPECT_EQ(c.src_y, 180 - 10 * f);
    } else {
      EXPECT_EQ(c.src, f == 28 ? splash2_pixmap : splash_blank_pixmap);
      EXPECT_EQ(c.src_y, 0);
    }
  }
  std::vector<int> expected;
  for (int f = 0; f <= 18; ++f) expected.push_back(f);
  expected.push_back(28);
  expected.push_back(40);
  EXPECT_EQ(drawn, expected);
}

// ---------------------------------------------------------------------------
// The splash inside the pet tick

namespace {

bool is_sprite_copy(const WindowCopy &c) {
  return c.width == 64 && c.height == 64 && c.dest_x == the_pet.x && c.dest_y == the_pet.y;
}

int count(const std::vector<WindowCopy> &copies, bool (*match)(const WindowCopy &)) {
  int n = 0;
  for (const WindowCopy &c : copies) n += match(c);
  return n;
}

bool is_splash_copy(const WindowCopy &c) { return c.width == 180 && c.height == 180; }

void tick() { pet_tick(&the_pet, nullptr); }

}  // namespace

TEST(SplashInTheTick, FortyOneTicksPassBeforeThePetIsDrawn) {
  start_in_process({});
  pet_tick_cancel();
  for (int t = 1; t <= 41; ++t) {
    SCOPED_TRACE(t);
    CopyRecorder recorder;
    tick();
    EXPECT_EQ(count(recorder.copies, is_sprite_copy), 0);
    EXPECT_EQ(splash_done, t == 41 ? 1 : 0);
  }
  CopyRecorder recorder;
  tick();
  EXPECT_EQ(count(recorder.copies, is_sprite_copy), 1);
  EXPECT_EQ(count(recorder.copies, is_splash_copy), 0);
  pet_tick_cancel();
}

TEST(SplashInTheTick, IconBarIsDrawnDuringTheSplash) {
  start_in_process({});
  pet_tick_cancel();
  CopyRecorder recorder;
  tick();
  int icons = 0;
  for (const WindowCopy &c : recorder.copies) icons += c.width == 30 && c.height == 30;
  EXPECT_EQ(icons, 5);
  EXPECT_EQ(count(recorder.copies, is_splash_copy), 1);
  pet_tick_cancel();
}

TEST(SplashInTheTick, NoSplashDrawsThePetOnTheFirstTick) {
  start_in_process({"-nosplash"});
  pet_tick_cancel();
  CopyRecorder recorder;
  tick();
  EXPECT_EQ(splash_done, 1);
  EXPECT_EQ(count(recorder.copies, is_sprite_copy), 1);
  EXPECT_EQ(count(recorder.copies, is_splash_copy), 0);
  pet_tick_cancel();
}

// A game started during the splash pauses it; the splash then goes on from
// the frame it had reached.
TEST(SplashInTheTick, PlayClickPausesTheSplash) {
  start_in_process({});
  pet_tick_cancel();
  for (int t = 0; t < 5; ++t) tick();  // frames 0 to 4
  icon_bar_hit(&the_pet, play_icon.x, play_icon.y);
  ASSERT_EQ(the_pet.state, QUIBBO_PLAY);
  {
    CopyRecorder recorder;
    tick();
    EXPECT_TRUE(recorder.copies.empty());
  }
  the_pet.state = QUIBBO_STOPPED;  // as the game leaves it
  CopyRecorder recorder;
  tick();
  ASSERT_EQ(count(recorder.copies, is_splash_copy), 1);
  for (const WindowCopy &c : recorder.copies) {
    if (is_splash_copy(c)) {
      EXPECT_EQ(c.src_y, 180 - 10 * 5);
    }
  }
  pet_tick_cancel();
}
