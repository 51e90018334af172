// Test support: the game's own start-up in this process, its toolkit loop
// run by the test, and its window's pixels and clicks.
#pragma once

// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/frame_private.h"
#include "game_points.h"

namespace pbx_test {

// The game's own start-up in this process, with the given arguments after
// the program name, on a private Xvfb of this process (so that no other
// test's window covers it): `screen` "WxHxD" at `dpi`.
Widget start_in_process(std::vector<std::string> args = {"-nosplash"},
                        std::string screen = "1024x768x24", int dpi = 75);
// The same on a display of the test's own, such as a DelayProxy's.
Widget start_in_process_on(const std::string &display, std::vector<std::string> args);
// The same, then with the pictures loaded and no pet tick pending, so that
// only the test drives the game. Returns the drawing area.
Widget start_quiet_game(std::vector<std::string> args = {"-nosplash"});
// The display name of that private server.
std::string in_process_display();
// Handles pending X events and due timers without blocking.
void process_pending();
// Runs the toolkit's loop (timers included) for about `ms` milliseconds.
void run_for(int ms);
// Runs it until `done` holds, for at most `limit_ms`; whether it held. What a
// test waits for comes this way, not by a fixed time, so that a busy machine
// that runs the test late cannot fail it.
bool run_until(const std::function<bool()> &done, int limit_ms = 30000);
// The drawing area's window of the in-process game.
Window game_window();
// The pixels of a w x h rectangle of a window or pixmap of the in-process
// game, row after row.
std::vector<unsigned long> read_pixels(Drawable drawable, int x, int y, int w, int h);
// The size of the part of a w x h rectangle at (x, y) that the game's window
// holds, cut at the window's right and bottom edges.
struct Size {
  int w = 0, h = 0;
};
Size window_part(int x, int y, int w, int h);
// A real click on the in-process game's window, through the server, the
// translation table and Motif; then handles what it brought.
void xtest_click(int x, int y, unsigned button = 1);
inline void xtest_click(Point p, unsigned button = 1) { xtest_click(p.x, p.y, button); }
// The drawing area's background pixel.
unsigned long background_pixel();

}  // namespace pbx_test
