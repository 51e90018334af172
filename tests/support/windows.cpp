// Test support: windows of any client on a display: finding one, reading its
// pixels and clicking on it through XTest.
#include "windows.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>

namespace pbx_test {

namespace {
// Viewable means mapped with every ancestor mapped; the class hint is then compared, and the two
// strings Xlib allocated for it are freed whether or not it matched.
bool is_viewable_of_class(Display *d, Window w, const char *res_class) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable) return false;
  XClassHint hint{};
  // A window without a WM_CLASS property is never a match.
  if (!XGetClassHint(d, w, &hint)) return false;
  bool match = hint.res_class && std::strcmp(hint.res_class, res_class) == 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}
}  // namespace

Window viewable_top_level(Display *d, const char *res_class) {
  Window root_return, parent, *children = nullptr, found = 0;
  unsigned n = 0;
  // Only the root's direct children are looked at, from the bottom of the stacking order up, so
  // the lowest matching window is the one returned.
  XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &n);
  for (unsigned i = 0; i < n && !found; ++i)
    if (is_viewable_of_class(d, children[i], res_class)) found = children[i];
  if (children) XFree(children);
  return found;
}

unsigned long pixel_at(Display *d, Window w, int x, int y) {
  XImage *image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  // ~0UL marks a read that gave no image.
  if (!image) return ~0UL;
  unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return p;
}

unsigned long rgb_pixel(Display *d, int r, int g, int b) {
  XColor c{};
  // Multiplying by 257 spreads 0–255 over X's 16-bit range: 255 gives 65535 and 128 gives 32896.
  c.red = static_cast<unsigned short>(r * 257);
  c.green = static_cast<unsigned short>(g * 257);
  c.blue = static_cast<unsigned short>(b * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c);
  return c.pixel;
}

void fake_click(Display *d, Window w, int x, int y, unsigned button) {
  Window child;
  int rx, ry;
  // XTest moves the pointer in screen coordinates, hence the translation to the root window.
  XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, 0);
  XTestFakeButtonEvent(d, button, True, 0);
  XTestFakeButtonEvent(d, button, False, 0);
  // Returns only after the server has handled the motion, the press and the release.
  XSync(d, False);
}

}  // namespace pbx_test
