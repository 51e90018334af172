// Test support: waiting, for a time or for a condition that another process
// brings about.
#include "waiting.h"

#include <chrono>
#include <thread>

namespace pbx_test {

int elapsed_ms(std::chrono::steady_clock::time_point since) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - since)
                              .count());
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool wait_until(const std::function<bool()> &condition, int timeout_ms) {
  auto start = std::chrono::steady_clock::now();
  while (elapsed_ms(start) < timeout_ms) {
    if (condition()) return true;
    sleep_ms(10);
  }
  return false;
}

}  // namespace pbx_test
