// Test support: counting the game's draws of rand().
#include "rand_counter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pbx_test {

// Records the seed's first length values, then seeds again so that the game's draws replay them
// from the start.
void RandCounter::begin(unsigned seed, int length) {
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

}  // namespace pbx_test
