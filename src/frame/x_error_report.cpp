// Placeholder until this module is written.
#include "pebbix.h"

int x_error_handler(Display *, XErrorEvent *) { return 0; }
void install_x_error_handler(Display *) { XSetErrorHandler(x_error_handler); }
