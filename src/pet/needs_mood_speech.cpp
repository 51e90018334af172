// The pet's needs and moods: thought bubbles while a need is low, a saying
// now and then while it stands content, the slow fall of hunger and health,
// and the aging that leads to enlightenment. Every cadence counts calls.
#include <array>
#include <cstdio>
#include <cstdlib>

#include "pet_private.h"

namespace {

struct Need {
  int Pet::*level;
  Pixmap *thought;       // 50 x 50 cloud shown while the need is low
  const char *announce;  // console line before each showing, or null
};

// Tested in this order; the first low need picks the cloud.
constexpr std::array<Need, 3> needs = {{
    {&Pet::health, &think_sick_pixmap, nullptr},
    {&Pet::hunger, &think_hungry_pixmap, nullptr},
    // Nothing lowers play, so this cloud never shows: that is the game's rule
    // (only hunger and health decay), and the tests count on it.
    {&Pet::play, &think_bored_pixmap, "draw bored message\n"},
}};

constexpr int low_need = 49;  // this or less is low
constexpr int thought_size = 50;
constexpr int bubble_offset = 32;  // up and left of the pet

constexpr int speech_period = 100;
constexpr int speech_clear_at = 5;
constexpr int decay_period = 100;
constexpr int sickness_draw = 5;  // one chance in eight at each decay
constexpr int sickness_loss = 5;
constexpr int steps_per_year = 20;
constexpr int enlightenment_age = 500;

int mood_tick = 0;
int mood_shown = 0;
int mood_x = 0, mood_y = 0;
int speech_tick = 1;
int speech_x = 0, speech_y = 0;
int needs_tick = 1;
int age_tick = 0;

}  // namespace

int pet_check_mood(Pet *pet) {
  if (pet->state == QUIBBO_NAP || pet->state == QUIBBO_DEAD) return 0;
  ++mood_tick;
  Widget w = pet->drawing_area;
  GC gc = drawing_gc(w);

  const Need *low = nullptr;
  for (const Need &need : needs) {
    if (pet->*need.level <= low_need) {
      low = &need;
      break;
    }
  }

  if (!low) {
    if (mood_shown) {
      copy_to_window(w, gc, blank_pixmap, 0, 0, thought_size, thought_size, mood_x, mood_y);
      mood_shown = 0;
    }
    return 1;
  }

  // Shown on counts ending in 6 to 9, gone again at the next one ending in 0.
  if (mood_shown) {
    if (mood_tick % 10 == 0) {
      copy_to_window(w, gc, blank_pixmap, 0, 0, thought_size, thought_size, mood_x, mood_y);
      mood_shown = 0;
    }
  } else if (mood_tick % 10 > 5) {
    mood_x = pet->x - thought_size;
    mood_y = pet->y - thought_size;
    if (low->announce) std::fputs(low->announce, stdout);
    copy_to_window(w, gc, *low->thought, 0, 0, thought_size, thought_size, mood_x, mood_y);
    mood_shown = 1;
  }
  return 0;
}

void pet_speech_bubble(Pet *pet) {
  if (!pet) return;
  Widget w = pet->drawing_area;
  GC gc = drawing_gc(w);

  if (speech_tick % speech_period == 0) {
    if (pet->state != QUIBBO_NAP) {
      speech_x = pet->x - bubble_offset;
      speech_y = pet->y - bubble_offset;
      Pixmap *canvas = random_saying_bubble(w);
      copy_to_window(w, gc, *canvas, 0, 0, text_canvas_width, text_canvas_height, speech_x,
                     speech_y);
    }
  } else if (speech_tick % speech_period == speech_clear_at) {
    // The 32 x 32 square copied 128 x 32 clears it all: the server paints
    // the part beyond the source in the window's background.
    copy_to_window(w, gc, *get_blank_square(w), 0, 0, text_canvas_width, text_canvas_height,
                   speech_x, speech_y);
    pet_age(&pet);
  }
  ++speech_tick;
}

void pet_decay_needs(Pet **pet_ref) {
  if (!pet_ref || !*pet_ref) return;
  Pet *pet = *pet_ref;
  if (needs_tick % decay_period == 0) {
    --pet->hunger;
    if (std::rand() % 8 == sickness_draw) pet->health -= sickness_loss;
  }
  ++needs_tick;
}

void pet_age(Pet **pet_ref) {
  Pet *pet = *pet_ref;
  if (++age_tick == steps_per_year) {
    ++pet->age;
    age_tick = 0;
  }
  if (pet->age == enlightenment_age) pet->enlightened = 1;
}
