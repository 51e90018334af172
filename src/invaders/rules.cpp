// Placeholder until this module is written.
#include "pebbix.h"

InvaderSlot invader_slots[11];
InvadersState invaders_state;
void invaders_start(Pet *) {}
void invaders_stop(Pet *) {}
void invaders_tick(XtPointer, XtIntervalId *) {}
void invaders_wave_step(Pet *) {}
void invader_move(Pet *, InvaderSlot *) {}
void invaders_check_hit(Pet *, InvaderSlot *) {}
void invaders_lose_life(Pet *) {}
void invaders_clear_wave(Pet *) {}
void invaders_reset_wave() {}
void invaders_reset_ship() {}
void invaders_init_rocket() {}
