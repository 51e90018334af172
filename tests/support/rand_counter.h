// Test support: counting the game's draws of rand().
#pragma once

#include <cstddef>
#include <vector>

namespace pbx_test {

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

}  // namespace pbx_test
