// Placeholder until this module is written.
#include "pebbix.h"

int splash_step(Widget, GC) { return 1; }
void pet_death_animation(XtPointer, XtIntervalId *) {}
