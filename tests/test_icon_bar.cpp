// The icon bar and the pointer road to it: where a click lands, what each
// icon does to the pet record, and the clicks that must do nothing.
#include "x_support.h"

#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "frame/frame_private.h"
#include "pet/pet_private.h"

using namespace pbx_test;

namespace {

// The game in-process with the bar drawn once and no tick pending, so that
// only the test changes the record.
class IconBar : public ::testing::Test {
 protected:
  // A click acts only once the bar has been drawn (see the IconBarBeforeFirstTick tests). SetUp
  // therefore draws the bar once and flushes the requests before any test clicks.
  void SetUp() override {
    w = start_quiet_game();
    icon_bar_draw(w, drawing_gc(w));
    process_pending();
  }
  // The game's drawing widget from the start. It is used for redraws and for calling the input
  // callback with no data.
  Widget w = nullptr;
};

// The five pet fields the icons touch, in the order describe prints them.
struct Needs {
  int state, hunger, health, play, mess;
};

void set_needs(const Needs &n) {
  the_pet.state = n.state;
  the_pet.hunger = n.hunger;
  the_pet.health = n.health;
  the_pet.play = n.play;
  the_pet.mess = n.mess;
}

Needs needs_now() {
  return {the_pet.state, the_pet.hunger, the_pet.health, the_pet.play, the_pet.mess};
}

// Comparing the strings instead of each field makes a failed expectation print all five values at
// once.
std::string describe(const Needs &n) {
  return "state " + std::to_string(n.state) + " hunger " + std::to_string(n.hunger) + " health " +
         std::to_string(n.health) + " play " + std::to_string(n.play) + " mess " +
         std::to_string(n.mess);
}

// A click position and the record before and after it. The cases show the bar's layout: quit at x
// 2 to 31, then 30-pixel icons for feed, medicine, play and clean, with 152 also cleaning, and y
// from 195 to 225.
struct HitCase {
  const char *what;
  int x, y;
  Needs before;
  Needs after;
};

// The cases show the rules with numbers. Feed adds 10 only below 90: 89 gives 99, 90 stays 90, and
// -7 gives 3. Medicine adds 5 below 90. Play adds 15 below 90. Play starts the game only from
// awake or stopped, even when its need is unchanged, as 95 shows.
constexpr int AWAKE = QUIBBO_AWAKE_MOVING_1;

// Every case but quit, which ends the process.
const std::vector<HitCase> hit_cases = {
    // feed: x 32 to 61
    {"feed from 5", 40, 210, {AWAKE, 5, 40, 50, 0}, {AWAKE, 15, 40, 50, 0}},
    {"feed at 89 overshoots 100", 40, 210, {AWAKE, 89, 40, 50, 0}, {AWAKE, 99, 40, 50, 0}},
    {"feed at 90 does nothing", 40, 210, {AWAKE, 90, 40, 50, 0}, {AWAKE, 90, 40, 50, 0}},
    {"feed raises a negative need", 40, 210, {AWAKE, -7, 40, 50, 0}, {AWAKE, 3, 40, 50, 0}},
    {"feed on the row under the icons", 40, 225, {AWAKE, 5, 40, 50, 0}, {AWAKE, 15, 40, 50, 0}},
    {"feed at its left column", 32, 195, {AWAKE, 5, 40, 50, 0}, {AWAKE, 15, 40, 50, 0}},
    {"feed at its right column", 61, 224, {AWAKE, 5, 40, 50, 0}, {AWAKE, 15, 40, 50, 0}},
    {"feed a dead pet", 40, 210, {QUIBBO_DEAD, 0, 0, 50, 0}, {QUIBBO_DEAD, 10, 0, 50, 0}},
    {"feed a napping pet", 40, 210, {QUIBBO_NAP, 5, 40, 50, 0}, {QUIBBO_NAP, 15, 40, 50, 0}},
    // medicine: x 62 to 91
    {"medicine at 89", 70, 210, {AWAKE, 5, 89, 50, 0}, {AWAKE, 5, 94, 50, 0}},
    {"medicine at 90 does nothing", 70, 210, {AWAKE, 5, 90, 50, 0}, {AWAKE, 5, 90, 50, 0}},
    {"medicine at its left column", 62, 200, {AWAKE, 5, 40, 50, 0}, {AWAKE, 5, 45, 50, 0}},
    {"medicine at its right column", 91, 200, {AWAKE, 5, 40, 50, 0}, {AWAKE, 5, 45, 50, 0}},
    {"medicine a dead pet", 70, 210, {QUIBBO_DEAD, 0, 0, 50, 0}, {QUIBBO_DEAD, 0, 5, 50, 0}},
    {"medicine a stopped pet",
     70,
     210,
     {QUIBBO_STOPPED, 5, -2, 50, 0},
     {QUIBBO_STOPPED, 5, 3, 50, 0}},
    // play: x 92 to 121
    {"play at 89 starts the game", 100, 210, {AWAKE, 5, 40, 89, 0}, {QUIBBO_PLAY, 5, 40, 104, 0}},
    {"play at 95 still starts it", 100, 210, {AWAKE, 5, 40, 95, 0}, {QUIBBO_PLAY, 5, 40, 95, 0}},
    {"play a stopped pet", 121, 210, {QUIBBO_STOPPED, 5, 40, 50, 0}, {QUIBBO_PLAY, 5, 40, 65, 0}},
    {"play a napping pet: no game",
     100,
     210,
     {QUIBBO_NAP, 5, 40, 50, 0},
     {QUIBBO_NAP, 5, 40, 65, 0}},
    {"play a dead pet: no game", 92, 210, {QUIBBO_DEAD, 0, 0, 50, 0}, {QUIBBO_DEAD, 0, 0, 65, 0}},
    // clean: x 122 to 151, and the right-end column 152
    {"clean at its left column", 122, 210, {AWAKE, 5, 40, 50, 1}, {AWAKE, 5, 40, 50, 0}},
    {"clean at the right-end column", 152, 210, {AWAKE, 5, 40, 50, 1}, {AWAKE, 5, 40, 50, 0}},
    {"clean at the bottom right corner", 152, 225, {AWAKE, 5, 40, 50, 1}, {AWAKE, 5, 40, 50, 0}},
    {"clean a dead pet's mess", 130, 210, {QUIBBO_DEAD, 0, 0, 50, 1}, {QUIBBO_DEAD, 0, 0, 50, 0}},
    {"clean without a mess", 130, 210, {AWAKE, 5, 40, 50, 0}, {AWAKE, 5, 40, 50, 0}},
    // outside the bar
    {"right of the bar", 153, 210, {AWAKE, 5, 40, 50, 1}, {AWAKE, 5, 40, 50, 1}},
    {"left of the bar", 1, 210, {AWAKE, 5, 40, 50, 1}, {AWAKE, 5, 40, 50, 1}},
    {"above the bar", 100, 194, {AWAKE, 5, 40, 50, 1}, {AWAKE, 5, 40, 50, 1}},
    {"below the bar", 100, 226, {AWAKE, 5, 40, 50, 1}, {AWAKE, 5, 40, 50, 1}},
    {"above the feed icon", 40, 194, {AWAKE, 5, 40, 50, 0}, {AWAKE, 5, 40, 50, 0}},
    {"negative position", -40, -210, {AWAKE, 5, 40, 50, 1}, {AWAKE, 5, 40, 50, 1}},
    // while the mini-game runs nothing answers
    {"feed while playing", 40, 210, {QUIBBO_PLAY, 5, 40, 50, 0}, {QUIBBO_PLAY, 5, 40, 50, 0}},
    {"medicine while playing", 70, 210, {QUIBBO_PLAY, 5, 40, 50, 0}, {QUIBBO_PLAY, 5, 40, 50, 0}},
    {"play while playing", 100, 210, {QUIBBO_PLAY, 5, 40, 50, 0}, {QUIBBO_PLAY, 5, 40, 50, 0}},
    {"clean while playing", 152, 210, {QUIBBO_PLAY, 5, 40, 50, 1}, {QUIBBO_PLAY, 5, 40, 50, 1}},
    {"quit while playing", 10, 210, {QUIBBO_PLAY, 5, 40, 50, 0}, {QUIBBO_PLAY, 5, 40, 50, 0}},
};

}  // namespace

// icon_bar_hit is called straight, without the input callback, so only the position and the record
// decide each outcome.
TEST_F(IconBar, EachClickActsOnTheIconUnderIt) {
  for (const HitCase &c : hit_cases) {
    SCOPED_TRACE(c.what);
    set_needs(c.before);
    icon_bar_hit(&the_pet, c.x, c.y);
    EXPECT_EQ(describe(needs_now()), describe(c.after));
  }
}

// Each case starts with mess 1, so only the clean action shows a change there. The indices -1, 5
// and -1000 clear the mess exactly as ICON_CLEAN does.
TEST_F(IconBar, ActionsByIndexWithEveryOtherIndexCleaning) {
  struct {
    int index;
    Needs after;
  } cases[] = {
      {ICON_FEED, {AWAKE, 15, 40, 50, 1}},
      {ICON_MEDICINE, {AWAKE, 5, 45, 50, 1}},
      {ICON_PLAY, {QUIBBO_PLAY, 5, 40, 65, 1}},
      {ICON_CLEAN, {AWAKE, 5, 40, 50, 0}},
      {-1, {AWAKE, 5, 40, 50, 0}},
      {5, {AWAKE, 5, 40, 50, 0}},
      {-1000, {AWAKE, 5, 40, 50, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.index);
    set_needs({AWAKE, 5, 40, 50, 1});
    icon_bar_action(c.index, &the_pet);
    EXPECT_EQ(describe(needs_now()), describe(c.after));
  }
}

// With no pet the hit touches nothing, although the position lies on the feed icon.
TEST_F(IconBar, NullPetIsIgnored) {
  set_needs({AWAKE, 5, 40, 50, 1});
  icon_bar_hit(nullptr, 40, 210);
  EXPECT_EQ(describe(needs_now()), describe({AWAKE, 5, 40, 50, 1}));
}

// EXPECT_EXIT runs each call in a child process, so the exit ends only the child and the loop goes
// on. The positions test opposite corners of the quit icon: (2, 195) and (31, 225).
TEST_F(IconBar, QuitEndsTheProcessInEveryStateButPlay) {
  struct {
    int state, x, y;
  } cases[] = {
      {AWAKE, 2, 195},
      {QUIBBO_STOPPED, 31, 225},
      {QUIBBO_NAP, 10, 210},
      {QUIBBO_DEAD, 20, 200},
  };
  TempDir home;
  // HOME points at a fresh temporary directory for every case, so the quitting process sees that
  // directory as its home.
  setenv("HOME", home.path().c_str(), 1);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.state);
    the_pet.state = c.state;
    EXPECT_EXIT(icon_bar_hit(&the_pet, c.x, c.y), ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(IconBar, DrawsAllFiveIconsAbuttingOnEveryCall) {
  // Two rounds check that every call redraws the bar, not just the first. Each round has its own
  // recorder, which keeps the count at exactly five.
  for (int round = 0; round < 2; ++round) {
    CopyRecorder recorder;
    icon_bar_draw(w, drawing_gc(w));
    const Pixmap pictures[] = {icon_quit_pixmap, icon_feed_pixmap, icon_medicine_pixmap,
                               icon_play_pixmap, icon_clean_pixmap};
    ASSERT_EQ(recorder.copies.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      const WindowCopy &c = recorder.copies[static_cast<std::size_t>(i)];
      EXPECT_EQ(c.src, pictures[i]);
      EXPECT_EQ(c.src_x, 0);
      EXPECT_EQ(c.src_y, 0);
      EXPECT_EQ(c.width, 30u);
      EXPECT_EQ(c.height, 30u);
      // The icons abut at 30-pixel steps: x 2, 32, 62, 92 and 122.
      EXPECT_EQ(c.dest_x, 2 + 30 * i);
      EXPECT_EQ(c.dest_y, 195);
    }
  }
}

// Before the first drawing the bar has no place: no click may act, not even
// quit.
TEST(IconBarBeforeFirstTick, ClicksDoNothing) {
  start_in_process({"-nosplash"});
  // Cancelling the pet tick keeps the bar from ever being drawn in this test.
  pet_tick_cancel();
  CopyRecorder recorder;
  set_needs({AWAKE, 5, 40, 50, 0});
  // The list includes the quit position (10, 210), which would end the whole test binary if the
  // bar answered.
  const int places[][2] = {{0, 0}, {10, 210}, {40, 210}, {70, 210}, {100, 210}, {152, 210}};
  for (const auto &p : places) icon_bar_hit(&the_pet, p[0], p[1]);
  EXPECT_EQ(describe(needs_now()), describe({AWAKE, 5, 40, 50, 0}));
  EXPECT_TRUE(recorder.copies.empty());
}

TEST(IconBarBeforeFirstTick, FirstTickMakesTheBarAnswer) {
  start_in_process({"-nosplash"});
  icon_bar_hit(&the_pet, 40, 210);
  EXPECT_EQ(the_pet.hunger, 5);
  // The first tick comes 350 ms after start-up and draws the bar.
  for (int i = 0; i < 100 && the_pet.hunger == 5; ++i) {
    run_for(50);
    icon_bar_hit(&the_pet, 40, 210);
  }
  EXPECT_EQ(the_pet.hunger, 15);
}

// ---------------------------------------------------------------------------
// The input callback

namespace {

// Builds the drawing area's callback data around a button-1 event at (x, y). Only the reason and
// the event type vary between callers.
void call_input(int reason, int type, int x, int y) {
  XEvent event{};
  event.type = type;
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.button = Button1;
  XmDrawingAreaCallbackStruct data{};
  data.reason = reason;
  data.event = &event;
  data.window = game_window();
  input_callback(the_pet.drawing_area, nullptr, &data);
}

}  // namespace

// The last case shows that only the low 16 bits of each coordinate count: 65536 + 40 lands on the
// feed icon at 40.
TEST_F(IconBar, InputCallbackPassesOnlyButtonPressesOfTheInputReason) {
  struct {
    const char *what;
    int reason, type, x, y;
    int hunger_after;
  } cases[] = {
      {"button press on feed", XmCR_INPUT, ButtonPress, 40, 210, 15},
      {"button release", XmCR_INPUT, ButtonRelease, 40, 210, 5},
      {"key press", XmCR_INPUT, KeyPress, 40, 210, 5},
      {"motion", XmCR_INPUT, MotionNotify, 40, 210, 5},
      {"expose reason", XmCR_EXPOSE, ButtonPress, 40, 210, 5},
      {"resize reason", XmCR_RESIZE, ButtonPress, 40, 210, 5},
      {"coordinates taken as 16 bits", XmCR_INPUT, ButtonPress, 65536 + 40, 65536 + 210, 15},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    the_pet.hunger = 5;
    call_input(c.reason, c.type, c.x, c.y);
    EXPECT_EQ(the_pet.hunger, c.hunger_after);
  }
}

// Neither null call data nor data without an event reaches the bar, so hunger keeps its starting
// 5.
TEST_F(IconBar, InputCallbackWithoutDataDoesNothing) {
  input_callback(w, nullptr, nullptr);
  XmDrawingAreaCallbackStruct data{};
  data.reason = XmCR_INPUT;
  input_callback(w, nullptr, &data);
  EXPECT_EQ(the_pet.hunger, 5);
}

TEST_F(IconBar, RealClicksOfButtonOneOnlyEachActOnce) {
  // A first click proves the road is open before the others are judged.
  xtest_click(40, 210, 1);
  // The wait lasts up to 50 x 20 ms for the first real click to arrive through the server.
  for (int i = 0; i < 50 && the_pet.hunger == 5; ++i) {
    sleep_ms(20);
    process_pending();
  }
  ASSERT_EQ(the_pet.hunger, 15);
  // Buttons 2 and 3 on the feed icon must leave hunger at 15.
  for (unsigned button : {2u, 3u}) xtest_click(40, 210, button);
  xtest_click(70, 210, 1);
  xtest_click(70, 210, 1);
  // The wait ends once health reaches 50 from the two medicine clicks. The extra 100 ms after it
  // lets any late duplicate arrive before the equality checks.
  for (int i = 0; i < 50 && the_pet.health < 50; ++i) {
    sleep_ms(20);
    process_pending();
  }
  run_for(100);
  EXPECT_EQ(the_pet.hunger, 15);
  EXPECT_EQ(the_pet.health, 50);
}
