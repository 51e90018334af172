// pebbix.h: what the game's four rooms share, and nothing else. The frame
// (src/frame) owns the pet record, the artwork store (src/artwork) the
// pictures, the pet simulation (src/pet) the pet's life and clock, and the
// invaders game (src/invaders) the mini-game. The calls between them:
//   frame    -> pet       arms the first pet tick; hands clicks to the icon bar
//   frame    -> invaders  the four game keys
//   pet      -> frame     the GC and the copy to the window; quit saves
//   pet      -> artwork   the sprite, the pictures, the speech-bubble canvas
//   pet      -> invaders  the play icon starts the game
//   invaders -> frame     the GC and the copy to the window
//   invaders -> artwork   the game's pictures, the canvas for the score
//   invaders -> pet       stops the pet's clock and starts it again
//   artwork  -> frame     the GC; the pet's mess and enlightenment pick a saying
// What only one room uses lives in that room's private header beside its
// files (frame_private.h, artwork_private.h, pet_private.h,
// invaders_private.h), and what one file uses stays in that file.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include <cstdint>

// ---------------------------------------------------------------------------
// The pet record (src/frame/pet_record.cpp)

enum PetState : int {
  QUIBBO_NAP = 0,
  QUIBBO_AWAKE_MOVING_1 = 1,
  // 2 is never used.
  QUIBBO_STOPPED = 3,
  QUIBBO_DEAD = 4,
  QUIBBO_PLAY = 5,
};

struct Pet {
  XtAppContext app;     // every timer is armed on it
  Pixmap pixmap;        // holds none; kept for the record's layout
  Widget drawing_area;  // the Motif drawing area "drawing_a"
  std::uint16_t x;      // left edge of the 64 x 64 sprite
  std::uint16_t y;      // top edge of the sprite
  int state;            // a PetState code
  int turn_dir;         // last direction chosen by the edge rule
  int travelled;        // steps walked since the last nap
  int rest;             // countdown of a nap or a stop
  int age;              // "Enlightenment Points"; saved
  int hunger;           // how well fed: feeding raises it; saved
  int play;             // not saved
  int health;           // saved
  int splash;           // 1: play the start-up splash
  int mess;             // 1 while a mess lies on the screen
  int enlightened;      // 1 once enlightened
};

// The artwork asks these two of the one record, which only the frame holds.
int pet_has_mess();
int pet_is_enlightened();

// ---------------------------------------------------------------------------
// Application frame (src/frame)

// Writes the save file, prints the closing line and exits: with status 0
// when the record reached the disk whole, else with status 1 after one line
// on standard error naming the file and the reason.
[[noreturn]] void save_and_exit();

// The GC kept in the drawing area's userData.
GC drawing_gc(Widget drawing_area);

// Every picture reaches the window through this one copy.
void copy_to_window(Widget drawing_area, GC gc, Pixmap src, int src_x, int src_y, unsigned width,
                    unsigned height, int dest_x, int dest_y);

// ---------------------------------------------------------------------------
// Artwork store (src/artwork)

// Every pet picture is copied as a square of this side.
constexpr int pet_sprite_size = 64;
// The off-screen canvas every line of text is rendered into.
constexpr unsigned text_canvas_width = 128;
constexpr unsigned text_canvas_height = 32;

// The pictures the pet simulation copies directly.
extern Pixmap icon_quit_pixmap, icon_feed_pixmap, icon_medicine_pixmap, icon_play_pixmap,
    icon_clean_pixmap;
extern Pixmap think_sick_pixmap, think_bored_pixmap, think_hungry_pixmap, blank_pixmap;
extern Pixmap splash1_pixmap, splash2_pixmap, splash_blank_pixmap, heaven_pixmap;

extern int sprite_width;
extern int sprite_height;

// The pet's picture for this tick; the first call loads every picture.
Pixmap *get_pet_sprite(Widget w, int state, int splash);
Pixmap *get_mess_pixmap();
Pixmap *get_invader_pixmap();
Pixmap *get_blank_field_pixmap();
Pixmap *get_ship_pixmap();
Pixmap *get_rocket_pixmap();
Pixmap *get_blank_pixmap();
Pixmap *get_explosion_pixmap();
Pixmap *get_lives_pixmap();

Pixmap *get_blank_square(Widget w);
// Renders `text` (use_given 1) or a saying picked by the pet's state into
// the canvas; draws three numbers of rand() on every call, whatever it shows.
Pixmap *draw_bubble_text(Widget w, int use_given, const char *text);
Pixmap *random_saying_bubble(Widget w);

// ---------------------------------------------------------------------------
// Pet simulation (src/pet)

// The pet's clock: one toolkit timer of this period, re-armed by each tick.
constexpr unsigned long pet_tick_ms = 350;

// Arms the pet tick after ms, replacing a tick still pending, so that only
// one chain of it ever runs.
void pet_tick_arm(Pet *pet, unsigned long ms);
// Removes a pending pet tick, if any.
void pet_tick_cancel();

// A click at (x, y) in the window: runs the action of the icon under it.
void icon_bar_hit(Pet *pet, int x, int y);

// ---------------------------------------------------------------------------
// Invaders mini-game (src/invaders)

// Stops the pet's clock and starts a game; invaders_stop ends it and starts
// the clock again.
void invaders_start(Pet *pet);
void invaders_stop(Pet *pet);

void invaders_ship_left();
void invaders_ship_right();
void invaders_fire();
