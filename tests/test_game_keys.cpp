// The game keys: Q, O, P and F by their PC keycodes, only while the pet plays.
#include "test_invaders_fixture.h"

#include "frame/frame_private.h"
#include "invaders/invaders_private.h"

using namespace pbx_test;
using namespace invaders_test;

namespace {

using GameKeys = GameTest;

// Calls key_press_action directly with a zeroed event that carries only the type and the keycode.
// The window's translations are skipped, so the keycode alone decides what the action does.
void press(unsigned keycode) {
  XEvent event{};
  event.xkey.type = KeyPress;
  event.xkey.keycode = keycode;
  key_press_action(the_pet.drawing_area, &event, nullptr, nullptr);
}

// The ship x, the fired flag and the pet state expected after one key press from a fresh start of
// play.
struct KeyCase {
  unsigned keycode;
  int ship_x, fired, state;
};

// The start puts the ship at x 50, so 49 and 51 are single one-pixel steps. Keycodes 31, 40, 58
// and 0 must leave all three start values as they were.
TEST_F(GameKeys, EachKeycodeCallsItsOperationWhileThePetPlays) {
  constexpr KeyCase cases[] = {
      {key_o, 49, 0, QUIBBO_PLAY},     // left
      {key_p, 51, 0, QUIBBO_PLAY},     // right
      {key_f, 50, 1, QUIBBO_PLAY},     // fire
      {key_q, 50, 0, QUIBBO_STOPPED},  // back to the pet
      {31, 50, 0, QUIBBO_PLAY},        // i and other keys do nothing
      {40, 50, 0, QUIBBO_PLAY},       {58, 50, 0, QUIBBO_PLAY}, {0, 50, 0, QUIBBO_PLAY},
  };
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(c.keycode);
    // Restarting before each case stops the stopped state left by Q from carrying into the cases
    // after it.
    play();
    press(c.keycode);
    EXPECT_EQ(player::ship_x(), c.ship_x);
    EXPECT_EQ(invaders_state.fired, c.fired);
    EXPECT_EQ(the_pet.state, c.state);
  }
}

TEST_F(GameKeys, NoKeyActsUnlessThePetPlays) {
  for (int state : {QUIBBO_NAP, QUIBBO_AWAKE_MOVING_1, QUIBBO_STOPPED, QUIBBO_DEAD}) {
    SCOPED_TRACE(state);
    the_pet.state = state;
    the_pet.age = 4;
    player::score() = 60000;  // Q would earn an age point
    // The recorder is made after the record is set, so it catches any drawing the keys cause. An
    // empty list shows that none of the four keys reached the game.
    CopyRecorder recorder;
    for (unsigned keycode : {key_q, key_o, key_p, key_f}) press(keycode);
    EXPECT_EQ(the_pet.state, state);
    EXPECT_EQ(the_pet.age, 4);
    EXPECT_EQ(player::ship_x(), 50);
    EXPECT_EQ(invaders_state.fired, 0);
    EXPECT_TRUE(recorder.copies.empty());
  }
}

// SetUp already starts play, so Q stops it. The P, F and Q after it check that the stopped state
// gates the keys as well.
TEST_F(GameKeys, AfterQFurtherKeysDoNothing) {
  press(key_q);
  ASSERT_EQ(the_pet.state, QUIBBO_STOPPED);
  press(key_p);
  press(key_f);
  press(key_q);
  EXPECT_EQ(player::ship_x(), 50);
  EXPECT_EQ(invaders_state.fired, 0);
  EXPECT_EQ(the_pet.state, QUIBBO_STOPPED);
}

// send_key goes through XSendEvent and process_pending, so the window's key bindings are
// exercised. P, P, O nets 50 + 1 + 1 - 1 = 51.
TEST_F(GameKeys, KeyEventsReachTheGameThroughTheWindowsTranslations) {
  send_key(key_p);
  send_key(key_p);
  send_key(key_o);
  EXPECT_EQ(player::ship_x(), 51);
  send_key(key_f);
  EXPECT_EQ(invaders_state.fired, 1);
  send_key(31);  // i: no binding
  EXPECT_EQ(the_pet.state, QUIBBO_PLAY);
  send_key(key_q);
  EXPECT_EQ(the_pet.state, QUIBBO_STOPPED);
}

}  // namespace
