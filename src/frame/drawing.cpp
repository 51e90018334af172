// The one road of every picture to the screen: a copy from a server pixmap
// into the drawing area's window with the shared GC.
#include <Xm/Xm.h>

#include "frame_private.h"

CopyObserver copy_observer = nullptr;

GC drawing_gc(Widget drawing_area) {
  XtPointer gc = nullptr;
  XtVaGetValues(drawing_area, XmNuserData, &gc, nullptr);
  return static_cast<GC>(gc);
}

void copy_to_window(Widget drawing_area, GC gc, Pixmap src, int src_x, int src_y, unsigned width,
                    unsigned height, int dest_x, int dest_y) {
  if (copy_observer) copy_observer({src, src_x, src_y, width, height, dest_x, dest_y});
  XCopyArea(XtDisplay(drawing_area), src, XtWindow(drawing_area), gc, src_x, src_y, width, height,
            dest_x, dest_y);
}
