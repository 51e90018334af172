// The two short animations: the start-up splash, one frame per pet tick, and
// the death sequence, a timer chain of its own that plays at most once a run.
#include <array>
#include <climits>

#include "pet_private.h"

namespace {

// ---------------------------------------------------------------------------
// Splash

constexpr unsigned splash_size = 180;
constexpr int splash_last_frame = 41;  // the call that reports the end

// A row holds from its first frame up to the next row's. A frame with a
// picture copies 180 x 180 from (0, top_at_0 - rise * frame) to (0, 0); the
// source rows past the picture's bottom come out as background, which is
// how the first picture slides down into place.
struct SplashRule {
  int first;
  Pixmap *picture;  // null: nothing is drawn
  int top_at_0 = 0;
  int rise = 0;
};

constexpr std::array<SplashRule, 5> splash_rules = {{
    {.first = 0, .picture = &splash1_pixmap, .top_at_0 = 180, .rise = 10},
    {.first = 19, .picture = nullptr},
    {.first = 28, .picture = &splash2_pixmap},
    {.first = 29, .picture = nullptr},
    {.first = 40, .picture = &splash_blank_pixmap},
}};

int splash_frame = 0;

const SplashRule &splash_rule(int frame) {
  const SplashRule *rule = &splash_rules.front();
  for (const SplashRule &r : splash_rules)
    if (r.first <= frame) rule = &r;
  return *rule;
}

// ---------------------------------------------------------------------------
// Death

constexpr char death_caption[] = "JAH take my soul";
constexpr unsigned heaven_size = 100;
constexpr int caption_above_pet = 20;

// 20 to 11 slide the figure in, 10 to 1 show the caption, 0 wipes both.
int death_step = 20;
int death_text_x = 0;
int death_text_y = 0;

void draw_heaven_slide(Pet *pet, GC gc) {
  copy_to_window(pet->drawing_area, gc, heaven_pixmap, 0, 0, heaven_size, heaven_size,
                 100 - 10 * death_step, 0);
}

void draw_caption(Pet *pet, GC gc) {
  Widget w = pet->drawing_area;
  death_text_x = 0;
  death_text_y = pet->y - caption_above_pet;
  Pixmap *canvas = draw_bubble_text(w, 1, death_caption);
  copy_to_window(w, gc, *canvas, 0, 0, text_canvas_width, text_canvas_height, death_text_x,
                 death_text_y);
}

// The heaven picture is transparent from (74, 74) on, so this copy clears
// the figure; the 32 x 32 blank square stretched to the caption's size
// clears the rest as background.
void draw_final_wipe(Pet *pet, GC gc) {
  Widget w = pet->drawing_area;
  copy_to_window(w, gc, heaven_pixmap, 64, 64, heaven_size, heaven_size, -10, -10);
  copy_to_window(w, gc, *get_blank_square(w), 0, 0, text_canvas_width, text_canvas_height,
                 death_text_x, death_text_y);
}

struct DeathPhase {
  int lowest_step;
  void (*draw)(Pet *, GC);
  unsigned long next_ms;  // 0: the chain ends
};

constexpr std::array<DeathPhase, 3> death_phases = {{
    {.lowest_step = 11, .draw = draw_heaven_slide, .next_ms = 150},
    {.lowest_step = 1, .draw = draw_caption, .next_ms = 300},
    {.lowest_step = INT_MIN, .draw = draw_final_wipe, .next_ms = 0},
}};

}  // namespace

int splash_step(Widget widget, GC gc) {
  const int frame = splash_frame;
  const SplashRule &rule = splash_rule(frame);
  if (rule.picture) {
    copy_to_window(widget, gc, *rule.picture, 0, rule.top_at_0 - rule.rise * frame, splash_size,
                   splash_size, 0, 0);
  }
  ++splash_frame;
  return splash_frame == splash_last_frame ? 1 : 0;
}

void pet_death_animation(XtPointer client_data, XtIntervalId *) {
  Pet *pet = static_cast<Pet *>(client_data);
  if (!pet) return;
  GC gc = drawing_gc(pet->drawing_area);
  for (const DeathPhase &phase : death_phases) {
    if (death_step < phase.lowest_step) continue;
    phase.draw(pet, gc);
    if (phase.next_ms) {
      --death_step;
      XtAppAddTimeOut(pet->app, phase.next_ms, pet_death_animation, pet);
    }
    return;
  }
}
