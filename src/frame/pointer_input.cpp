// Placeholder until this module is written.
#include "pebbix.h"

void input_callback(Widget, XtPointer, XtPointer) {}
