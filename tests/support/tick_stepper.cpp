// Test support: a running game held by ptrace at the end of each tick, and
// the wait for the server to have drawn what it sent.
#include "tick_stepper.h"

#include <linux/sockios.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "waiting.h"

namespace pbx_test {

namespace {

using Clock = std::chrono::steady_clock;

std::string failed(const char *call) { return std::string(call) + ": " + std::strerror(errno); }

bool is_write(unsigned long long nr) {
  return nr == SYS_write || nr == SYS_writev || nr == SYS_sendmsg || nr == SYS_sendto;
}

// The game's only socket is its X connection; its other writes (standard
// output, the save file) go elsewhere.
bool is_socket(pid_t pid, unsigned long long fd) {
  char path[64], target[64];
  std::snprintf(path, sizeof path, "/proc/%d/fd/%llu", static_cast<int>(pid), fd);
  const ssize_t n = readlink(path, target, sizeof target);
  return n > 0 && std::string_view(target, static_cast<std::size_t>(n)).starts_with("socket:");
}

// A wait of the toolkit's: one with a timeout, zero included. The X library
// waits for the server (to write, or for a reply) with none.
bool is_toolkit_wait(const __ptrace_syscall_info &call) {
  const auto &e = call.entry;
#ifdef SYS_poll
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
    const pid_t r = waitpid(pid, status, __WALL | WNOHANG);
    if (r == pid) return 0;
    if (r == -1 && errno != EINTR) return errno;
    if (r == -1) continue;
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return ETIMEDOUT;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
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
    pthread_sigmask(SIG_BLOCK, &child, &before);
  }
  ~ChildSignalHeld() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
};

constexpr int attach_limit_ms = 20000;

Clock::time_point in_ms(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

}  // namespace

TickStepper::TickStepper(pid_t game) {
  if (game <= 0) {
    lost_ = "there is no game process to trace";
    return;
  }
  if (ptrace(PTRACE_SEIZE, game, 0, PTRACE_O_TRACESYSGOOD) != 0) {
    lost_ = failed("ptrace(PTRACE_SEIZE)");
    return;
  }
  pid_ = game;
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, game, 0));
  ChildSignalHeld held;
  int status = 0;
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
  const auto deadline = in_ms(limit_ms);
  bool wrote = false;
  int pass_signal = 0;
  for (;;) {
    if (ptrace_again(PTRACE_SYSCALL, pid_, 0, static_cast<unsigned long>(pass_signal)) != 0)
      return lose(failed("ptrace(PTRACE_SYSCALL)"));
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
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    if (is_write(call.entry.nr) && is_socket(pid_, call.entry.args[0])) {
      wrote = true;
      if (call.entry.args[0] != game_fd_) {
        if (connection_ >= 0) close(connection_);
        connection_ = static_cast<int>(
            syscall(SYS_pidfd_getfd, pidfd_, static_cast<int>(call.entry.args[0]), 0));
        if (connection_ < 0) return lose(failed("pidfd_getfd, for the game's X connection"));
        game_fd_ = call.entry.args[0];
      }
    } else if (wrote && is_toolkit_wait(call)) {
      return true;
    }
  }
}

namespace {

// Whether process pid sleeps in a wait with a timeout other than zero, as
// the X server does only when no client has a request waiting in its
// buffer; else what it does, in *doing.
bool sleeps_idle(pid_t pid, std::string *doing) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string line;
  std::getline(file, line);
  *doing = line.empty() ? "nothing to be read" : line;
  std::istringstream words(line);
  long nr = -1;
  if (!(words >> nr)) return false;  // "running"
  std::array<unsigned long long, 6> args{};
  for (auto &a : args) words >> std::hex >> a;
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
    if (ioctl(connection, SIOCOUTQ, &unread) != 0)
      return failed("ioctl(SIOCOUTQ) on the game's X connection");
    if (unread == 0 && sleeps_idle(server, &doing)) return {};
    if (unread != 0) doing = std::to_string(unread) + " bytes of the game's still unread";
    if (elapsed_ms(start) > limit_ms)
      return "the server had not carried out the game's requests after " +
             std::to_string(limit_ms / 1000) + " s: " + doing;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace pbx_test
