// The yardstick of bench_idle: a Motif window of the game's size with one
// 350 ms timer that re-arms itself and does nothing else. It links no game code.
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

namespace {

constexpr unsigned long period_ms = 350;

XtAppContext app = nullptr;

void empty_tick(XtPointer, XtIntervalId *) { XtAppAddTimeOut(app, period_ms, empty_tick, nullptr); }

}  // namespace

int main(int argc, char **argv) {
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  Arg shell_args[1];
  XtSetArg(shell_args[0], XmNallowShellResize, True);
  Widget toplevel =
      XtAppInitialize(&app, "PebbixBaseline", nullptr, 0, &argc, argv, nullptr, shell_args, 1);
  Widget area = XtVaCreateManagedWidget("drawing_a", xmDrawingAreaWidgetClass, toplevel,
                                        XmNunitType, Xm1000TH_INCHES, XmNwidth, 2000, XmNheight,
                                        3000, XmNresizePolicy, XmRESIZE_NONE, nullptr);
  XtVaSetValues(area, XmNunitType, XmPIXELS, nullptr);
  XtRealizeWidget(toplevel);
  XtAppAddTimeOut(app, period_ms, empty_tick, nullptr);
  XtAppMainLoop(app);
  return 0;
}
