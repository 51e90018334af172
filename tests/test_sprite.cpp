// The loading pass on the first sprite request, the choice of the pet's
// picture with its walk cycle, and the getters.
#include "x_support.h"

#include <array>
#include <string>

#include "artwork/artwork_private.h"

using namespace pbx_test;

namespace {

constexpr const char *splash_lines =
    "\n[Pebbix] : Loading Splash Screen - Please Wait\n"
    "[Pebbix] : (run program with \"-nosplash\" to skip intro)\n";

// The twenty-six pictures that every first sprite request loads, whether or not the splash is on;
// the three splash pictures are checked apart, since only the splash flag decides them.
std::array<Pixmap *, 26> always_loaded() {
  return {&walk1_pixmap,        &enlightened_walk1_pixmap,
          &walk2_pixmap,        &enlightened_walk2_pixmap,
          &sleep_pixmap,        &enlightened_sleep_pixmap,
          &sit_pixmap,          &enlightened_sit_pixmap,
          &dead_pixmap,         &icon_quit_pixmap,
          &icon_feed_pixmap,    &icon_medicine_pixmap,
          &icon_play_pixmap,    &icon_clean_pixmap,
          &think_sick_pixmap,   &think_bored_pixmap,
          &think_hungry_pixmap, &blank_pixmap,
          &heaven_pixmap,       &mess_pixmap,
          &invader_pixmap,      &blank_field_pixmap,
          &ship_pixmap,         &rocket_pixmap,
          &explosion_pixmap,    &lives_pixmap};
}

class Sprite : public ::testing::Test {
 protected:
  // Starts the game in this process and cancels the pet tick, so no picture is loaded until a test
  // itself calls get_pet_sprite; each test relies on starting from that unloaded state and an
  // unstarted walk cycle.
  void start(std::vector<std::string> args) {
    start_in_process(std::move(args));
    pet_tick_cancel();
    w = the_pet.drawing_area;
  }
  Widget w = nullptr;
};

}  // namespace

TEST_F(Sprite, TheFirstCallLoadsEveryPictureButTheSplashWhenItIsOff) {
  start({"-nosplash"});
  // A zero Pixmap id marks a picture not yet loaded, so every one must still be zero before the
  // first request.
  for (Pixmap *p : always_loaded()) ASSERT_EQ(*p, 0u);
  EXPECT_EQ(sprite_width, 0);
  testing::internal::CaptureStdout();
  // The first walking request does the loading and already returns the first tail-raised step,
  // walk2, not walk1.
  Pixmap *first = get_pet_sprite(w, QUIBBO_AWAKE_MOVING_1, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(first, &walk2_pixmap);
  EXPECT_NE(*first, 0u);
  // The load records the pictures' size, 64 by 64, which the copies in the later tests rely on.
  EXPECT_EQ(sprite_width, 64);
  EXPECT_EQ(sprite_height, 64);
  for (Pixmap *p : always_loaded()) EXPECT_NE(*p, 0u);
  EXPECT_EQ(splash1_pixmap, 0u);
  EXPECT_EQ(splash2_pixmap, 0u);
  EXPECT_EQ(splash_blank_pixmap, 0u);

  // Later calls load nothing, whatever splash flag they pass.
  const Pixmap walk = walk1_pixmap;
  testing::internal::CaptureStdout();
  // A first call with 1 here would load and announce the splash, so an empty output, a zero splash
  // id and an unchanged walk1 id show the loading pass ran only once.
  get_pet_sprite(w, QUIBBO_STOPPED, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(splash1_pixmap, 0u);
  EXPECT_EQ(walk1_pixmap, walk);
}

TEST_F(Sprite, WithTheSplashOnItsPicturesLoadAfterTheTwoLines) {
  start({});
  testing::internal::CaptureStdout();
  // Without -nosplash the splash flag is on, so the two lines are printed and the splash pictures
  // load alongside the other twenty-six.
  get_pet_sprite(w, QUIBBO_STOPPED, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), splash_lines);
  for (Pixmap *p : always_loaded()) EXPECT_NE(*p, 0u);
  EXPECT_NE(splash1_pixmap, 0u);
  EXPECT_NE(splash2_pixmap, 0u);
  EXPECT_NE(splash_blank_pixmap, 0u);
  testing::internal::CaptureStdout();
  get_pet_sprite(w, QUIBBO_STOPPED, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Sprite, PicturesAreOpaqueWithTheirNoneMarginsInTheBackground) {
  // A background from the resource database reaches the None pixels.
  start({"-nosplash", "-xrm", "*drawing_a.background: #3060C0"});
  Display *d = XtDisplay(w);
  const unsigned long blue = rgb_pixel(d, 0x30, 0x60, 0xC0);
  ASSERT_EQ(background_pixel(), blue);
  Pixmap *sprite = get_pet_sprite(w, QUIBBO_STOPPED, 0);
  GC gc = drawing_gc(w);
  // Paint the area first, so the copy has to repaint it.
  XSetForeground(d, gc, BlackPixelOfScreen(XtScreen(w)));
  // Black over the whole 64 by 64 target means any pixel that reads back in the background colour
  // was written by the copy itself.
  XFillRectangle(d, game_window(), gc, 20, 20, 64, 64);
  copy_to_window(w, gc, *sprite, 0, 0, 64, 64, 20, 20);
  XSync(d, False);
  // Points (20,20) and (83,83) are the sprite's first and last pixels, since 20 + 63 = 83, and
  // both lie in its None margin.
  EXPECT_EQ(pixel_at(d, game_window(), 20, 20), blue);  // the corner margin
  EXPECT_EQ(pixel_at(d, game_window(), 83, 83), blue);
  // Samples every third column of a band inside the picture; any pixel that differs from the
  // background counts as drawn by the pet.
  int painted = 0;
  for (int y = 20 + 7; y <= 20 + 48; ++y)
    for (int x = 20 + 8; x <= 20 + 33; x += 3) painted += pixel_at(d, game_window(), x, y) != blue;
  EXPECT_GT(painted, 0);  // the sitting pet itself
}

TEST_F(Sprite, TheStateAndTheFlagChooseThePicture) {
  start({"-nosplash"});
  struct Case {
    int state, enlightened;
    Pixmap *want;
  };
  // Death has one picture for both flag values, and a walking state on the first step of the cycle
  // gives the tail-raised picture of its pair.
  const Case cases[] = {
      {QUIBBO_STOPPED, 0, &sit_pixmap},
      {QUIBBO_STOPPED, 1, &enlightened_sit_pixmap},
      {QUIBBO_NAP, 0, &sleep_pixmap},
      {QUIBBO_NAP, 1, &enlightened_sleep_pixmap},
      {QUIBBO_DEAD, 0, &dead_pixmap},
      {QUIBBO_DEAD, 1, &dead_pixmap},
      {QUIBBO_PLAY, 0, &walk2_pixmap},
      {2, 0, &walk2_pixmap},
      {QUIBBO_AWAKE_MOVING_1, 1, &enlightened_walk2_pixmap},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " enlightened " + std::to_string(c.enlightened));
    // Walking states advance the shared cycle, so each case first walks until a tail-curled step
    // comes back; the next walking request is then the first raised step.
    the_pet.enlightened = c.enlightened;
    // Reset the walk cycle to a tail-raised step: walk until the tail curls.
    for (;;) {
      Pixmap *p = get_pet_sprite(w, QUIBBO_AWAKE_MOVING_1, 0);
      if (p == &walk1_pixmap || p == &enlightened_walk1_pixmap) break;
    }
    EXPECT_EQ(get_pet_sprite(w, c.state, 0), c.want);
  }
}

TEST_F(Sprite, TheWalkCycleIsFourTailsRaisedThenOneCurledAndOnlyWalkingAdvancesIt) {
  start({"-nosplash"});
  // state per call, and the picture expected; stops, naps and death leave
  // the cycle where it was; enlightenment switches the pair mid-cycle.
  struct Call {
    int state, enlightened;
    Pixmap *want;
  };
  const int W = QUIBBO_AWAKE_MOVING_1;
  // Traced by walking request: 1 to 4 give walk2 and 5 walk1, with the stop, nap and death between
  // 3 and 4 not counted; 6 to 9 raise again, the flag switching pairs at 8; 10 curls in the
  // enlightened pair, and 11 starts over.
  const Call calls[] = {
      {W, 0, &walk2_pixmap},
      {W, 0, &walk2_pixmap},
      {W, 0, &walk2_pixmap},
      {QUIBBO_STOPPED, 0, &sit_pixmap},
      {QUIBBO_NAP, 0, &sleep_pixmap},
      {QUIBBO_DEAD, 0, &dead_pixmap},
      {W, 0, &walk2_pixmap},
      {W, 0, &walk1_pixmap},
      {W, 0, &walk2_pixmap},
      {W, 0, &walk2_pixmap},
      {W, 1, &enlightened_walk2_pixmap},
      {W, 1, &enlightened_walk2_pixmap},
      {W, 1, &enlightened_walk1_pixmap},
      {W, 0, &walk2_pixmap},
  };
  int n = 0;
  for (const Call &c : calls) {
    SCOPED_TRACE(++n);
    the_pet.enlightened = c.enlightened;
    EXPECT_EQ(get_pet_sprite(w, c.state, 0), c.want);
  }
}

TEST_F(Sprite, TheGettersHandOutTheVariablesThemselves) {
  start({"-nosplash"});
  // The getters return the addresses of the pixmap variables, so a pointer taken before loading
  // sees the id that the first sprite request fills in.
  EXPECT_EQ(get_mess_pixmap(), &mess_pixmap);
  EXPECT_EQ(*get_mess_pixmap(), 0u);  // nothing loaded before the first tick
  EXPECT_EQ(get_invader_pixmap(), &invader_pixmap);
  EXPECT_EQ(get_blank_field_pixmap(), &blank_field_pixmap);
  EXPECT_EQ(get_ship_pixmap(), &ship_pixmap);
  EXPECT_EQ(get_rocket_pixmap(), &rocket_pixmap);
  EXPECT_EQ(get_blank_pixmap(), &blank_pixmap);
  EXPECT_EQ(get_explosion_pixmap(), &explosion_pixmap);
  EXPECT_EQ(get_lives_pixmap(), &lives_pixmap);
  get_pet_sprite(w, QUIBBO_STOPPED, 0);
  EXPECT_NE(*get_mess_pixmap(), 0u);
  EXPECT_NE(*get_lives_pixmap(), 0u);
}
