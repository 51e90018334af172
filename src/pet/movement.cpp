// Placeholder until this module is written.
#include "pebbix.h"

int move_dir = DIR_UP;
void pet_move(Pet **) {}
int pet_avoid_edges(Pet *, int, int) { return 0; }
