// Test support: every copy the game makes to its window, as it makes it.
#include "copy_recorder.h"

namespace pbx_test {

namespace {
CopyRecorder *active_recorder = nullptr;
void record_copy(const WindowCopy &copy) {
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

}  // namespace pbx_test
