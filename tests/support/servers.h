// Test support: X servers of the tests' own, a private Xvfb and a remote
// display through the delay proxy.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pbx_test {

// A private Xvfb, for tests that need their own screen (another depth or
// resolution, or a test that clicks and types without neighbours).
class Xvfb {
 public:
  // extra: further Xvfb arguments, e.g. {"-dpi", "100"}; the screen is given
  // by `screen` ("WxHxD").
  explicit Xvfb(std::vector<std::string> extra = {}, std::string screen = "1024x768x24",
                int dpi = 75);
  ~Xvfb();
  Xvfb(const Xvfb &) = delete;
  Xvfb &operator=(const Xvfb &) = delete;
  const std::string &display_name() const { return display_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A remote display on this machine: bench/x_delay_proxy in front of a real
// display, holding the bytes of each direction for a delay that the test may
// change as it goes. It ends when its client has gone, or with this object.
class DelayProxy {
 public:
  DelayProxy(const std::string &display, int delay_ms);
  ~DelayProxy();
  DelayProxy(const DelayProxy &) = delete;
  DelayProxy &operator=(const DelayProxy &) = delete;
  const std::string &display_name() const { return display_; }
  // From now on, bytes each way are held for ms; returns once that holds.
  void set_delay(int ms);

 private:
  pid_t pid_ = -1;
  int control_ = -1;         // the proxy's standard input
  FILE *answers_ = nullptr;  // its standard output
  std::string display_;
};

}  // namespace pbx_test
