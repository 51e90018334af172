// Placeholder until this module is written.
#include "pebbix.h"

void icon_bar_draw(Widget, GC) {}
void icon_bar_hit(Pet *, int, int) {}
void icon_bar_action(int, Pet *) {}
