// Test support: every copy the game makes to its window, as it makes it.
#pragma once

#include <vector>

#include "frame/frame_private.h"

namespace pbx_test {

// Every copy_to_window call while it lives.
class CopyRecorder {
 public:
  CopyRecorder();
  ~CopyRecorder();
  std::vector<WindowCopy> copies;
};

}  // namespace pbx_test
