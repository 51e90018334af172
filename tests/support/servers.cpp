// Test support: X servers of the tests' own, a private Xvfb and a remote
// display through the delay proxy.
#include "servers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "child_run.h"

namespace pbx_test {

Xvfb::Xvfb(std::vector<std::string> extra, std::string screen, int dpi) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive a crashed test
    close(fds[0]);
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
    for (auto &e : extra) words.push_back(e);
    auto argv = c_argv(words);
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + number;
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

DelayProxy::DelayProxy(const std::string &display, int delay_ms) {
  // Kept out of every other child, whose copy would hold the proxy open.
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    std::vector<std::string> words = {PEBBIX_DELAY_PROXY, display, std::to_string(delay_ms),
                                      "--control"};
    auto argv = c_argv(words);
    execv(PEBBIX_DELAY_PROXY, argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  control_ = in[1];
  answers_ = fdopen(out[0], "r");
  char line[64];
  if (!answers_ || !std::fgets(line, sizeof line, answers_) || line[0] != ':')
    throw std::runtime_error("x_delay_proxy did not start");
  display_ = line;
  display_.erase(display_.find_last_not_of('\n') + 1);
}

DelayProxy::~DelayProxy() {
  if (control_ >= 0) close(control_);  // its end of input ends it
  if (answers_) std::fclose(answers_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

void DelayProxy::set_delay(int ms) {
  const std::string line = std::to_string(ms) + "\n";
  char answer[64];
  if (write(control_, line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
      !std::fgets(answer, sizeof answer, answers_) ||
      std::string(answer) != "delay " + std::to_string(ms) + "\n")
    throw std::runtime_error("x_delay_proxy did not take the delay");
}

}  // namespace pbx_test
