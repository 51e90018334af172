// Test support: private Xvfb servers, the in-process game, and the real
// binary under XTest.
#include "x_support.h"

#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "artwork/artwork_private.h"
#include "frame/frame_private.h"

namespace pbx_test {

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, truncated: 1.9 ms reads as 1.
int elapsed_ms(Clock::time_point since) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// The pointer to window position (x, y), then a press and release there.
void fake_click(Display *d, Window w, int x, int y, unsigned button) {
  Window child;
  int rx, ry;
  // XTest moves the pointer in screen coordinates, so the window position is first translated to
  // the root.
  XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, 0);
  XTestFakeButtonEvent(d, button, True, 0);
  XTestFakeButtonEvent(d, button, False, 0);
  // The caller looks at the result only after the server has handled all three fake events.
  XSync(d, False);
}

}  // namespace

// Each pointer points into a string of words, so words must outlive argv and stay unchanged
// meanwhile; the final nullptr ends the list as exec requires.
std::vector<char *> c_argv(std::vector<std::string> &words) {
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

// The exact text the game prints as it closes, blank lines included, for comparing against its
// captured output.
std::string closing_line(int points) {
  return "\n[Pebbix] : Enlightenment Points so far : " + std::to_string(points) + "\n\n";
}

// Path and reason go in verbatim, matching the game's message character for character.
std::string read_failure_line(const std::string &path, const std::string &reason) {
  return "pebbix: could not read the saved pet from " + path + ": " + reason + "\n";
}

std::string save_failure_line(const std::string &path, const std::string &reason) {
  return "pebbix: could not save the pet to " + path + ": " + reason + "\n";
}

// A line such as "VmRSS:    1234 kB" gives 1234, since stol skips the leading blanks and stops at
// " kB"; -1 when no such line is read, as for a process that is gone.
long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The condition is tested about every 10 ms, about 1000 times for 10000 ms; a timeout of zero or
// less returns false without testing it once.
bool wait_until(const std::function<bool()> &condition, int timeout_ms) {
  auto start = Clock::now();
  while (elapsed_ms(start) < timeout_ms) {
    if (condition()) return true;
    sleep_ms(10);
  }
  return false;
}

// ---------------------------------------------------------------------------

Xvfb::Xvfb(std::vector<std::string> extra, std::string screen, int dpi) {
  // -displayfd lets Xvfb choose a free display number and write it, ended by a newline, into this
  // pipe.
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive a crashed test
    close(fds[0]);
    // Xvfb's own messages go to /dev/null, away from the test's output.
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    // -noreset: a server resets when its last client leaves, and a test
    // that starts the game again at that moment would find no display.
    std::vector<std::string> words = {
        "Xvfb",    "-displayfd", std::to_string(fds[1]), "-screen",   "0",
        screen,    "-dpi",       std::to_string(dpi),    "-nolisten", "tcp",
        "-noreset"};
    // Extra arguments come after the defaults above.
    for (auto &e : extra) words.push_back(e);
    auto argv = c_argv(words);
    execvp("Xvfb", argv.data());
    // Reached only if execvp failed; the pipe then closes with no number and the parent throws.
    _exit(127);
  }
  // The parent's copy of the write end must go, or read would never see the end of the pipe if
  // Xvfb died before writing.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  // A written "99" becomes the display name ":99".
  display_ = ":" + number;
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    // Reaped after SIGTERM, so the server is gone before the next test starts its own.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

DelayProxy::DelayProxy(const std::string &display, int delay_ms) {
  // Kept out of every other child, whose copy would hold the proxy open.
  int in[2], out[2];
  // in carries commands to the proxy's standard input, out its answers back.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // dup2 clears FD_CLOEXEC on the copies, so the proxy keeps descriptors 0 and 1 across execv
    // while the originals close.
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    std::vector<std::string> words = {PEBBIX_DELAY_PROXY, display, std::to_string(delay_ms),
                                      "--control"};
    auto argv = c_argv(words);
    // PEBBIX_DELAY_PROXY is a path, so execv is used with no search.
    execv(PEBBIX_DELAY_PROXY, argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  control_ = in[1];
  // Answers come in lines, hence a stdio stream for fgets.
  answers_ = fdopen(out[0], "r");
  char line[64];
  // The proxy's first line is the display it offers, starting with ':'; an end of file from a
  // proxy that died, or any other first line, throws.
  if (!answers_ || !std::fgets(line, sizeof line, answers_) || line[0] != ':')
    throw std::runtime_error("x_delay_proxy did not start");
  display_ = line;
  // Drops the trailing newline: ":12\n" becomes ":12".
  display_.erase(display_.find_last_not_of('\n') + 1);
}

DelayProxy::~DelayProxy() {
  if (control_ >= 0) close(control_);  // its end of input ends it
  if (answers_) std::fclose(answers_);
  // The wait comes last: the proxy exits only after it has seen control_ closed.
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

// For ms 250: writes "250\n" and expects back exactly "delay 250\n"; a short write, an end of file
// or any other answer throws.
void DelayProxy::set_delay(int ms) {
  const std::string line = std::to_string(ms) + "\n";
  char answer[64];
  if (write(control_, line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
      !std::fgets(answer, sizeof answer, answers_) ||
      std::string(answer) != "delay " + std::to_string(ms) + "\n")
    throw std::runtime_error("x_delay_proxy did not take the delay");
}

// ---------------------------------------------------------------------------

TempDir::TempDir() {
  char tmpl[] = "/tmp/pebbix-test-XXXXXX";
  // mkdtemp fills in the XXXXXX of tmpl itself and creates the directory for this user alone.
  char *p = mkdtemp(tmpl);
  if (!p) throw std::runtime_error("mkdtemp");
  path_ = p;
}

// Errors go into ec, so that the destructor never throws.
TempDir::~TempDir() {
  std::error_code ec;
  // A test may have left a directory without write permission.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

// A missing or unreadable file gives an empty string.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string &path, const std::string &bytes) {
  // Truncates any existing file; a failure to open or write is not reported.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

mode_t file_type(const std::string &path) {
  struct stat st {};
  // lstat reports a symbolic link itself, S_IFLNK, and not what it points at; 0 when nothing is at
  // path.
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

int file_mode(const std::string &path) {
  struct stat st {};
  // stat follows links; the value keeps the setuid, setgid and sticky bits besides the
  // permissions, and -1 means no file.
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::vector<std::string> dir_entries(const std::string &dir) {
  std::vector<std::string> names;
  // Throws if dir does not exist; "." and ".." are never listed, and the names are sorted so that
  // tests can compare whole lists.
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int plant_fifo(const std::string &path) {
  if (mkfifo(path.c_str(), 0600) != 0) return -1;
  // O_NONBLOCK lets this open return at once with no writer; with this reader open, a writer's
  // open neither blocks nor fails.
  return open(path.c_str(), O_RDONLY | O_NONBLOCK);
}

void expect_fifo_left_empty(const std::string &path, int reader) {
  EXPECT_EQ(file_type(path), S_IFIFO);
  char byte;
  // read gives 0 when nothing was written and no writer is left, -1 (EAGAIN) when a writer is
  // still open with nothing written; either passes.
  EXPECT_LE(read(reader, &byte, 1), 0) << "the game wrote into the FIFO";
  close(reader);
}

// ---------------------------------------------------------------------------

namespace {
// Made on the first start_in_process with that call's screen and dpi; every later call reuses it
// whatever it asks for.
Xvfb *private_server = nullptr;  // lives until the process ends
}

// Empty until the first start_in_process.
std::string in_process_display() { return private_server ? private_server->display_name() : ""; }

Widget start_in_process(std::vector<std::string> args, std::string screen, int dpi) {
  if (!private_server) private_server = new Xvfb({}, screen, dpi);
  return start_in_process_on(private_server->display_name(), std::move(args));
}

Widget start_in_process_on(const std::string &display, std::vector<std::string> args) {
  // The game's connection goes to display through DISPLAY.
  setenv("DISPLAY", display.c_str(), 1);
  // The toolkit keeps argv: give it storage that lives as long as the process.
  static std::vector<std::string> words;
  static std::vector<char *> argv;
  words = {"pebbix"};
  for (auto &a : args) words.push_back(a);
  argv = c_argv(words);
  int argc = static_cast<int>(words.size());
  Widget shell = pebbix_start(&argc, argv.data());
  // XSync and process_pending let the shell's first requests and the events they cause be handled
  // before the caller looks.
  XSync(XtDisplay(shell), False);
  process_pending();
  return shell;
}

Widget start_quiet_game(std::vector<std::string> args) {
  start_in_process(std::move(args));
  // With the tick cancelled, nothing in the game changes unless the test makes it.
  pet_tick_cancel();
  load_artwork(the_pet.drawing_area, the_pet.splash);
  process_pending();
  return the_pet.drawing_area;
}

void process_pending() {
  Display *d = XtDisplay(the_pet.drawing_area);
  // XSync first, so every event the server owes has arrived; then only X events and inputs are
  // handled, never timers, so no tick runs here.
  XSync(d, False);
  while (XtAppPending(the_pet.app) & (XtIMXEvent | XtIMAlternateInput))
    XtAppProcessEvent(the_pet.app, XtIMXEvent | XtIMAlternateInput);
}

bool run_until(const std::function<bool()> &done, int limit_ms) {
  auto start = Clock::now();
  // A condition that already holds returns at once, with nothing processed.
  bool held = done();
  while (!held && elapsed_ms(start) < limit_ms) {
    XtInputMask mask = XtAppPending(the_pet.app);
    // Timers are included in the mask, so ticks run here, unlike in process_pending; with nothing
    // pending the loop sleeps 1 ms.
    if (mask)
      XtAppProcessEvent(the_pet.app, mask);
    else
      sleep_ms(1);
    held = done();
  }
  // Whatever the game drew has reached the server before the caller reads pixels.
  XSync(XtDisplay(the_pet.drawing_area), False);
  return held;
}

void run_for(int ms) {
  // The condition never holds, so the loop runs for the whole ms.
  run_until([] { return false; }, ms);
}

Window game_window() { return XtWindow(the_pet.drawing_area); }

unsigned long pixel_at(Display *d, Window w, int x, int y) {
  XImage *image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return ~0UL;
  unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return p;
}

std::vector<unsigned long> read_pixels(Drawable drawable, int x, int y, int w, int h) {
  Display *d = XtDisplay(the_pet.drawing_area);
  // Flushes the game's drawing so that the image shows it.
  XSync(d, False);
  XImage *image = XGetImage(d, drawable, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  std::vector<unsigned long> pixels;
  if (!image) return pixels;
  // Row by row: the pixel at (col, row) lands at index row * w + col; an empty vector means
  // XGetImage gave no image.
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) pixels.push_back(XGetPixel(image, col, row));
  XDestroyImage(image);
  return pixels;
}

Size window_part(int x, int y, int w, int h) {
  XWindowAttributes a;
  XGetWindowAttributes(XtDisplay(the_pet.drawing_area), game_window(), &a);
  // Clips the part to the window: in a 200-wide window, x 150 with w 100 gives width 50.
  return {std::min(w, a.width - x), std::min(h, a.height - y)};
}

void xtest_click(int x, int y, unsigned button) {
  fake_click(XtDisplay(the_pet.drawing_area), game_window(), x, y, button);
  // The game handles the button events the click produced before this returns.
  process_pending();
}

unsigned long background_pixel() {
  Pixel bg = 0;
  // The pixel of the drawing area's background resource.
  XtVaGetValues(the_pet.drawing_area, XtNbackground, &bg, nullptr);
  return bg;
}

unsigned long rgb_pixel(Display *d, int r, int g, int b) {
  XColor c{};
  c.red = static_cast<unsigned short>(r * 257);
  c.green = static_cast<unsigned short>(g * 257);
  c.blue = static_cast<unsigned short>(b * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c);
  return c.pixel;
}

// ---------------------------------------------------------------------------

void RandCounter::begin(unsigned seed, int length) {
  // Records the seed's first length values, then seeds again so that the game's draws replay them
  // from the start.
  std::srand(seed);
  sequence_.resize(static_cast<std::size_t>(length));
  for (int &v : sequence_) v = std::rand();
  std::srand(seed);
  position_ = 0;
}

int RandCounter::consumed() {
  // Draws one value itself and looks for it ahead of position_: with position_ 3 and a match at 5,
  // this returns 2 and sets position_ to 6.
  int next = std::rand();
  for (std::size_t i = position_; i < sequence_.size(); ++i) {
    if (sequence_[i] == next) {
      int n = static_cast<int>(i - position_);
      position_ = i + 1;
      return n;
    }
  }
  ADD_FAILURE() << "rand() left the recorded sequence";
  return -1;
}

// ---------------------------------------------------------------------------

namespace {
// The one recorder that copy_observer feeds: the latest constructed takes over, and destroying any
// recorder unhooks recording.
CopyRecorder *active_recorder = nullptr;
void record_copy(const WindowCopy &copy) {
  // Appends each WindowCopy reported while a recorder is set.
  if (active_recorder) active_recorder->copies.push_back(copy);
}
}  // namespace

CopyRecorder::CopyRecorder() {
  active_recorder = this;
  copy_observer = record_copy;
}

CopyRecorder::~CopyRecorder() {
  active_recorder = nullptr;
  copy_observer = nullptr;
}

// ---------------------------------------------------------------------------

ChildRun run_captured(const std::function<void()> &body, ChildOptions options) {
  // dir lives until the return statement has read both files.
  TempDir dir;
  const std::string out_path = dir.file("out"), err_path = dir.file("err");
  // Flushed before fork, so text still buffered in the test is not written a second time by the
  // child.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    // If open already returned fd, as when that descriptor was free, dup2 does nothing and the
    // close is skipped.
    auto redirect = [](const std::string &path, int flags, int fd) {
      int opened = open(path.c_str(), flags, 0600);
      dup2(opened, fd);
      if (opened != fd) close(opened);
    };
    redirect("/dev/null", O_RDONLY, 0);
    redirect(out_path, O_WRONLY | O_CREAT | O_TRUNC, 1);
    // Without capture_err, the child's standard error stays the test's own.
    if (options.capture_err) redirect(err_path, O_WRONLY | O_CREAT | O_TRUNC, 2);
    body();
    std::fflush(stdout);
    // 99 is the status of a body that returned instead of exiting; _exit skips the atexit handlers
    // and static destructors the child shares with the test.
    _exit(99);
  }
  int status = 0;
  bool ended = false;
  // A timeout of zero or less waits for as long as the child runs.
  if (options.timeout_ms <= 0) {
    ended = waitpid(pid, &status, 0) == pid;
  } else {
    auto start = Clock::now();
    // Polled every 10 ms; a child still running at the deadline is killed with SIGKILL, reaped,
    // and reported as -1.
    while (!ended && elapsed_ms(start) < options.timeout_ms) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) sleep_ms(10);
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  // -1 also stands for a child ended by a signal.
  return {ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out_path),
          options.capture_err ? read_file(err_path) : std::string()};
}

// ---------------------------------------------------------------------------

GameProcess::GameProcess(Options options) {
  // No home given: a fresh TempDir, owned here and removed with this object; a given empty home
  // instead runs the game with HOME unset.
  if (!options.home) {
    own_home_.emplace();
    home_ = own_home_->path();
  } else {
    home_ = *options.home;
  }
  // The working directory defaults to home, then to /tmp when home is empty.
  std::string working_dir = options.working_dir.empty() ? home_ : options.working_dir;
  if (working_dir.empty()) working_dir = "/tmp";

  // The test watches the game through the observer display, by default the game's own display.
  const std::string observer =
      options.observer_display.empty() ? options.display : options.observer_display;
  if (options.gated) {
    // Opened first: a connection made while the server is grabbed waits too.
    display_ = XOpenDisplay(observer.c_str());
    if (display_) {
      // While the server is grabbed it serves only this connection, so the game stalls in its
      // first requests until open_gate; gated_ is set only if the connection opened.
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
    // Standard input reads /dev/null; devnull is closed unless it landed on 0, 1 or 2.
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    if (devnull > 2) close(devnull);
    close(out[1]);
    close(err[1]);
    // Closed after the redirection, so the game starts with no descriptor 1 or 2 at all.
    if (options.close_stdout) close(1);
    if (options.close_stderr) close(2);
    if (options.home && options.home->empty())
      unsetenv("HOME");
    else
      setenv("HOME", home_.c_str(), 1);
    setenv("DISPLAY", options.display.c_str(), 1);
    // Applied last, so options.env can override HOME and DISPLAY.
    for (auto &[k, v] : options.env) setenv(k.c_str(), v.c_str(), 1);
    // In a sanitizer build: LeakSanitizer's exit-time check aborts under
    // libfaketime (its waits get faked timeouts), so such runs go without it.
    if (const char *asan = getenv("ASAN_OPTIONS"); asan && !options.faketime.empty())
      setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
    // 126 tells a failed chdir apart from the 127 of a failed exec.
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
    // The binary follows whatever wrapper words came before it.
    words.push_back(PEBBIX_BINARY);
    for (auto &a : options.args) words.push_back(a);
    auto argv = c_argv(words);
    // argv0 is used only when no wrapper runs: execv names the binary by its path while argv[0]
    // shows argv0.
    if (!options.argv0.empty() && words.front() == PEBBIX_BINARY) {
      words[0] = options.argv0;
      argv = c_argv(words);
      execv(PEBBIX_BINARY, argv.data());
    }
    // execvp searches PATH, needed for faketime and setpriv; PEBBIX_BINARY runs as the path it is.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  out_fd_ = out[0];
  err_fd_ = err[0];
  // Non-blocking, so drain stops when a pipe is empty instead of waiting for more output.
  fcntl(out_fd_, F_SETFL, O_NONBLOCK);
  fcntl(err_fd_, F_SETFL, O_NONBLOCK);
  // Ungated, the observer connects after the fork, while the game may already be starting.
  if (!options.gated) display_ = XOpenDisplay(observer.c_str());
}

GameProcess::~GameProcess() {
  // Once reaped, running() is false and nothing is killed.
  if (running()) {
    // The game first: faketime then removes its semaphore as it ends, which
    // a faketime killed outright leaves behind.
    if (pid_t game = game_pid(); game > 0 && game != pid_) {
      kill(game, SIGKILL);
      // Killing the game lets faketime, pid_, end by itself; wait_exit reaps it.
      wait_exit(5000);
    }
    if (running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (display_) XCloseDisplay(display_);
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

pid_t GameProcess::game_pid() const {
  const std::string proc = "/proc/" + std::to_string(pid_);
  // When pid_ is gone the name is empty and pid_ itself is returned.
  std::ifstream comm(proc + "/comm");
  std::string name;
  std::getline(comm, name);
  if (name != "faketime") return pid_;
  // Under faketime the game is its first listed child; -1 while faketime has none.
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
  // Only once the child has exec'd does its command name read "pebbix".
  return pid > 0 && name == "pebbix";
}
}  // namespace

pid_t GameProcess::wait_for_game(int timeout_ms) {
  // -1 when no process runs the game's binary by timeout_ms.
  wait_until([&] { return runs_game(game_pid()); }, timeout_ms);
  const pid_t game = game_pid();
  return runs_game(game) ? game : -1;
}

void GameProcess::open_gate() {
  if (!gated_) return;
  // Releases the grab, and with it the game's requests that waited on it.
  XUngrabServer(display_);
  XSync(display_, False);
  gated_ = false;
}

namespace {
// Viewable means mapped with every ancestor mapped; the class hint is then compared, and the two
// strings Xlib allocated for it are freed whether or not it matched.
bool is_viewable_of_class(Display *d, Window w, const char *res_class) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable) return false;
  XClassHint hint{};
  if (!XGetClassHint(d, w, &hint)) return false;
  bool match = hint.res_class && std::strcmp(hint.res_class, res_class) == 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}
}  // namespace

Window viewable_top_level(Display *d, const char *res_class) {
  Window root_return, parent, *children = nullptr, found = 0;
  unsigned n = 0;
  // Only the root's direct children are looked at, from the bottom of the stacking order up, so
  // the lowest matching window is the one returned.
  XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &n);
  for (unsigned i = 0; i < n && !found; ++i)
    if (is_viewable_of_class(d, children[i], res_class)) found = children[i];
  if (children) XFree(children);
  return found;
}

Window GameProcess::find_window() {
  // Once found, window_ is returned without asking the server again.
  if (window_ || !display_) return window_;
  if (!shell_) shell_ = viewable_top_level(display_, "pebbix");
  if (shell_) {
    Window root_return, parent, *inner = nullptr;
    unsigned m = 0;
    XQueryTree(display_, shell_, &root_return, &parent, &inner, &m);
    // The game's window is taken as the first viewable child of its shell.
    for (unsigned i = 0; i < m && !window_; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(display_, inner[i], &a) && a.map_state == IsViewable)
        window_ = inner[i];
    }
    if (inner) XFree(inner);
  }
  // Reads the pipes on each call, so that the game never blocks on full ones while the test polls.
  drain();
  return window_;
}

Window GameProcess::wait_for_window(int timeout_ms) {
  auto start = Clock::now();
  // Polls every 20 ms; 0 on timeout or when the observer never connected.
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
  // Needs window_ already found by find_window.
  XGetWindowAttributes(display_, window_, &a);
  auto start = Clock::now();
  while (elapsed_ms(start) < timeout_ms) {
    // True as soon as any pixel of the window differs from the one read at (0, 0) at the start.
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
  // XTest key events go to the focus window, so the game's window takes the focus first.
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XTestFakeKeyEvent(display_, keycode, True, 0);
  XTestFakeKeyEvent(display_, keycode, False, 0);
  XSync(display_, False);
}

// Sends the close request a window manager would send: WM_PROTOCOLS carrying WM_DELETE_WINDOW, to
// shell_, which find_window must have set.
void GameProcess::close_window() {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = shell_;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask, the event goes to the client that created shell_, that is the game.
  XSendEvent(display_, shell_, False, NoEventMask, &event);
  XSync(display_, False);
}

XImage *GameProcess::grab(int x, int y, unsigned w, unsigned h) {
  // A zero w or h takes the window's full width and height, starting at (x, y); the caller frees
  // the image with XDestroyImage.
  if (w == 0 || h == 0) {
    XWindowAttributes a;
    XGetWindowAttributes(display_, window_, &a);
    w = static_cast<unsigned>(a.width);
    h = static_cast<unsigned>(a.height);
  }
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
  for (auto [fd, text] : {std::pair{out_fd_, &out_}, std::pair{err_fd_, &err_}}) {
    ssize_t n;
    // Reads until read gives 0 at an end of file or -1 on an empty pipe; all text is kept, out_
    // and err_ only grow.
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
    // out() drains first, so text is looked for in everything captured so far.
    if (out().find(text) != std::string::npos) return true;
    sleep_ms(10);
  }
  return false;
}

bool GameProcess::running() {
  // -2 marks a process not yet reaped; after reaping, status_ holds its exit status or -1 for a
  // signal, and the process counts as ended from then on.
  if (status_ != -2 || pid_ <= 0) return false;
  int status;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == 0) return true;
  status_ = (r == pid_ && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  // Output written just before the end is collected here.
  drain();
  return false;
}

int GameProcess::wait_exit(int timeout_ms) {
  auto start = Clock::now();
  while (running() && elapsed_ms(start) < timeout_ms) sleep_ms(10);
  // -1 while the process still runs after timeout_ms.
  if (running()) return -1;
  drain();
  return status_;
}

// ---------------------------------------------------------------------------

namespace {

std::string failed(const char *call) { return std::string(call) + ": " + std::strerror(errno); }

bool is_write(unsigned long long nr) {
  // The calls through which the game can send bytes to a socket.
  return nr == SYS_write || nr == SYS_writev || nr == SYS_sendmsg || nr == SYS_sendto;
}

// The game's only socket is its X connection; its other writes (standard
// output, the save file) go elsewhere.
bool is_socket(pid_t pid, unsigned long long fd) {
  char path[64], target[64];
  std::snprintf(path, sizeof path, "/proc/%d/fd/%llu", static_cast<int>(pid), fd);
  // readlink does not add a terminating zero, hence the length n; a socket's link reads
  // "socket:[inode]".
  const ssize_t n = readlink(path, target, sizeof target);
  return n > 0 && std::string_view(target, static_cast<std::size_t>(n)).starts_with("socket:");
}

// A wait of the toolkit's: one with a timeout, zero included. The X library
// waits for the server (to write, or for a reply) with none.
bool is_toolkit_wait(const __ptrace_syscall_info &call) {
  const auto &e = call.entry;
#ifdef SYS_poll
  // poll's timeout is an int: negative means no timeout (Xlib's wait), zero or more a toolkit
  // wait; ppoll's is a pointer, null for none.
  if (e.nr == SYS_poll) return static_cast<int>(e.args[2]) >= 0;
#endif
  return e.nr == SYS_ppoll && e.args[2] != 0;
}

// Waits for the next stop or end of traced process pid until `deadline`:
// 0 with *status set, ETIMEDOUT, or the errno of waitpid. The caller keeps
// SIGCHLD blocked, so that the signal that a stop sends waits for
// sigtimedwait; a signal that interrupts a call only makes it again.
int wait_for_stop(pid_t pid, int *status, Clock::time_point deadline) {
  sigset_t child;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  for (;;) {
    // WNOHANG is tried first, so a stop already waiting is taken at once; 0 means nothing yet, and
    // the loop sleeps on SIGCHLD.
    const pid_t r = waitpid(pid, status, __WALL | WNOHANG);
    if (r == pid) return 0;
    if (r == -1 && errno != EINTR) return errno;
    if (r == -1) continue;
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return ETIMEDOUT;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    // With 1.5 s left: {1, 500000000}.
    const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // EAGAIN means the time ran out; the next pass then finds no time left and returns ETIMEDOUT.
    if (sigtimedwait(&child, nullptr, &wait) == -1 && errno != EAGAIN && errno != EINTR)
      return errno;
  }
}

std::string ended(int status) {
  if (WIFEXITED(status))
    return "the game exited with status " + std::to_string(WEXITSTATUS(status));
  return std::string("the game was ended by signal ") + strsignal(WTERMSIG(status));
}

long ptrace_again(__ptrace_request request, pid_t pid, unsigned long addr, unsigned long data) {
  long r;
  // Retries only on EINTR; any other failure goes back to the caller with errno set.
  do r = ptrace(request, pid, addr, data);
  while (r == -1 && errno == EINTR);
  return r;
}

// Holds SIGCHLD back for wait_for_stop while it lives.
struct ChildSignalHeld {
  sigset_t before;
  ChildSignalHeld() {
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    // The earlier mask is kept, so that the destructor restores exactly it and nested holds work.
    pthread_sigmask(SIG_BLOCK, &child, &before);
  }
  ~ChildSignalHeld() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
};

// Limit for the stop after each PTRACE_INTERRUPT, when attaching and when letting go.
constexpr int attach_limit_ms = 20000;

Clock::time_point in_ms(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

}  // namespace

TickStepper::TickStepper(pid_t game) {
  if (game <= 0) {
    lost_ = "there is no game process to trace";
    return;
  }
  // PTRACE_SEIZE leaves the game running; PTRACE_O_TRACESYSGOOD marks syscall stops as SIGTRAP |
  // 0x80, apart from real SIGTRAPs.
  if (ptrace(PTRACE_SEIZE, game, 0, PTRACE_O_TRACESYSGOOD) != 0) {
    lost_ = failed("ptrace(PTRACE_SEIZE)");
    return;
  }
  pid_ = game;
  // Needed for pidfd_getfd in next_tick; a failure leaves -1 and shows up there.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, game, 0));
  ChildSignalHeld held;
  int status = 0;
  // The interrupt stops the game, which stays held from here until next_tick lets it go.
  if (ptrace_again(PTRACE_INTERRUPT, game, 0, 0) != 0) {
    lose(failed("ptrace(PTRACE_INTERRUPT)"));
  } else if (int error = wait_for_stop(game, &status, in_ms(attach_limit_ms)); error != 0) {
    lose(std::string("waitpid, for the game to stop: ") + std::strerror(error));
  } else if (!WIFSTOPPED(status)) {
    lose(ended(status));
  } else {
    held_ = true;
  }
}

TickStepper::~TickStepper() {
  if (pid_ > 0 && !held_) {
    // Lost while it ran: held again first, since only a stopped tracee can
    // be let go.
    ChildSignalHeld held;
    int status = 0;
    if (ptrace_again(PTRACE_INTERRUPT, pid_, 0, 0) == 0 &&
        wait_for_stop(pid_, &status, in_ms(attach_limit_ms)) == 0)
      held_ = WIFSTOPPED(status);
  }
  // Detaching needs a stopped tracee; one that could not be stopped again is left traced.
  if (pid_ > 0 && held_) ptrace_again(PTRACE_DETACH, pid_, 0, 0);
  if (connection_ >= 0) close(connection_);
  if (pidfd_ >= 0) close(pidfd_);
}

bool TickStepper::lose(std::string why) {
  if (lost_.empty()) lost_ = std::move(why);
  return false;
}

bool TickStepper::next_tick(int limit_ms) {
  if (!attached()) return lose("the stepper never held the game");
  ChildSignalHeld held;
  // One deadline covers every stop of this tick.
  const auto deadline = in_ms(limit_ms);
  bool wrote = false;
  int pass_signal = 0;
  for (;;) {
    // pass_signal delivers the signal of the previous stop to the game, or none.
    if (ptrace_again(PTRACE_SYSCALL, pid_, 0, static_cast<unsigned long>(pass_signal)) != 0)
      return lose(failed("ptrace(PTRACE_SYSCALL)"));
    // held_ is false while the game runs, so that the destructor knows it must stop it first.
    held_ = false;
    pass_signal = 0;
    int status = 0;
    if (int error = wait_for_stop(pid_, &status, deadline); error == ETIMEDOUT) {
      return lose("the game ended no tick within " + std::to_string(limit_ms / 1000) + " s" +
                  (wrote ? ", though it drew" : ", nor drew"));
    } else if (error != 0) {
      return lose(std::string("waitpid: ") + std::strerror(error));
    }
    if (!WIFSTOPPED(status)) {
      pid_ = -1;  // gone: nothing to let go
      return lose(ended(status));
    }
    held_ = true;
    const int signal = WSTOPSIG(status);
    if (signal != (SIGTRAP | 0x80)) {
      // A signal for the game goes on to it; a stop of the tracer's own not.
      if (status >> 16 != PTRACE_EVENT_STOP) pass_signal = signal;
      continue;
    }
    __ptrace_syscall_info call{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof call, &call) <= 0)
      return lose(failed("ptrace(PTRACE_GET_SYSCALL_INFO)"));
    // Each syscall stops twice, at entry and exit; only entries are looked at.
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    if (is_write(call.entry.nr) && is_socket(pid_, call.entry.args[0])) {
      wrote = true;
      // A socket number not seen before, as on the first write, gets a fresh duplicate; the
      // previous one is closed.
      if (call.entry.args[0] != game_fd_) {
        if (connection_ >= 0) close(connection_);
        connection_ = static_cast<int>(
            syscall(SYS_pidfd_getfd, pidfd_, static_cast<int>(call.entry.args[0]), 0));
        if (connection_ < 0) return lose(failed("pidfd_getfd, for the game's X connection"));
        game_fd_ = call.entry.args[0];
      }
    } else if (wrote && is_toolkit_wait(call)) {
      // Returns at the entry of the wait, so the game stays stopped before it sleeps.
      return true;
    }
  }
}

namespace {

// Whether process pid sleeps in a wait with a timeout other than zero, as
// the X server does only when no client has a request waiting in its
// buffer; else what it does, in *doing.
bool sleeps_idle(pid_t pid, std::string *doing) {
  // The line holds the call's number, then its arguments in hex, or just "running" outside a call.
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string line;
  std::getline(file, line);
  *doing = line.empty() ? "nothing to be read" : line;
  std::istringstream words(line);
  long nr = -1;
  if (!(words >> nr)) return false;  // "running"
  std::array<unsigned long long, 6> args{};
  for (auto &a : args) words >> std::hex >> a;
  // The timeout is epoll_wait's fourth argument and poll's third; any value but zero, an endless
  // -1 included, counts as sleeping.
  if (nr == SYS_epoll_wait || nr == SYS_epoll_pwait) return static_cast<int>(args[3]) != 0;
#ifdef SYS_poll
  if (nr == SYS_poll) return static_cast<int>(args[2]) != 0;
#endif
  return false;
}

}  // namespace

std::string wait_until_served(pid_t server, int connection, int limit_ms) {
  if (connection < 0) return "the game's X connection is not known";
  auto start = Clock::now();
  std::string doing;
  for (;;) {
    // Bytes the server has not read yet: a held game sends no more, so once
    // none are left, the server's next sleep comes after all of them.
    int unread = 0;
    // The duplicate is the game's own socket, so this counts the game's bytes the server has not
    // yet read.
    if (ioctl(connection, SIOCOUTQ, &unread) != 0)
      return failed("ioctl(SIOCOUTQ) on the game's X connection");
    // Both must hold in the same pass: no bytes left unread and the server asleep.
    if (unread == 0 && sleeps_idle(server, &doing)) return {};
    if (unread != 0) doing = std::to_string(unread) + " bytes of the game's still unread";
    // The limit is checked after the test, so at least one check is made.
    if (elapsed_ms(start) > limit_ms)
      return "the server had not carried out the game's requests after " +
             std::to_string(limit_ms / 1000) + " s: " + doing;
    // Polls every 200 µs.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace pbx_test
