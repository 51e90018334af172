// The pet simulation's own pieces: the tick and each of its steps, which the
// rest of the game reaches only through pet_tick_arm and the icon bar's hit
// test. The simulation's files and its tests include it.
#pragma once

#include "pebbix.h"

extern int splash_done;
extern int death_started;

// One step of everything the pet does, in a fixed order; re-arms itself.
void pet_tick(XtPointer client_data, XtIntervalId *timer);

enum Direction : int {
  DIR_NONE = 0,
  DIR_UP_LEFT = 1,
  DIR_UP = 2,
  DIR_UP_RIGHT = 3,
  DIR_LEFT = 4,
  DIR_RIGHT = 5,
  DIR_DOWN_LEFT = 6,
  DIR_DOWN = 7,
  DIR_DOWN_RIGHT = 8,
  DIR_STOPPED = 9,
};
extern int move_dir;

// The steps that take Pet ** do so by the game's own rule (they reach the
// record through its address); the tests call them the same way.
// One step of movement; may also declare the pet dead, and at the start of
// a nap runs a step of the speech bubble.
void pet_move(Pet **pet);
int pet_avoid_edges(Pet *pet, int width, int height);

// 1 when the pet is content; also draws and clears the thought clouds.
int pet_check_mood(Pet *pet);
// Shows or clears the speech bubble on its cadence; clearing it ages the pet.
void pet_speech_bubble(Pet *pet);
void pet_decay_needs(Pet **pet);
void pet_age(Pet **pet);

enum IconCode : int {
  ICON_QUIT = 0,
  ICON_FEED = 1,
  ICON_MEDICINE = 2,
  ICON_PLAY = 3,
  ICON_CLEAN = 4,
};
void icon_bar_draw(Widget widget, GC gc);
void icon_bar_action(int index, Pet *pet);

void pet_mess_step(Pet **pet);
void pet_clean_mess(Pet *pet);

int splash_step(Widget widget, GC gc);
void pet_death_animation(XtPointer pet, XtIntervalId *timer);
