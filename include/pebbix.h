// pebbix.h: the one surface between the game's four subsystems.
// The frame (src/frame) owns the pet record, the artwork store (src/artwork)
// the pictures, the pet simulation (src/pet) the pet's life and the invaders
// game (src/invaders) the mini-game; everything else stays private to its file.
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

extern Pet the_pet;

int pet_has_mess();
int pet_is_enlightened();

// ---------------------------------------------------------------------------
// Application frame (src/frame)

// Start-up up to the main loop: scans the command line (may print the usage
// text and exit), initialises the toolkit, fills the_pet, reads the save file,
// builds the window and arms the first pet tick. Returns the shell.
Widget pebbix_start(int *argc, char **argv);

// The command-line scan alone: 1 to play the splash, 0 for none. Prints the
// usage text and exits with status 0 on "-help" or "help".
int scan_command_line(int argc, char **argv);
void print_usage();

void input_callback(Widget widget, XtPointer client_data, XtPointer call_data);
void key_press_action(Widget widget, XEvent *event, String *params, Cardinal *num_params);

int load_save_file();
[[noreturn]] void save_and_exit();

void install_x_error_handler(Display *display);
int x_error_handler(Display *display, XErrorEvent *event);

// The GC kept in the drawing area's userData.
GC drawing_gc(Widget drawing_area);

// Every picture reaches the window through this one copy.
void copy_to_window(Widget drawing_area, GC gc, Pixmap src, int src_x, int src_y, unsigned width,
                    unsigned height, int dest_x, int dest_y);

// Tests may watch every copy_to_window call; null in the game.
struct WindowCopy {
  Pixmap src;
  int src_x, src_y;
  unsigned width, height;
  int dest_x, dest_y;
};
using CopyObserver = void (*)(const WindowCopy &copy);
extern CopyObserver copy_observer;

// ---------------------------------------------------------------------------
// Artwork store (src/artwork)

extern Pixmap walk1_pixmap, enlightened_walk1_pixmap, walk2_pixmap, enlightened_walk2_pixmap;
extern Pixmap sleep_pixmap, enlightened_sleep_pixmap, sit_pixmap, enlightened_sit_pixmap;
extern Pixmap dead_pixmap;
extern Pixmap icon_quit_pixmap, icon_feed_pixmap, icon_medicine_pixmap, icon_play_pixmap,
    icon_clean_pixmap;
extern Pixmap think_sick_pixmap, think_bored_pixmap, think_hungry_pixmap, blank_pixmap;
extern Pixmap splash1_pixmap, splash2_pixmap, splash_blank_pixmap, heaven_pixmap;
extern Pixmap mess_pixmap, invader_pixmap, blank_field_pixmap, ship_pixmap, rocket_pixmap,
    explosion_pixmap, lives_pixmap;
extern Pixmap blank_square_pixmap, bubble_pixmap, bubble_clean_pixmap;

extern int sprite_width;
extern int sprite_height;

// The loading pass: every built-in image into a server pixmap, once.
void load_artwork(Widget drawing_area, int splash);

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
Pixmap *draw_bubble_text(Widget w, int use_given, const char *text);
Pixmap *random_saying_bubble(Widget w);

// ---------------------------------------------------------------------------
// Pet simulation (src/pet)

extern int splash_done;
extern int death_started;

void pet_tick(XtPointer client_data, XtIntervalId *timer);
// Arms the pet tick after ms, replacing a tick still pending, so that only
// one chain of it ever runs.
void pet_tick_arm(Pet *pet, unsigned long ms);
// Removes a pending pet tick, if any.
void pet_tick_cancel();

enum Direction : int {
  DIR_NONE = 0,
  DIR_UP_LEFT = 1,
  DIR_UP = 2,
  DIR_UP_RIGHT = 3,
  DIR_LEFT = 4,
  DIR_RIGHT = 5,
  DIR_DOWN_LEFT = 6,
  DIR_DOWN = 7,
  DIR_DOWN_RIGHT = 8,
  DIR_STOPPED = 9,
};
extern int move_dir;

void pet_move(Pet **pet);
int pet_avoid_edges(Pet *pet, int width, int height);

int pet_check_mood(Pet *pet);
void pet_speech_bubble(Pet *pet);
void pet_decay_needs(Pet **pet);
void pet_age(Pet **pet);

enum IconCode : int {
  ICON_QUIT = 0,
  ICON_FEED = 1,
  ICON_MEDICINE = 2,
  ICON_PLAY = 3,
  ICON_CLEAN = 4,
};
void icon_bar_draw(Widget widget, GC gc);
void icon_bar_hit(Pet *pet, int x, int y);
void icon_bar_action(int index, Pet *pet);

void pet_mess_step(Pet **pet);
void pet_clean_mess(Pet *pet);

int splash_step(Widget widget, GC gc);
void pet_death_animation(XtPointer pet, XtIntervalId *timer);

// ---------------------------------------------------------------------------
// Invaders mini-game (src/invaders)

enum InvaderPhase : int {
  PHASE_RIGHT = 10,
  PHASE_LEFT = 20,
  PHASE_DROP = 30,
};

// Entries 0 to 9 are invaders; entry 10 holds the player (see rules.cpp).
struct InvaderSlot {
  int x;
  int y;
  int phase;       // player: lives
  int delay;       // player: x of the ship's last explosion
  int drop_left;   // player: y of the ship's last explosion
  int edge_phase;  // player: score
  int hit;         // player: rocket x
  int drops;       // player: rocket y
};
constexpr int PLAYER_SLOT = 10;
extern InvaderSlot invader_slots[11];

struct InvadersState {
  int fired;
  int exploding;
  int wave;
  int explosion_x;
  int explosion_y;
  int period;
};
extern InvadersState invaders_state;

void invaders_start(Pet *pet);
void invaders_stop(Pet *pet);
void invaders_tick(XtPointer client_data, XtIntervalId *timer);
void invaders_wave_step(Pet *pet);
void invader_move(Pet *pet, InvaderSlot *slot);
void invaders_check_hit(Pet *pet, InvaderSlot *slot);
void invaders_lose_life(Pet *pet);
void invaders_clear_wave(Pet *pet);
void invaders_reset_wave();
void invaders_reset_ship();
void invaders_init_rocket();

void invaders_ship_left();
void invaders_ship_right();
void invaders_fire();
void invaders_show_ship(Pet *pet);
void invaders_rocket_step(Pet *pet);
void invaders_rocket_rise();
void invaders_reload_rocket();
void invaders_draw_lives(Pet *pet);
void invaders_draw_score(Pet *pet);
void invaders_draw_invader(Pet *pet, int x, int y);
void invaders_draw_ship(Pet *pet);
void invaders_draw_rocket(Pet *pet);
void invaders_draw_explosion(Pet *pet, int x, int y);
void invaders_clear_field(Pet *pet);
void invaders_erase_invader(Pet *pet, InvaderSlot *slot);
void invaders_erase_rocket(Pet *pet);
void invaders_erase_ship(Pet *pet);
void invaders_explosion_done(XtPointer client_data, XtIntervalId *timer);
void invaders_ship_explosion_done(XtPointer client_data, XtIntervalId *timer);
