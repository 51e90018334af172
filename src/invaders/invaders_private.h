// The invaders game's own pieces: its records, its tick and every step and
// drawing of it, which the rest of the game reaches only through the start,
// the stop and the three ship keys. The game's files and its tests include it.
#pragma once

#include "pebbix.h"

// Sizes both the rules (the hit test) and the drawing rely on.
constexpr int invader_width = 48;
constexpr int invader_height = 44;
constexpr int rocket_width = 10;
constexpr int rocket_height = 20;
// The row a rocket starts from, at the start and at every reload.
constexpr int rocket_start_y = 150;

enum InvaderPhase : int {
  PHASE_RIGHT = 10,
  PHASE_LEFT = 20,
  PHASE_DROP = 30,
};

// Entries 0 to 9 are invaders; entry 10 holds the player, in the same eight
// fields (player_slot.h names what each means there). That is the game's own
// layout, and the tests read the player through it: keep it.
struct InvaderSlot {
  int x;
  int y;
  int phase;       // player: lives
  int delay;       // player: x of the ship's last explosion
  int drop_left;   // player: y of the ship's last explosion
  int edge_phase;  // player: score
  int hit;         // player: rocket x
  int drops;       // player: rocket y
};
constexpr int PLAYER_SLOT = 10;
extern InvaderSlot invader_slots[11];

struct InvadersState {
  int fired;
  int exploding;
  int wave;
  int explosion_x;
  int explosion_y;
  int period;
};
extern InvadersState invaders_state;

void invaders_tick(XtPointer client_data, XtIntervalId *timer);
void invaders_wave_step(Pet *pet);
void invader_move(Pet *pet, InvaderSlot *slot);
void invaders_check_hit(Pet *pet, InvaderSlot *slot);
void invaders_lose_life(Pet *pet);
void invaders_clear_wave(Pet *pet);
void invaders_reset_wave();
void invaders_reset_ship();
void invaders_init_rocket();

void invaders_show_ship(Pet *pet);
void invaders_rocket_step(Pet *pet);
void invaders_rocket_rise();
void invaders_reload_rocket();
void invaders_draw_lives(Pet *pet);
// Draws the score; also brings it back into range (modulo 1000000) first.
void invaders_draw_score(Pet *pet);
void invaders_draw_invader(Pet *pet, int x, int y);
void invaders_draw_ship(Pet *pet);
void invaders_draw_rocket(Pet *pet);
void invaders_draw_explosion(Pet *pet, int x, int y);
void invaders_clear_field(Pet *pet);
void invaders_erase_invader(Pet *pet, InvaderSlot *slot);
void invaders_erase_rocket(Pet *pet);
void invaders_erase_ship(Pet *pet);
void invaders_explosion_done(XtPointer client_data, XtIntervalId *timer);
void invaders_ship_explosion_done(XtPointer client_data, XtIntervalId *timer);
