// The player's side of the invaders game and all of its drawing: the ship
// keys, the rocket's flight, the pictures copied in and blanked out, the two
// explosion ends, the life marks and the score.
#include <cstdio>

#include "invaders_private.h"
#include "player_slot.h"

namespace {

// A picture and the fixed size copied from its top-left corner.
struct Picture {
  Pixmap *(*pixmap)();
  unsigned width;
  unsigned height;
};

// Every eraser copies only as much of the blank picture as it erases.
constexpr Picture invader_picture = {get_invader_pixmap, invader_width, invader_height};
constexpr Picture ship_picture = {get_ship_pixmap, 48, 44};
constexpr Picture rocket_picture = {get_rocket_pixmap, rocket_width, rocket_height};
constexpr Picture explosion_picture = {get_explosion_pixmap, 30, 30};
constexpr Picture lives_picture = {get_lives_pixmap, 100, 15};
constexpr Picture blank_field = {get_blank_field_pixmap, 200, 300};
constexpr Picture invader_eraser = {get_blank_pixmap, 50, 50};
constexpr Picture rocket_eraser = {get_blank_pixmap, rocket_width, rocket_height};
constexpr Picture ship_eraser = {get_blank_pixmap, 48, 44};
constexpr Picture explosion_eraser = {get_blank_pixmap, 30, 30};

constexpr int ship_min_x = 2;
constexpr int ship_max_x = 115;
constexpr int rocket_offset_x = 15;  // from the ship's left edge
constexpr int rocket_rise = 3;
constexpr int rocket_gone_y = -20;  // at or above it the rocket has left the window

constexpr int score_limit = 1000000;
constexpr unsigned score_width = 100;
constexpr unsigned score_height = 10;
constexpr int score_x = 110;
constexpr int status_y = 215;  // the row of the life marks and the score
constexpr int lives_x = 5;
constexpr int lives_spacing = 10;

void put(Pet *pet, const Picture &picture, int x, int y) {
  Widget w = pet->drawing_area;
  copy_to_window(w, drawing_gc(w), *picture.pixmap(), 0, 0, picture.width, picture.height, x, y);
}

bool playing(const Pet *pet) { return pet->state == QUIBBO_PLAY; }

}  // namespace

void invaders_ship_left() {
  if (player::ship_x() > ship_min_x) player::ship_x() -= 1;
}

void invaders_ship_right() {
  if (player::ship_x() < ship_max_x) player::ship_x() += 1;
}

void invaders_fire() { invaders_state.fired = 1; }

void invaders_show_ship(Pet *pet) {
  if (player::lives() > 0) invaders_draw_ship(pet);
}

void invaders_rocket_step(Pet *pet) {
  if (invaders_state.exploding) return;  // frozen where it hit
  if (invaders_state.fired) {
    invaders_draw_rocket(pet);
    invaders_rocket_rise();
  } else {
    player::rocket_x() = player::ship_x() + rocket_offset_x;
  }
  if (player::rocket_y() <= rocket_gone_y) invaders_reload_rocket();
}

void invaders_rocket_rise() { player::rocket_y() -= rocket_rise; }

void invaders_reload_rocket() {
  invaders_state.fired = 0;
  player::rocket_x() = player::ship_x() + rocket_offset_x;
  player::rocket_y() = rocket_start_y;
}

void invaders_draw_lives(Pet *pet) {
  // Each mark's transparent tail covers the marks to its right, so a lost
  // life vanishes without an eraser.
  for (int i = 0; i < player::lives(); ++i)
    put(pet, lives_picture, lives_x + lives_spacing * i, status_y);
}

void invaders_draw_score(Pet *pet) {
  player::score() %= score_limit;
  char text[16];
  std::snprintf(text, sizeof text, "%d", player::score());
  Widget w = pet->drawing_area;
  Pixmap *canvas = draw_bubble_text(w, 1, text);
  // The copy's background wipes the digits of a longer, earlier score.
  copy_to_window(w, drawing_gc(w), *canvas, 0, 0, score_width, score_height, score_x, status_y);
}

void invaders_draw_invader(Pet *pet, int x, int y) { put(pet, invader_picture, x, y); }

void invaders_draw_ship(Pet *pet) { put(pet, ship_picture, player::ship_x(), player::ship_y()); }

void invaders_draw_rocket(Pet *pet) {
  put(pet, rocket_picture, player::rocket_x(), player::rocket_y());
}

void invaders_draw_explosion(Pet *pet, int x, int y) { put(pet, explosion_picture, x, y); }

void invaders_clear_field(Pet *pet) { put(pet, blank_field, 0, 0); }

void invaders_erase_invader(Pet *pet, InvaderSlot *slot) {
  put(pet, invader_eraser, slot->x, slot->y);
}

void invaders_erase_rocket(Pet *pet) {
  put(pet, rocket_eraser, player::rocket_x(), player::rocket_y());
}

void invaders_erase_ship(Pet *pet) { put(pet, ship_eraser, player::ship_x(), player::ship_y()); }

// An explosion end that comes due after its game has ended leaves the pet's
// screen alone, but still frees the rocket for the next game.
void invaders_explosion_done(XtPointer client_data, XtIntervalId *) {
  Pet *pet = static_cast<Pet *>(client_data);
  if (pet && playing(pet))
    put(pet, explosion_eraser, invaders_state.explosion_x, invaders_state.explosion_y);
  invaders_state.exploding = 0;
  invaders_reload_rocket();
}

void invaders_ship_explosion_done(XtPointer client_data, XtIntervalId *) {
  Pet *pet = static_cast<Pet *>(client_data);
  if (pet && playing(pet)) put(pet, ship_eraser, player::ship_blast_x(), player::ship_blast_y());
}
