// What the X server sends the running game, through the toolkit's own loop:
// a copy from a pixmap never needs a repaint, so the pet's ticks and the
// game's must bring no NoExpose or GraphicsExpose for the loop to wake for
// and drop.
#include "x_support.h"

#include <X11/Intrinsic.h>

#include <array>
#include <string>

#include "frame/frame_private.h"

using namespace pbx_test;

namespace {

// Every event the toolkit dispatches, counted by type before it goes on to
// the toolkit's own dispatcher for that type.
std::array<long, LASTEvent> received{};
std::array<XtEventDispatchProc, LASTEvent> toolkit_dispatcher{};

Boolean count_event(XEvent *event) {
  ++received[static_cast<std::size_t>(event->type)];
  return toolkit_dispatcher[static_cast<std::size_t>(event->type)](event);
}

void count_every_event(Display *d) {
  for (int type = KeyPress; type < LASTEvent; ++type)
    toolkit_dispatcher[static_cast<std::size_t>(type)] = XtSetEventDispatcher(d, type, count_event);
}

long total_received() {
  long total = 0;
  for (long n : received) total += n;
  return total;
}

// "NoExpose: 62; type 22: 1;" for what arrived.
std::string tally() {
  std::string text;
  for (int type = KeyPress; type < LASTEvent; ++type) {
    const long n = received[static_cast<std::size_t>(type)];
    if (n == 0) continue;
    text += type == NoExpose         ? " NoExpose"
            : type == GraphicsExpose ? " GraphicsExpose"
                                     : " type " + std::to_string(type);
    text += ": " + std::to_string(n) + ";";
  }
  return text;
}

// The body of the toolkit's main loop for `ms`, timers and all; it sleeps
// whenever nothing is due, as the running game does.
void main_loop_for(unsigned long ms) {
  bool done = false;
  XtAppAddTimeOut(
      the_pet.app, ms, [](XtPointer flag, XtIntervalId *) { *static_cast<bool *>(flag) = true; },
      &done);
  while (!done) XtAppProcessEvent(the_pet.app, XtIMAll);
  process_pending();  // what the stretch's last requests brought
}

// Runs the loop for `ms` and holds what arrived meanwhile to nothing at all;
// the stretch must have drawn, or it proves nothing.
void expect_no_events(const char *stretch, unsigned long ms) {
  CopyRecorder recorder;
  received = {};
  main_loop_for(ms);
  ASSERT_GT(recorder.copies.size(), 20u) << stretch << ": the game drew nothing";
  // Nobody touches the window meanwhile, so nothing else may come either.
  EXPECT_EQ(total_received(), 0) << stretch << ", events received:" << tally();
}

}  // namespace

// Ten pet ticks, then the mini-game started from its icon for about thirty
// game ticks, each drawing its pictures by copies from pixmaps.
TEST(ServerEvents, TicksOfThePetAndTheGameBringNone) {
  start_in_process({"-nosplash"});
  count_every_event(XtDisplay(the_pet.drawing_area));

  expect_no_events("pet ticks", 10 * pet_tick_ms + 100);
  xtest_click(play_icon);
  ASSERT_EQ(the_pet.state, QUIBBO_PLAY) << "the play icon did not start the game";
  expect_no_events("game ticks", 2000);
}
