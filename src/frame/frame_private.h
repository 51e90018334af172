// The frame's own pieces: start-up, input, the save file and the X error
// report, which the rest of the game never calls, and the copy observer the
// tests watch the window through. main.cpp, the frame's files, the tests and
// the fuzzer include it.
#pragma once

#include <cstdio>
#include <string>

#include "pebbix.h"

// The one pet record; the other rooms get it passed, or ask pet_has_mess and
// pet_is_enlightened.
extern Pet the_pet;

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

// Reads the save file into the_pet; a missing one (a first run) leaves it as
// it is. One that exists but cannot be read gets one line on standard error,
// and the pet keeps the fields read before the failure. Returns 0.
int load_save_file();
// Reads save-file content from `file` into `pet`, as load_save_file does
// after opening the file; does not close it.
void read_save_file(std::FILE *file, Pet &pet);

// The report is process-wide, so it can be in place before the toolkit opens
// the display: a request refused during the toolkit's own start-up (on an
// untrusted display, Motif's write to the root window) is then reported and
// the start-up goes on, where Xlib's default handler would end the process.
void install_x_error_handler_before_toolkit();
void install_x_error_handler(Display *display);
int x_error_handler(Display *display, XErrorEvent *event);
// What the error report prints for `value` through a format text taken from
// the X error database: the text itself when it holds one integer conversion
// and nothing else printf would interpret, " %d " otherwise.
std::string format_x_error_number(const char *database_text, unsigned long value);

// Tests may watch every copy_to_window call; null in the game.
struct WindowCopy {
  Pixmap src;
  int src_x, src_y;
  unsigned width, height;
  int dest_x, dest_y;
};
using CopyObserver = void (*)(const WindowCopy &copy);
extern CopyObserver copy_observer;
