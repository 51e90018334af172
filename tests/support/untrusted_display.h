// An X server that tells trusted clients from untrusted ones, as a display
// reached over `ssh -X` without trust does.
#pragma once

#include <optional>
#include <string>

#include "x_support.h"

namespace pbx_test {

// An Xvfb with the SECURITY extension that admits only clients showing a
// cookie. The test's own connections show the trusted one: the constructor
// points this process's XAUTHORITY at it. A client started with
// XAUTHORITY=untrusted_auth() shows a cookie generated through the
// extension as untrusted, as ssh does for ForwardX11Trusted no. The
// constructor fails the test unless that cookie was made and a connection
// made with it is really refused what trusted clients get.
class UntrustedXvfb {
 public:
  UntrustedXvfb();
  const std::string &display_name() const { return server_->display_name(); }
  std::string trusted_auth() const { return dir_.file("trusted"); }
  std::string untrusted_auth() const { return dir_.file("untrusted"); }

 private:
  TempDir dir_;
  std::optional<Xvfb> server_;
};

}  // namespace pbx_test
