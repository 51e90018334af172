// The mess a well-fed pet now and then leaves at the window's left edge: it
// costs the pet health while the pet stays near it, until the clean icon.
#include <cstdlib>

#include "pet_private.h"

namespace {

// Top-left corner of the mess; kept after cleaning.
int mess_x = 0;
int mess_y = 0;

constexpr int mess_left = 5;
constexpr unsigned mess_size = 32;
constexpr int mess_chances = 300;  // one draw a step, modulo this
constexpr int mess_draw = 25;      // the draw that leaves a mess
constexpr int mess_min_hunger = 50;
constexpr int cost_above = 150;  // draws above this cost health when near
constexpr long long near_distance = 40;

void draw_mess(Widget w) {
  copy_to_window(w, drawing_gc(w), *get_mess_pixmap(), 0, 0, mess_size, mess_size, mess_x, mess_y);
}

// Whole-pixel distance from the sprite's corner to the mess's is at most 40.
bool near_mess(const Pet &pet) {
  const long long dx = pet.x - mess_x;
  const long long dy = pet.y - mess_y;
  return dx * dx + dy * dy < (near_distance + 1) * (near_distance + 1);
}

}  // namespace

void pet_mess_step(Pet **pet_ref) {
  Pet *pet = *pet_ref;
  const int r = std::rand() % mess_chances;

  if (pet->hunger >= mess_min_hunger && r == mess_draw && !pet->mess) {
    mess_x = mess_left;
    mess_y = pet->y;
    draw_mess(pet->drawing_area);
    pet->mess = 1;
  }
  if (!pet->mess) return;

  draw_mess(pet->drawing_area);
  if (near_mess(*pet) && r > cost_above) pet->health -= 1;
}

void pet_clean_mess(Pet *pet) {
  if (!pet->mess) return;
  Widget w = pet->drawing_area;
  copy_to_window(w, drawing_gc(w), *get_blank_square(w), 0, 0, mess_size, mess_size, mess_x,
                 mess_y);
  pet->mess = 0;
}
