// The artwork store's own pieces: the pictures only it copies or hands out,
// and the loading pass, which the sprite's first request runs. The store's
// files and its tests include it.
#pragma once

#include "pebbix.h"

extern Pixmap walk1_pixmap, enlightened_walk1_pixmap, walk2_pixmap, enlightened_walk2_pixmap;
extern Pixmap sleep_pixmap, enlightened_sleep_pixmap, sit_pixmap, enlightened_sit_pixmap;
extern Pixmap dead_pixmap;
extern Pixmap mess_pixmap, invader_pixmap, blank_field_pixmap, ship_pixmap, rocket_pixmap,
    explosion_pixmap, lives_pixmap;
// Made from the built-in bitmaps on first use.
extern Pixmap blank_square_pixmap, bubble_pixmap, bubble_clean_pixmap;

// The loading pass: every built-in image into a server pixmap, once.
void load_artwork(Widget drawing_area, int splash);
