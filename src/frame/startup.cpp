// Start-up: the command line, the toolkit, the pet's start values and the
// one window with its drawing area and GC, up to the first pet tick.
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "frame_private.h"

namespace {

constexpr std::array<std::string_view, 7> usage_text = {
    "[Pebbix] Usage : pebbix [-nosplash] [-help]\n[Pebbix]\n",
    "[Pebbix] Moblix Invaders Keys :\n",
    "[Pebbix] P : move right\n",
    "[Pebbix] O : move left\n",
    "[Pebbix] F : fire gribnolt rocket\n",
    "[Pebbix] Q : quit (go back to main game)\n",
    "[Pebbix]\n[Pebbix] email : pebbix@example.org\n",
};

// Five bindings, each followed by a blank, joined by a line end and 33
// blanks: these replace the drawing area's default translations.
constexpr char translation_table[] =
    "<Key>O: key_press() \n                                 "
    "<Key>P: key_press() \n                                 "
    "<Key>F: key_press() \n                                 "
    "<Key>Q: key_press() \n                                 "
    "<Btn1Down>: DrawingAreaInput() ";
static_assert(sizeof translation_table - 1 == 247);

XtActionsRec actions[] = {
    {const_cast<String>("key_press"), key_press_action},
};

// A launcher may start us with standard streams closed; the X connection
// would then take descriptor 2 and an error report written there would break
// the protocol. /dev/null holds each closed one until the end.
void keep_standard_streams_open() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

// Xt sleeps until its next timer for whole milliseconds, rounded down, and
// then polls without sleeping until the timer is due. Waits that may run a
// millisecond long reach the timer instead of stopping short of it.
constexpr unsigned long timer_slack_ns = 1000000;

// Two by three inches is less than the pictures take on a screen below
// 75 dpi, and would leave the icon bar outside the window.
constexpr Dimension least_width = 150;
constexpr Dimension least_height = 225;

// Motif turns thousandths of an inch into pixels through the screen's whole
// micrometres a pixel, and divides by them: a screen that reports no size
// (0 mm), or less than a micrometre a pixel either way, would end start-up
// with a division by zero. There the window is two by three inches at 96 dpi,
// X's usual resolution where none is known, given in pixels.
struct CreationSize {
  unsigned char unit;
  int width, height;
};
constexpr CreationSize in_inches = {.unit = Xm1000TH_INCHES, .width = 2000, .height = 3000};
constexpr CreationSize in_pixels_at_96_dpi = {.unit = XmPIXELS, .width = 192, .height = 288};

bool screen_gives_resolution(Screen *screen) {
  return WidthMMOfScreen(screen) * 1000L >= WidthOfScreen(screen) &&
         HeightMMOfScreen(screen) * 1000L >= HeightOfScreen(screen);
}

void keep_pictures_in_window(Widget drawing_area) {
  Dimension width = 0, height = 0;
  XtVaGetValues(drawing_area, XmNwidth, &width, XmNheight, &height, nullptr);
  if (width >= least_width && height >= least_height) return;
  XtVaSetValues(drawing_area, XmNwidth, std::max(width, least_width), XmNheight,
                std::max(height, least_height), nullptr);
}

// Another client may destroy our window. Nothing the user does can reach
// the game after that, and every tick would only raise X errors, so it ends
// as a close from the window manager does: status 0, nothing saved. No
// request is made first, as each would fail on the missing window.
void window_destroyed(Widget, XtPointer, XEvent *event, Boolean *) {
  if (event->type == DestroyNotify) std::exit(0);
}

}  // namespace

void print_usage() {
  for (std::string_view line : usage_text) std::fwrite(line.data(), 1, line.size(), stdout);
}

int scan_command_line(int argc, char **argv) {
  int splash = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-help") == 0 || std::strcmp(argv[i], "help") == 0) {
      print_usage();
      std::exit(0);
    }
    if (std::strcmp(argv[i], "-nosplash") == 0 || std::strcmp(argv[i], "nosplash") == 0) splash = 0;
  }
  return splash;
}

Widget pebbix_start(int *argc, char **argv) {
  keep_standard_streams_open();
  int splash = scan_command_line(*argc, argv);

  install_x_error_handler_before_toolkit();
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  XtAppContext app = nullptr;
  Arg shell_args[1];
  XtSetArg(shell_args[0], XmNallowShellResize, True);
  Widget toplevel = XtAppInitialize(&app, "pebbix", nullptr, 0, argc, argv, nullptr, shell_args, 1);
  XtAppAddActions(app, actions, XtNumber(actions));
  install_x_error_handler(XtDisplay(toplevel));

  the_pet = Pet{};
  the_pet.app = app;
  the_pet.pixmap = None;
  the_pet.x = 80;
  the_pet.y = 100;
  the_pet.turn_dir = -1;
  the_pet.state = QUIBBO_AWAKE_MOVING_1;
  the_pet.travelled = 0;
  the_pet.rest = 0;
  the_pet.age = 0;
  the_pet.hunger = 5;
  the_pet.play = 50;
  the_pet.health = 40;
  the_pet.splash = splash;
  the_pet.mess = 0;
  the_pet.enlightened = 0;

  load_save_file();

  XtTranslations translations = XtParseTranslationTable(translation_table);
  const CreationSize size =
      screen_gives_resolution(XtScreen(toplevel)) ? in_inches : in_pixels_at_96_dpi;
  Widget drawing_area =
      XtVaCreateWidget("drawing_a", xmDrawingAreaWidgetClass, toplevel, XmNunitType, size.unit,
                       XmNwidth, size.width, XmNheight, size.height, XmNresizePolicy, XmRESIZE_NONE,
                       XmNtranslations, translations, nullptr);
  the_pet.drawing_area = drawing_area;

  XtAddCallback(drawing_area, XmNinputCallback, input_callback, nullptr);

  Display *display = XtDisplay(drawing_area);
  Screen *screen = XtScreen(drawing_area);
  // Every copy comes from a pixmap, which has nothing hidden to repaint: with
  // graphics exposures on, the server would answer each one with a NoExpose
  // event that only wakes the loop to be dropped.
  XGCValues values{};
  values.foreground = BlackPixelOfScreen(screen);
  values.graphics_exposures = False;
  GC gc =
      XCreateGC(display, RootWindowOfScreen(screen), GCForeground | GCGraphicsExposures, &values);
  XtVaSetValues(drawing_area, XmNuserData, gc, nullptr);
  XtVaSetValues(drawing_area, XmNunitType, XmPIXELS, nullptr);
  keep_pictures_in_window(drawing_area);
  XtAddEventHandler(toplevel, StructureNotifyMask, False, window_destroyed, nullptr);
  XtAddEventHandler(drawing_area, StructureNotifyMask, False, window_destroyed, nullptr);

  XtManageChild(drawing_area);
  XtRealizeWidget(toplevel);

  prctl(PR_SET_TIMERSLACK, timer_slack_ns);
  pet_tick_arm(&the_pet, pet_tick_ms);
  return toplevel;
}
