// Test support: X servers of the tests' own, the game in-process on the
// suite's display, and the real binary driven with XTest clicks and keys.
#pragma once

// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/frame_private.h"

#include "game_points.h"

namespace pbx_test {

// A private Xvfb, for tests that need their own screen (another depth or
// resolution, or a test that clicks and types without neighbours).
class Xvfb {
 public:
  // extra: further Xvfb arguments, e.g. {"-dpi", "100"}; the screen is given
  // by `screen` ("WxHxD").
  explicit Xvfb(std::vector<std::string> extra = {}, std::string screen = "1024x768x24",
                int dpi = 75);
  ~Xvfb();
  Xvfb(const Xvfb &) = delete;
  Xvfb &operator=(const Xvfb &) = delete;
  const std::string &display_name() const { return display_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A remote display on this machine: bench/x_delay_proxy in front of a real
// display, holding the bytes of each direction for a delay that the test may
// change as it goes. It ends when its client has gone, or with this object.
class DelayProxy {
 public:
  DelayProxy(const std::string &display, int delay_ms);
  ~DelayProxy();
  DelayProxy(const DelayProxy &) = delete;
  DelayProxy &operator=(const DelayProxy &) = delete;
  const std::string &display_name() const { return display_; }
  // From now on, bytes each way are held for ms; returns once that holds.
  void set_delay(int ms);

 private:
  pid_t pid_ = -1;
  int control_ = -1;         // the proxy's standard input
  FILE *answers_ = nullptr;  // its standard output
  std::string display_;
};

// A fresh temporary directory, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);
// The kind of file at path itself (a link is not followed), 0 for none.
mode_t file_type(const std::string &path);
// The permission bits of the file at path (a link is followed), -1 for none.
int file_mode(const std::string &path);
// The names in `dir`, sorted.
std::vector<std::string> dir_entries(const std::string &dir);
// A FIFO made at `path`, with the test holding its reading end open so that
// anything the game wrote into it would wait there: that end, or -1 (errno
// set) when either step failed.
int plant_fifo(const std::string &path);
// The FIFO at `path` is one still, and the game wrote nothing into it;
// closes `reader`, the end plant_fifo gave.
void expect_fifo_left_empty(const std::string &path, int reader);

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
// Pixel value at window position (x, y) of any window on display d.
unsigned long pixel_at(Display *d, Window w, int x, int y);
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
// The pixel an RGB colour (8 bits each) gets on the default colormap.
unsigned long rgb_pixel(Display *d, int r, int g, int b);

// Counts the draws of rand(): begin() seeds the sequence and remembers it;
// consumed() tells how many numbers were drawn since the last call.
class RandCounter {
 public:
  void begin(unsigned seed = 1, int length = 200000);
  int consumed();
  // The k-th number still to come (0: the next draw).
  int upcoming(int k) const { return sequence_[position_ + k]; }

 private:
  std::vector<int> sequence_;
  std::size_t position_ = 0;
};

// Every copy_to_window call while it lives.
class CopyRecorder {
 public:
  CopyRecorder();
  ~CopyRecorder();
  std::vector<WindowCopy> copies;
};

// The viewable top-level window of a client of class res_class on d, or 0.
Window viewable_top_level(Display *d, const char *res_class);

// What a child process left: its exit status (-1 for a signal or a
// timeout) and what it wrote.
struct ChildRun {
  int status = -1;
  std::string out, err;
};
struct ChildOptions {
  bool capture_err = false;  // else the child writes to our standard error
  int timeout_ms = 0;        // 0: waits for the end; else kills the child then
};
// Runs body in a forked child with standard input from /dev/null and
// standard output caught; a body that returns ends the child with status 99.
ChildRun run_captured(const std::function<void()> &body, ChildOptions options = {});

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

// A running game held by ptrace at the end of each of its ticks: at the
// toolkit's first wait after the tick's drawing went to the server. Xt runs
// one timer a call and then flushes and polls before it can run another, so
// a step never lets two ticks through, however late the game runs; the
// screen stays the one of that tick for as long as the test looks. This
// holds while no X event waits in the game's queue (then Xt skips its
// flush), as in a pet run once its window is up. A game that is this
// process's own child is let go before running() or wait_exit(), whose
// waits would take its stops for its end.
class TickStepper {
 public:
  explicit TickStepper(pid_t game);  // attaches and holds the game
  ~TickStepper();                    // lets it run on
  TickStepper(const TickStepper &) = delete;
  TickStepper &operator=(const TickStepper &) = delete;
  bool attached() const { return pid_ > 0 && lost_.empty(); }
  // Lets the game run to the end of its next tick; false once it has ended,
  // cannot be traced, or ended no tick within limit_ms, with the reason in
  // lost().
  bool next_tick(int limit_ms = 60000);
  const std::string &lost() const { return lost_; }
  // This process's own handle on the game's X connection (a duplicate of
  // its socket, for wait_until_served), -1 until the game has written to it.
  int connection() const { return connection_; }

 private:
  bool lose(std::string why);
  pid_t pid_ = -1;
  int pidfd_ = -1, connection_ = -1;
  unsigned long long game_fd_ = ~0ULL;  // the connection's number in the game
  bool held_ = false;                   // stopped, waiting for us
  std::string lost_;
};

// Waits until `server` (an Xvfb's pid) has carried out every request written
// on `connection` (TickStepper::connection() of a held game): the server has
// read all of them and has since gone to sleep with none left in hand. Empty
// once that holds; else why not, after limit_ms.
std::string wait_until_served(pid_t server, int connection, int limit_ms = 20000);

// An argv for exec or main: the words' own buffers, then a null.
std::vector<char *> c_argv(std::vector<std::string> &words);

// What quitting prints last, with the pet's age.
std::string closing_line(int points);

// The line on standard error for a save file at `path` that could not be
// read at start-up, or not written on quit, for `reason`.
std::string read_failure_line(const std::string &path, const std::string &reason);
std::string save_failure_line(const std::string &path, const std::string &reason);

// Resident memory of a process in kB (VmRSS), or -1 once it is gone.
long resident_kb(pid_t pid);

// Sleeps for ms milliseconds.
void sleep_ms(int ms);
// Polls `condition` every 10 ms for at most `timeout_ms`, as a test watching
// another process does; whether it came to hold.
bool wait_until(const std::function<bool()> &condition, int timeout_ms = 10000);

}  // namespace pbx_test
