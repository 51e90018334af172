// Test support: the real pebbix binary on a display, driven with XTest clicks
// and keys, and what it writes.
#include "game_process.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "child_run.h"
#include "waiting.h"
#include "windows.h"

namespace pbx_test {

std::string closing_line(int points) {
  return "\n[Pebbix] : Enlightenment Points so far : " + std::to_string(points) + "\n\n";
}

std::string read_failure_line(const std::string &path, const std::string &reason) {
  return "pebbix: could not read the saved pet from " + path + ": " + reason + "\n";
}

std::string save_failure_line(const std::string &path, const std::string &reason) {
  return "pebbix: could not save the pet to " + path + ": " + reason + "\n";
}

// A line like "VmRSS:   1234 kB": stol skips the spaces and stops before "kB", giving 1234; -1
// when the file cannot be read or has no such line.
long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

GameProcess::GameProcess(Options options) {
  if (!options.home) {
    // own_home_ keeps the temporary directory, and so HOME, alive until this object is destroyed.
    own_home_.emplace();
    home_ = own_home_->path();
  } else {
    home_ = *options.home;
  }
  std::string working_dir = options.working_dir.empty() ? home_ : options.working_dir;
  // home "" with no working_dir leaves this empty, so the game starts in /tmp.
  if (working_dir.empty()) working_dir = "/tmp";

  const std::string observer =
      options.observer_display.empty() ? options.display : options.observer_display;
  if (options.gated) {
    // Opened first: a connection made while the server is grabbed waits too.
    display_ = XOpenDisplay(observer.c_str());
    if (display_) {
      // XSync makes the grab take effect before the fork; gated_ is set only when the observer
      // connection opened.
      XGrabServer(display_);
      XSync(display_, False);
      gated_ = true;
    }
  }

  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    // If /dev/null happened to open as 0, 1 or 2, closing it would undo the dup2 just made.
    if (devnull > 2) close(devnull);
    close(out[1]);
    close(err[1]);
    // Closed after the dups, so the game really starts with that descriptor closed.
    if (options.close_stdout) close(1);
    if (options.close_stderr) close(2);
    if (options.home && options.home->empty())
      unsetenv("HOME");
    else
      setenv("HOME", home_.c_str(), 1);
    setenv("DISPLAY", options.display.c_str(), 1);
    // Applied last, so these entries can override HOME and DISPLAY.
    for (auto &[k, v] : options.env) setenv(k.c_str(), v.c_str(), 1);
    // In a sanitizer build: LeakSanitizer's exit-time check aborts under
    // libfaketime (its waits get faked timeouts), so such runs go without it.
    if (const char *asan = getenv("ASAN_OPTIONS"); asan && !options.faketime.empty())
      setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
    // 126 and 127 let a test tell a failed chdir from a failed exec.
    if (chdir(working_dir.c_str()) != 0) _exit(126);
    std::vector<std::string> words;
    if (!options.faketime.empty()) {
      // faketime names its semaphore and shared memory by its pid and will
      // not start over ones that exist: a faketime killed earlier under this
      // pid left them, and nothing else can own them while this pid is ours.
      const std::string pid = std::to_string(getpid());
      sem_unlink(("/faketime_sem_" + pid).c_str());
      shm_unlink(("/faketime_shm_" + pid).c_str());
      words = {"faketime", "-f", options.faketime};
    }
    // The bounding set keeps the rights out of the exec'd game, the empty
    // inheritable set out of any later one.
    if (options.as_plain_user && geteuid() == 0)
      words = {"setpriv", "--inh-caps=-all",
               "--bounding-set=-dac_override,-dac_read_search,-fowner", "--"};
    words.push_back(PEBBIX_BINARY);
    for (auto &a : options.args) words.push_back(a);
    auto argv = c_argv(words);
    // A chosen argv0 only applies when the binary is run directly: execv takes its path while
    // argv[0] carries the name. argv is rebuilt because assigning words[0] can move its buffer.
    if (!options.argv0.empty() && words.front() == PEBBIX_BINARY) {
      words[0] = options.argv0;
      argv = c_argv(words);
      execv(PEBBIX_BINARY, argv.data());
    }
    // execvp searches PATH for faketime or setpriv; it is also reached when the execv above fails.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent drops its copies of the write ends so that reads see end of file once the child's
  // copies close.
  close(out[1]);
  close(err[1]);
  out_fd_ = out[0];
  err_fd_ = err[0];
  // Nonblocking, so drain() returns as soon as nothing is ready.
  fcntl(out_fd_, F_SETFL, O_NONBLOCK);
  fcntl(err_fd_, F_SETFL, O_NONBLOCK);
  if (!options.gated) display_ = XOpenDisplay(observer.c_str());
}

GameProcess::~GameProcess() {
  if (running()) {
    // The game first: faketime then removes its semaphore as it ends, which
    // a faketime killed outright leaves behind.
    if (pid_t game = game_pid(); game > 0 && game != pid_) {
      kill(game, SIGKILL);
      // wait_exit reaps faketime if it ends within 5 s; only otherwise is it killed below.
      wait_exit(5000);
    }
    if (running()) {
      kill(pid_, SIGKILL);
      // Reaping here leaves no zombie behind.
      waitpid(pid_, nullptr, 0);
    }
  }
  if (display_) XCloseDisplay(display_);
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

pid_t GameProcess::game_pid() const {
  // If the direct child is faketime, the game is the first pid in its main thread's children list.
  const std::string proc = "/proc/" + std::to_string(pid_);
  std::ifstream comm(proc + "/comm");
  std::string name;
  std::getline(comm, name);
  if (name != "faketime") return pid_;
  std::ifstream children(proc + "/task/" + std::to_string(pid_) + "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

namespace {
// Whether process pid runs the game's binary (faketime's child, before its
// exec, does not yet).
bool runs_game(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return pid > 0 && name == "pebbix";
}
}  // namespace

pid_t GameProcess::wait_for_game(int timeout_ms) {
  // The result is checked again after the wait, because wait_until may have given up.
  wait_until([&] { return runs_game(game_pid()); }, timeout_ms);
  const pid_t game = game_pid();
  return runs_game(game) ? game : -1;
}

void GameProcess::open_gate() {
  if (!gated_) return;
  XUngrabServer(display_);
  XSync(display_, False);
  gated_ = false;
}

Window GameProcess::find_window() {
  // Once found, the window is cached and every later call returns it at once.
  if (window_ || !display_) return window_;
  // The shell is the viewable top-level found by viewable_top_level for "pebbix"; its first
  // viewable child is taken as the drawing area.
  if (!shell_) shell_ = viewable_top_level(display_, "pebbix");
  if (shell_) {
    Window root_return, parent, *inner = nullptr;
    unsigned m = 0;
    XQueryTree(display_, shell_, &root_return, &parent, &inner, &m);
    for (unsigned i = 0; i < m && !window_; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(display_, inner[i], &a) && a.map_state == IsViewable)
        window_ = inner[i];
    }
    if (inner) XFree(inner);
  }
  // Reading the pipes while polling keeps them from filling and blocking the game's writes.
  drain();
  return window_;
}

Window GameProcess::wait_for_window(int timeout_ms) {
  auto start = Clock::now();
  while (elapsed_ms(start) < timeout_ms && display_) {
    if (find_window()) return window_;
    sleep_ms(20);
  }
  return 0;
}

bool GameProcess::wait_for_first_tick(int timeout_ms) {
  // Nothing the game draws reaches the top-left pixel on its first tick.
  const unsigned long background = pixel(0, 0);
  XWindowAttributes a{};
  XGetWindowAttributes(display_, window_, &a);
  auto start = Clock::now();
  while (elapsed_ms(start) < timeout_ms) {
    // A single pixel other than the background counts as drawn.
    if (pixels_unlike(background, 0, 0, a.width, a.height) > 0) return true;
    drain();
    sleep_ms(20);
  }
  return false;
}

void GameProcess::click(int x, int y, unsigned button) {
  fake_click(display_, window_, x, y, button);
}

void GameProcess::key(unsigned keycode) {
  // XTest key events go to the window with the focus, so the focus is set first; XSync sends all
  // three requests before returning.
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XTestFakeKeyEvent(display_, keycode, True, 0);
  XTestFakeKeyEvent(display_, keycode, False, 0);
  XSync(display_, False);
}

void GameProcess::close_window() {
  XEvent event{};
  event.xclient.type = ClientMessage;
  // The same WM_PROTOCOLS message a window manager sends to the shell on close: the protocol atom
  // in l[0], the time in l[1].
  event.xclient.window = shell_;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, shell_, False, NoEventMask, &event);
  XSync(display_, False);
}

XImage *GameProcess::grab(int x, int y, unsigned w, unsigned h) {
  if (w == 0 || h == 0) {
    XWindowAttributes a;
    XGetWindowAttributes(display_, window_, &a);
    w = static_cast<unsigned>(a.width);
    h = static_cast<unsigned>(a.height);
  }
  // The caller owns the image and must free it with XDestroyImage; it is null when the window
  // cannot be read.
  return XGetImage(display_, window_, x, y, w, h, AllPlanes, ZPixmap);
}

unsigned long GameProcess::pixel(int x, int y) { return pixel_at(display_, window_, x, y); }

int GameProcess::pixels_unlike(unsigned long background, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return 0;  // grab() would take the whole window
  XImage *image = grab(x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!image) return 0;
  int n = 0;
  for (int j = 0; j < image->height; ++j)
    for (int i = 0; i < image->width; ++i) n += XGetPixel(image, i, j) != background;
  XDestroyImage(image);
  return n;
}

void GameProcess::drain() {
  char buffer[4096];
  // Each pipe is read until read gives 0 at end of file or -1 when nothing is ready; the pair is a
  // copy, but its pointer appends to the member string.
  for (auto [fd, text] : {std::pair{out_fd_, &out_}, std::pair{err_fd_, &err_}}) {
    ssize_t n;
    while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
      text->append(buffer, static_cast<std::size_t>(n));
  }
}

const std::string &GameProcess::out() {
  drain();
  return out_;
}

const std::string &GameProcess::err() {
  drain();
  return err_;
}

bool GameProcess::wait_for_output(const std::string &text, int timeout_ms) {
  auto start = Clock::now();
  while (elapsed_ms(start) < timeout_ms) {
    if (out().find(text) != std::string::npos) return true;
    sleep_ms(10);
  }
  return false;
}

bool GameProcess::running() {
  // status_ stays -2 until the child is reaped; after that the stored status answers, since a pid
  // can be waited for only once.
  if (status_ != -2 || pid_ <= 0) return false;
  int status;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == 0) return true;
  // -1 for a child ended by a signal or a failed waitpid.
  status_ = (r == pid_ && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  // Draining after the exit picks up the last output the child wrote.
  drain();
  return false;
}

int GameProcess::wait_exit(int timeout_ms) {
  auto start = Clock::now();
  while (running() && elapsed_ms(start) < timeout_ms) sleep_ms(10);
  // Asked once more after the loop, so that a child still running at the limit yields -1.
  if (running()) return -1;
  drain();
  return status_;
}

}  // namespace pbx_test
