// Placeholder until this module is written.
#include "pebbix.h"

Pixmap blank_square_pixmap, bubble_pixmap, bubble_clean_pixmap;
Pixmap *get_blank_square(Widget) { return &blank_square_pixmap; }
Pixmap *draw_bubble_text(Widget, int, const char *) { return &bubble_pixmap; }
Pixmap *random_saying_bubble(Widget w) { return draw_bubble_text(w, 0, nullptr); }
