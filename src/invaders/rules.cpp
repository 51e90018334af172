// The invaders game's rules: its records, the start and the stop, and the game
// tick that steps the wave, tests hits, takes lives and speeds up each wave.
// What is drawn and steered lives in ship_rocket_display.cpp.
#include "invaders_private.h"
#include "player_slot.h"

InvaderSlot invader_slots[11];
InvadersState invaders_state;

namespace {

constexpr int invader_slot_count = 10;

constexpr int first_wave = 5;
constexpr int first_period_ms = 60;
constexpr int period_step_ms = 5;
constexpr int fastest_period_ms = 20;
constexpr int start_lives = 3;
constexpr int entry_delay_ticks = 40;  // between two invaders of a wave

constexpr int invader_step = 4;
constexpr int right_turn_x = 109;  // the first x above it turns the invader
constexpr int drop_length = 40;
constexpr int drop_step = 2;
constexpr int fatal_drops = 4;  // the fourth drop reaches the ship's row

constexpr int ship_start_x = 50;
constexpr int ship_row_y = 170;
constexpr int rocket_start_x = 65;

constexpr int explosion_offset = 10;  // from the invader's corner to its explosion's
constexpr int points_per_hit = 150;
constexpr int bonus_score = 50000;  // a score above it earns an age point
constexpr unsigned long explosion_ms = 400;

// The one pending game tick. Removing it at the start and the stop keeps a
// quick Q or a quick replay from leaving two chains that tick twice as often.
XtIntervalId pending_tick = 0;

void cancel_tick() {
  if (pending_tick) XtRemoveTimeOut(pending_tick);
  pending_tick = 0;
}

void arm_tick(Pet *pet, int ms) {
  cancel_tick();
  pending_tick = XtAppAddTimeOut(pet->app, static_cast<unsigned long>(ms), invaders_tick, pet);
}

bool rocket_meets(const InvaderSlot &invader) {
  int rx = player::rocket_x(), ry = player::rocket_y();
  // Inclusive on every side: boxes that only touch count as a hit.
  return ry <= invader.y + invader_height && ry + rocket_height >= invader.y &&
         rx + rocket_width >= invader.x && rx <= invader.x + invader_width;
}

void start_drop(InvaderSlot &slot, int edge) {
  slot.edge_phase = edge;
  slot.drop_left = drop_length;
  slot.phase = PHASE_DROP;
}

}  // namespace

void invaders_start(Pet *pet) {
  pet_tick_cancel();  // the pet's clock stands still while it plays

  invaders_state.wave = first_wave;
  invaders_state.period = first_period_ms;
  player::lives() = start_lives;
  player::ship_blast_x() = 0;
  player::ship_blast_y() = 0;
  player::score() = 0;

  invaders_clear_field(pet);
  invaders_reset_wave();
  invaders_reset_ship();
  invaders_init_rocket();
  arm_tick(pet, first_period_ms);
}

void invaders_stop(Pet *pet) {
  cancel_tick();
  pet->state = QUIBBO_STOPPED;
  if (player::score() > bonus_score) pet->age += 1;
  invaders_clear_field(pet);
  pet_tick_arm(pet, pet_tick_ms);
}

void invaders_tick(XtPointer client_data, XtIntervalId *timer) {
  // The timer that fired is pending no more; any other call leaves the
  // pending one for arm_tick to replace.
  if (timer && *timer == pending_tick) pending_tick = 0;
  Pet *pet = static_cast<Pet *>(client_data);
  if (!pet || pet->state != QUIBBO_PLAY) return;

  invaders_wave_step(pet);
  if (pet->state != QUIBBO_PLAY) return;  // the last life was lost
  invaders_show_ship(pet);
  invaders_rocket_step(pet);
  invaders_draw_lives(pet);
  invaders_draw_score(pet);
  arm_tick(pet, invaders_state.period);
}

void invaders_wave_step(Pet *pet) {
  bool won = true;
  // A wave's number, modulo ten, is its count of invaders.
  for (int i = 0; i < invaders_state.wave % invader_slot_count; ++i) {
    InvaderSlot &slot = invader_slots[i];
    if (slot.delay > 0) {
      slot.delay -= 1;
      won = false;
    } else if (slot.hit == 1) {
      // shot already
    } else {
      won = false;
      invaders_check_hit(pet, &slot);
      if (slot.hit == 1) continue;
      invader_move(pet, &slot);
      if (player::lives() > 0) invaders_draw_invader(pet, slot.x, slot.y);
    }
  }
  if (won) {
    invaders_state.wave += 1;
    invaders_state.period -= period_step_ms;
    if (invaders_state.period <= fastest_period_ms) invaders_state.period = fastest_period_ms;
    invaders_clear_wave(pet);
  }
}

void invader_move(Pet *pet, InvaderSlot *slot) {
  switch (slot->phase) {
    case PHASE_RIGHT:
      slot->x += invader_step;
      if (slot->x > right_turn_x) start_drop(*slot, PHASE_RIGHT);
      break;
    case PHASE_DROP:
      if (slot->drop_left >= 0) {
        slot->y += drop_step;
        slot->drop_left -= drop_step;
      } else {
        // The drop is over; the invader turns without moving.
        slot->drops += 1;
        if (slot->drops == fatal_drops) {
          invaders_clear_wave(pet);
          invaders_lose_life(pet);
        }
        slot->phase = slot->edge_phase == PHASE_RIGHT ? PHASE_LEFT : PHASE_RIGHT;
      }
      break;
    case PHASE_LEFT:
      slot->x -= invader_step;
      if (slot->x <= 0) start_drop(*slot, PHASE_LEFT);
      break;
  }
}

void invaders_check_hit(Pet *pet, InvaderSlot *slot) {
  if (invaders_state.fired != 1 || !rocket_meets(*slot)) return;
  slot->hit = 1;
  invaders_state.explosion_x = slot->x + explosion_offset;
  invaders_state.explosion_y = slot->y + explosion_offset;
  invaders_erase_rocket(pet);
  invaders_state.exploding = 1;
  invaders_erase_invader(pet, slot);
  invaders_draw_explosion(pet, invaders_state.explosion_x, invaders_state.explosion_y);
  XtAppAddTimeOut(pet->app, explosion_ms, invaders_explosion_done, pet);
  player::score() += points_per_hit;
}

void invaders_lose_life(Pet *pet) {
  player::lives() -= 1;
  invaders_erase_ship(pet);
  invaders_draw_explosion(pet, player::ship_x(), player::ship_y());
  if (player::lives() == 0) {
    invaders_stop(pet);
    return;
  }
  player::ship_blast_x() = player::ship_x();
  player::ship_blast_y() = player::ship_y();
  invaders_reset_ship();
  XtAppAddTimeOut(pet->app, explosion_ms, invaders_ship_explosion_done, pet);
}

void invaders_clear_wave(Pet *pet) {
  for (int i = 0; i < invader_slot_count; ++i) invaders_erase_invader(pet, &invader_slots[i]);
  invaders_reset_wave();
}

void invaders_reset_wave() {
  for (int i = 0; i < invader_slot_count; ++i) {
    InvaderSlot &slot = invader_slots[i];
    slot.x = 0;
    slot.y = 0;
    slot.phase = PHASE_RIGHT;
    slot.delay = entry_delay_ticks * i;
    slot.hit = 0;
    slot.drops = 0;
    // drop_left and edge_phase are set afresh by the next drop.
  }
}

void invaders_reset_ship() {
  player::ship_x() = ship_start_x;
  player::ship_y() = ship_row_y;
}

void invaders_init_rocket() {
  invaders_state.fired = 0;
  player::rocket_x() = rocket_start_x;
  player::rocket_y() = rocket_start_y;
}
