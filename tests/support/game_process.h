// Test support: the real pebbix binary on a display, driven with XTest clicks
// and keys, and what it writes.
#pragma once

// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "game_points.h"

namespace pbx_test {

// The real pebbix binary, with a temporary HOME, on a display of its own.
class GameProcess {
 public:
  struct Options {
    std::vector<std::string> args;
    std::string display;              // required: e.g. Xvfb::display_name()
    std::string observer_display;     // where the test watches it; empty: `display`
    std::optional<std::string> home;  // HOME; nullopt: a fresh temp dir; "" unsets HOME
    std::string working_dir;          // empty: the HOME directory
    std::string faketime;             // e.g. "+0 x10"; empty: real time
    std::map<std::string, std::string> env;
    std::string argv0;  // the program's name as it sees it; not with faketime or setpriv
    bool close_stdout = false, close_stderr = false;  // started with them closed
    // Under root, the game runs without root's power over file permissions
    // (dropped by setpriv before exec), so that they hold for it as for a
    // user; it stays root by uid, so it reaches the build tree wherever that
    // lies.
    bool as_plain_user = false;
    // The observer holds the server grabbed from before the game starts
    // until open_gate(), so that the game waits in its connection to the
    // display: a tracer attached meanwhile holds it before its first tick.
    bool gated = false;
  };
  explicit GameProcess(Options options);
  ~GameProcess();
  GameProcess(const GameProcess &) = delete;
  GameProcess &operator=(const GameProcess &) = delete;

  pid_t pid() const { return pid_; }
  // The game's own process: with faketime, the child that faketime starts
  // and waits for; -1 while there is none.
  pid_t game_pid() const;
  // Waits until the game's own process runs the game's binary; its pid, or
  // -1 when none came.
  pid_t wait_for_game(int timeout_ms = 10000);
  void open_gate();
  const std::string &home() const { return home_; }
  Display *display() const { return display_; }

  // Waits for the game's drawing area window to be mapped; returns it.
  Window wait_for_window(int timeout_ms = 10000);
  // The same at once, without waiting: the window, or 0 while it is not mapped.
  Window find_window();
  // Waits until the first pet tick has drawn: the window shows more than its
  // background, as it does from then on (the icon bar at least).
  bool wait_for_first_tick(int timeout_ms = 30000);
  Window window() const { return window_; }
  Window shell() const { return shell_; }

  void click(int x, int y, unsigned button = 1);  // window coordinates
  void key(unsigned keycode);                     // press and release
  void close_window();                            // WM_DELETE_WINDOW
  void click(Point p, unsigned button = 1) { click(p.x, p.y, button); }

  XImage *grab(int x = 0, int y = 0, unsigned w = 0, unsigned h = 0);  // 0: whole window
  unsigned long pixel(int x, int y);
  // How many pixels of the w x h rectangle at (x, y) are not `background`;
  // 0 when the window cannot be read.
  int pixels_unlike(unsigned long background, int x, int y, int w, int h);

  // Output so far (reads what is ready).
  const std::string &out();
  const std::string &err();
  bool wait_for_output(const std::string &text, int timeout_ms = 10000);
  // Waits for the process to end; the exit status, or -1 on timeout or a
  // signal.
  int wait_exit(int timeout_ms = 10000);
  bool running();

 private:
  void drain();
  pid_t pid_ = -1;
  int out_fd_ = -1, err_fd_ = -1;
  std::string out_, err_;
  std::optional<TempDir> own_home_;
  std::string home_;
  Display *display_ = nullptr;
  Window window_ = 0, shell_ = 0;
  int status_ = -2;
  bool gated_ = false;
};

// What quitting prints last, with the pet's age.
std::string closing_line(int points);

// The line on standard error for a save file at `path` that could not be
// read at start-up, or not written on quit, for `reason`.
std::string read_failure_line(const std::string &path, const std::string &reason);
std::string save_failure_line(const std::string &path, const std::string &reason);

// Resident memory of a process in kB (VmRSS), or -1 once it is gone.
long resident_kb(pid_t pid);

}  // namespace pbx_test
