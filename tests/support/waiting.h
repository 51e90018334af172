// Test support: waiting, for a time or for a condition that another process
// brings about.
#pragma once

#include <chrono>
#include <functional>

namespace pbx_test {

// Milliseconds on the steady clock since `since`.
int elapsed_ms(std::chrono::steady_clock::time_point since);
// Sleeps for ms milliseconds.
void sleep_ms(int ms);
// Polls `condition` every 10 ms for at most `timeout_ms`, as a test watching
// another process does; whether it came to hold.
bool wait_until(const std::function<bool()> &condition, int timeout_ms = 10000);

}  // namespace pbx_test
