// Test support: a body run in a child process, its output caught, and the
// argument vectors handed to exec.
#include "child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "files.h"
#include "waiting.h"

namespace pbx_test {

// Each pointer points into a word's own buffer, so `words` must outlive the result and no word may
// be reassigned meanwhile; the last entry is the null that exec and main expect.
std::vector<char *> c_argv(std::vector<std::string> &words) {
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

ChildRun run_captured(const std::function<void()> &body, ChildOptions options) {
  TempDir dir;
  const std::string out_path = dir.file("out"), err_path = dir.file("err");
  // Flushing before fork keeps text still buffered in this process from being written a second
  // time by the child.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    // When open already returned `fd` itself, closing it would undo the redirect, hence the check.
    auto redirect = [](const std::string &path, int flags, int fd) {
      int opened = open(path.c_str(), flags, 0600);
      dup2(opened, fd);
      if (opened != fd) close(opened);
    };
    redirect("/dev/null", O_RDONLY, 0);
    redirect(out_path, O_WRONLY | O_CREAT | O_TRUNC, 1);
    if (options.capture_err) redirect(err_path, O_WRONLY | O_CREAT | O_TRUNC, 2);
    body();
    std::fflush(stdout);
    // _exit skips the parent's atexit handlers and static destructors, and it flushes no stdio
    // buffers, which is why stdout is flushed just above.
    _exit(99);
  }
  int status = 0;
  bool ended = false;
  if (options.timeout_ms <= 0) {
    ended = waitpid(pid, &status, 0) == pid;
  } else {
    auto start = Clock::now();
    // Polls every 10 ms; a child still running at the limit is killed and then reaped, and `ended`
    // stays false so the status comes out -1.
    while (!ended && elapsed_ms(start) < options.timeout_ms) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) sleep_ms(10);
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  return {ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out_path),
          options.capture_err ? read_file(err_path) : std::string()};
}

}  // namespace pbx_test
