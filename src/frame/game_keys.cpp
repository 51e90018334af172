// Placeholder until this module is written.
#include "pebbix.h"

void key_press_action(Widget, XEvent *, String *, Cardinal *) {}
