// The pet's clock: one Xt timer that runs a step of everything the pet does,
// in a fixed order, and re-arms itself (every 100 ms while the splash plays).
#include "pet_private.h"

int splash_done = 0;
int death_started = 0;

namespace {

constexpr unsigned long splash_tick_ms = 100;

XtIntervalId pending_tick = 0;

}  // namespace

void pet_tick_cancel() {
  if (pending_tick) XtRemoveTimeOut(pending_tick);
  pending_tick = 0;
}

void pet_tick_arm(Pet *pet, unsigned long ms) {
  pet_tick_cancel();
  pending_tick = XtAppAddTimeOut(pet->app, ms, pet_tick, pet);
}

void pet_tick(XtPointer client_data, XtIntervalId *timer) {
  // The timer that fired is pending no more; a direct call leaves the pending
  // one for pet_tick_arm to replace, so it never starts a second chain.
  if (timer && *timer == pending_tick) pending_tick = 0;
  Pet *pet = static_cast<Pet *>(client_data);
  if (!pet || pet->state == QUIBBO_PLAY) return;

  Widget w = pet->drawing_area;
  GC gc = drawing_gc(w);

  pet_move(&pet);
  Pixmap *sprite = get_pet_sprite(w, pet->state, pet->splash);

  if (pet->splash == 0) splash_done = 1;
  if (splash_done == 1) {
    if (pet->state == QUIBBO_DEAD && death_started == 0) {
      pet_death_animation(pet, nullptr);
      death_started = 1;
    }
    pet_mess_step(&pet);
    copy_to_window(w, gc, *sprite, 0, 0, pet_sprite_size, pet_sprite_size, pet->x, pet->y);
    if (pet_check_mood(pet) == 1 && pet->state == QUIBBO_STOPPED) pet_speech_bubble(pet);
  } else {
    splash_done = splash_step(w, gc);
  }

  icon_bar_draw(w, gc);
  pet_decay_needs(&pet);

  pet_tick_arm(pet, splash_done == 1 ? pet_tick_ms : splash_tick_ms);
}
