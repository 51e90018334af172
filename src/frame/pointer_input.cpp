// The one road of the user's clicks: the drawing area's input callback hands
// every button-1 press to the icon bar, which decides what it does.
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include <cstdint>

#include "frame_private.h"

void input_callback(Widget, XtPointer, XtPointer call_data) {
  const auto *input = static_cast<const XmDrawingAreaCallbackStruct *>(call_data);
  if (!input || input->reason != XmCR_INPUT || !input->event) return;
  const XEvent &event = *input->event;
  if (event.type != ButtonPress) return;
  // Coordinates are 16-bit signed on the wire.
  const int x = static_cast<std::int16_t>(event.xbutton.x);
  const int y = static_cast<std::int16_t>(event.xbutton.y);
  icon_bar_hit(&the_pet, x, y);
}
