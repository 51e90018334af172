// Test support: a body run in a child process, its output caught, and the
// argument vectors handed to exec.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pbx_test {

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

// An argv for exec or main: the words' own buffers, then a null.
std::vector<char *> c_argv(std::vector<std::string> &words);

}  // namespace pbx_test
