// Counts the requests that wait for the X server's answer: every one of them
// goes through Xlib's _XReply, which this definition wraps. Include it in one
// file of a benchmark program.
#pragma once

#include <X11/Xlibint.h>
#include <dlfcn.h>

// Xlibint.h defines min and max as macros, which would break std::min and
// std::max in the file that includes this one.
#undef min
#undef max

namespace pbx_bench {
inline long reply_waits = 0;
}

extern "C" Status _XReply(Display *display, xReply *reply, int extra, Bool discard) {
  using Real = Status (*)(Display *, xReply *, int, Bool);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_XReply"));
  ++pbx_bench::reply_waits;
  return real(display, reply, extra, discard);
}
