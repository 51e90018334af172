// Test support: windows of any client on a display: finding one, reading its
// pixels and clicking on it through XTest.
#pragma once

// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace pbx_test {

// The viewable top-level window of a client of class res_class on d, or 0.
Window viewable_top_level(Display *d, const char *res_class);
// Pixel value at window position (x, y) of any window on display d.
unsigned long pixel_at(Display *d, Window w, int x, int y);
// The pixel an RGB colour (8 bits each) gets on the default colormap.
unsigned long rgb_pixel(Display *d, int r, int g, int b);
// The pointer to window position (x, y) of any window on d, then a press
// and release there through XTest.
void fake_click(Display *d, Window w, int x, int y, unsigned button);

}  // namespace pbx_test
