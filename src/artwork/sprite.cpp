// Which of the nine pet pictures shows the pet on this tick, with its
// two-picture walk cycle, and the getters of the mess and game pictures.
#include "artwork_private.h"

namespace {

int walk_counter = 1;

struct SpritePair {
  Pixmap *plain;
  Pixmap *enlightened;
};

constexpr SpritePair sit = {&sit_pixmap, &enlightened_sit_pixmap};
constexpr SpritePair sleep = {&sleep_pixmap, &enlightened_sleep_pixmap};
constexpr SpritePair dead = {&dead_pixmap, &dead_pixmap};
constexpr SpritePair tail_curled = {&walk1_pixmap, &enlightened_walk1_pixmap};
constexpr SpritePair tail_raised = {&walk2_pixmap, &enlightened_walk2_pixmap};

// Four steps with the tail raised, every fifth with it curled.
const SpritePair &next_walk_sprite() {
  if (walk_counter == 5) {
    walk_counter = 1;
    return tail_curled;
  }
  ++walk_counter;
  return tail_raised;
}

}  // namespace

Pixmap *get_pet_sprite(Widget w, int state, int splash) {
  load_artwork(w, splash);
  int enlightened = pet_is_enlightened();
  const SpritePair *pair;
  switch (state) {
    case QUIBBO_STOPPED: pair = &sit; break;
    case QUIBBO_NAP: pair = &sleep; break;
    case QUIBBO_DEAD: pair = &dead; break;
    default: pair = &next_walk_sprite(); break;
  }
  return enlightened ? pair->enlightened : pair->plain;
}

Pixmap *get_mess_pixmap() { return &mess_pixmap; }
Pixmap *get_invader_pixmap() { return &invader_pixmap; }
Pixmap *get_blank_field_pixmap() { return &blank_field_pixmap; }
Pixmap *get_ship_pixmap() { return &ship_pixmap; }
Pixmap *get_rocket_pixmap() { return &rocket_pixmap; }
Pixmap *get_blank_pixmap() { return &blank_pixmap; }
Pixmap *get_explosion_pixmap() { return &explosion_pixmap; }
Pixmap *get_lives_pixmap() { return &lives_pixmap; }
