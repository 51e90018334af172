// A game of invaders started in-process on the test's own window, with the
// pictures loaded, and small helpers to read the copies it makes.
#pragma once

#include "x_support.h"

#include <cstdlib>
#include <vector>

#include "artwork/artwork_private.h"
#include "invaders/invaders_private.h"
#include "invaders/player_slot.h"

namespace invaders_test {

// The helpers are public: a driver run from the toolkit's loop, outside any
// test's body, steers the game with them too.
class GameTest : public ::testing::Test {
 public:
  // What the play icon does.
  static void play() {
    the_pet.state = QUIBBO_PLAY;
    invaders_start(&the_pet);
  }

  // One game tick, called as its timer would call it.
  static void tick() { invaders_tick(&the_pet, nullptr); }

  // Leaves only entry i of the current wave in play, at (x, y), moving right;
  // the others of the wave count as shot.
  static InvaderSlot &only_invader(int i, int x, int y) {
    for (int k = 0; k < 10; ++k) {
      invader_slots[k].delay = 0;
      invader_slots[k].hit = 1;
    }
    InvaderSlot &slot = invader_slots[i];
    slot = {.x = x, .y = y, .phase = PHASE_RIGHT};
    return slot;
  }

  static void fire_rocket_at(int x, int y) {
    invaders_state.fired = 1;
    player::rocket_x() = x;
    player::rocket_y() = y;
  }

  // A key pressed in the game's window, as the server would send it: through
  // the window's translations, not straight to the action.
  static void send_key(unsigned keycode) {
    Display *d = XtDisplay(the_pet.drawing_area);
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = d;
    event.xkey.window = pbx_test::game_window();
    event.xkey.root = DefaultRootWindow(d);
    event.xkey.same_screen = True;
    event.xkey.keycode = keycode;
    XSendEvent(d, pbx_test::game_window(), False, KeyPressMask, &event);
    pbx_test::process_pending();
  }

  // Entry 0 ends its fourth drop on the next tick, at (0, 168): a life lost.
  static void set_up_fatal_drop() {
    invader_slots[0] = {.x = 0,
                        .y = 168,
                        .phase = PHASE_DROP,
                        .delay = 0,
                        .drop_left = -2,
                        .edge_phase = PHASE_LEFT,
                        .hit = 0,
                        .drops = 3};
  }

 protected:
  void SetUp() override {
    pbx_test::start_in_process({"-nosplash"});
    load_artwork(the_pet.drawing_area, 0);
    std::srand(1);
    play();
  }
};

struct Shape {
  Pixmap *pixmap;
  unsigned width, height;
};
inline const Shape invader{&invader_pixmap, 48, 44};
inline const Shape ship{&ship_pixmap, 48, 44};
inline const Shape rocket{&rocket_pixmap, 10, 20};
inline const Shape explosion{&explosion_pixmap, 30, 30};
inline const Shape lives_mark{&lives_pixmap, 100, 15};
inline const Shape field_blank{&blank_field_pixmap, 200, 300};
inline const Shape invader_blank{&blank_pixmap, 50, 50};
inline const Shape rocket_blank{&blank_pixmap, 10, 20};
inline const Shape ship_blank{&blank_pixmap, 48, 44};
inline const Shape explosion_blank{&blank_pixmap, 30, 30};

inline bool is(const WindowCopy &c, const Shape &s, int x, int y) {
  return c.src == *s.pixmap && c.src_x == 0 && c.src_y == 0 && c.width == s.width &&
         c.height == s.height && c.dest_x == x && c.dest_y == y;
}

inline bool is_score(const WindowCopy &c) {
  return c.width == 100 && c.height == 10 && c.dest_x == 110 && c.dest_y == 215;
}

// Index of the first copy of s at (x, y), or -1.
inline int find(const std::vector<WindowCopy> &copies, const Shape &s, int x, int y) {
  for (std::size_t i = 0; i < copies.size(); ++i)
    if (is(copies[i], s, x, y)) return static_cast<int>(i);
  return -1;
}

inline int count(const std::vector<WindowCopy> &copies, const Shape &s, int x, int y) {
  int n = 0;
  for (const WindowCopy &c : copies) n += is(c, s, x, y);
  return n;
}

inline int count_scores(const std::vector<WindowCopy> &copies) {
  int n = 0;
  for (const WindowCopy &c : copies) n += is_score(c);
  return n;
}

}  // namespace invaders_test
