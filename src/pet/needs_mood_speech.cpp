// Placeholder until this module is written.
#include "pebbix.h"

int pet_check_mood(Pet *) { return 1; }
void pet_speech_bubble(Pet *) {}
void pet_decay_needs(Pet **) {}
void pet_age(Pet **) {}
