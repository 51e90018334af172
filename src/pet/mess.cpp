// Placeholder until this module is written.
#include "pebbix.h"

void pet_mess_step(Pet **) {}
void pet_clean_mess(Pet *) {}
