// The five care icons near the bottom of the window: drawn on every pet tick,
// hit-tested on every button-1 press, each with its one action on the pet.
#include <array>

#include "pet_private.h"

namespace {

// One icon of the bar; `pixmap` is the address of the picture's variable, so
// the picture is read afresh at every drawing.
struct IconButton {
  int x;
  int y;
  int id;
  int width;
  int height;
  Pixmap *pixmap;
};

// Left to right, indexed by icon code; the icons abut.
constexpr std::array<IconButton, 5> icon_layout = {{
    {.x = 2, .y = 195, .id = ICON_QUIT, .width = 30, .height = 30, .pixmap = &icon_quit_pixmap},
    {.x = 32, .y = 195, .id = ICON_FEED, .width = 30, .height = 30, .pixmap = &icon_feed_pixmap},
    {.x = 62,
     .y = 195,
     .id = ICON_MEDICINE,
     .width = 30,
     .height = 30,
     .pixmap = &icon_medicine_pixmap},
    {.x = 92, .y = 195, .id = ICON_PLAY, .width = 30, .height = 30, .pixmap = &icon_play_pixmap},
    {.x = 122, .y = 195, .id = ICON_CLEAN, .width = 30, .height = 30, .pixmap = &icon_clean_pixmap},
}};

// Empty until the first drawing, which comes after the pictures are loaded;
// until then the hit test admits only (0, 0).
std::array<IconButton, 5> icon_bar{};
int icon_bar_first = 1;

// Feed, medicine and play raise their need only while it is at most this.
constexpr int need_limit = 89;

void raise_need(int &need, int amount) {
  if (need <= need_limit) need += amount;
}

void quit(Pet *) { save_and_exit(); }
void feed(Pet *pet) { raise_need(pet->hunger, 10); }
void give_medicine(Pet *pet) { raise_need(pet->health, 5); }

void play(Pet *pet) {
  raise_need(pet->play, 15);
  if (pet->state == QUIBBO_NAP || pet->state == QUIBBO_DEAD) return;
  // The state first: the game's tick runs only in it, and the pet tick ends
  // its chain when it sees it.
  pet->state = QUIBBO_PLAY;
  invaders_start(pet);
}

void clean(Pet *pet) { pet_clean_mess(pet); }

using IconAction = void (*)(Pet *);
// By icon code; any other index cleans.
constexpr std::array<IconAction, 5> icon_actions = {quit, feed, give_medicine, play, clean};

}  // namespace

void icon_bar_draw(Widget widget, GC gc) {
  if (icon_bar_first) {
    icon_bar = icon_layout;
    icon_bar_first = 0;
  }
  for (const IconButton &icon : icon_bar) {
    if (!icon.pixmap) continue;
    copy_to_window(widget, gc, *icon.pixmap, 0, 0, static_cast<unsigned>(icon.width),
                   static_cast<unsigned>(icon.height), icon.x, icon.y);
  }
}

void icon_bar_hit(Pet *pet, int x, int y) {
  if (!pet || pet->state == QUIBBO_PLAY) return;
  const IconButton &first = icon_bar.front();
  const IconButton &last = icon_bar.back();
  // The bar answers one pixel past its icons on the right and at the bottom.
  const int right = last.x + last.width;
  const int bottom = last.y + last.height;
  if (x < first.x || x > right || y < first.y || y > bottom) return;

  // The right-end column itself gets no icon, and so the default action.
  int index = -1;
  if (x < right) {
    for (const IconButton &icon : icon_bar)
      if (icon.x <= x) index = icon.id;
  }
  icon_bar_action(index, pet);
}

void icon_bar_action(int index, Pet *pet) {
  if (index >= 0 && index < static_cast<int>(icon_actions.size()))
    icon_actions[static_cast<std::size_t>(index)](pet);
  else
    clean(pet);
}
