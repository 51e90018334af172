// Test support: a running game held by ptrace at the end of each tick, and
// the wait for the server to have drawn what it sent.
#pragma once

#include <sys/types.h>

#include <string>

namespace pbx_test {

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

}  // namespace pbx_test
