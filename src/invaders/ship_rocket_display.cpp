// Placeholder until this module is written.
#include "pebbix.h"

void invaders_ship_left() {}
void invaders_ship_right() {}
void invaders_fire() {}
void invaders_show_ship(Pet *) {}
void invaders_rocket_step(Pet *) {}
void invaders_rocket_rise() {}
void invaders_reload_rocket() {}
void invaders_draw_lives(Pet *) {}
void invaders_draw_score(Pet *) {}
void invaders_draw_invader(Pet *, int, int) {}
void invaders_draw_ship(Pet *) {}
void invaders_draw_rocket(Pet *) {}
void invaders_draw_explosion(Pet *, int, int) {}
void invaders_clear_field(Pet *) {}
void invaders_erase_invader(Pet *, InvaderSlot *) {}
void invaders_erase_rocket(Pet *) {}
void invaders_erase_ship(Pet *) {}
void invaders_explosion_done(XtPointer, XtIntervalId *) {}
void invaders_ship_explosion_done(XtPointer, XtIntervalId *) {}
