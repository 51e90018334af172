// The invaders game's four keys, told apart by the PC keyboard's hardware
// keycodes, reach the game through the one "key_press" action.
#include <array>

#include "frame_private.h"

namespace {

struct GameKey {
  unsigned keycode;
  void (*operation)();
};

constexpr std::array<GameKey, 4> game_keys = {{
    {.keycode = 24, .operation = [] { invaders_stop(&the_pet); }},  // Q: back to the pet
    {.keycode = 32, .operation = invaders_ship_left},               // O
    {.keycode = 33, .operation = invaders_ship_right},              // P
    {.keycode = 41, .operation = invaders_fire},                    // F
}};

}  // namespace

void key_press_action(Widget, XEvent *event, String *, Cardinal *) {
  if (the_pet.state != QUIBBO_PLAY || !event) return;
  for (const GameKey &key : game_keys) {
    if (key.keycode == event->xkey.keycode) {
      key.operation();
      return;
    }
  }
}
