// The built-in colour images and the one loading pass that turns them into
// server pixmaps on the first pet tick; every picture drawn later is a copy.
#include <X11/xpm.h>
#include <Xm/Xm.h>

#include <array>
#include <cstdio>

#include "pebbix.h"

#include "images/walk1.xpm"
#include "images/enlightened_walk1.xpm"
#include "images/walk2.xpm"
#include "images/enlightened_walk2.xpm"
#include "images/sleep.xpm"
#include "images/enlightened_sleep.xpm"
#include "images/sit.xpm"
#include "images/enlightened_sit.xpm"
#include "images/dead.xpm"
#include "images/icon_quit.xpm"
#include "images/icon_feed.xpm"
#include "images/icon_medicine.xpm"
#include "images/icon_play.xpm"
#include "images/icon_clean.xpm"
#include "images/think_sick.xpm"
#include "images/think_bored.xpm"
#include "images/think_hungry.xpm"
#include "images/blank.xpm"
#include "images/splash1.xpm"
#include "images/splash2.xpm"
#include "images/splash_blank.xpm"
#include "images/heaven.xpm"
#include "images/mess.xpm"
#include "images/invader.xpm"
#include "images/blank_field.xpm"
#include "images/ship.xpm"
#include "images/rocket.xpm"
#include "images/explosion.xpm"
#include "images/lives.xpm"

Pixmap walk1_pixmap, enlightened_walk1_pixmap, walk2_pixmap, enlightened_walk2_pixmap;
Pixmap sleep_pixmap, enlightened_sleep_pixmap, sit_pixmap, enlightened_sit_pixmap;
Pixmap dead_pixmap;
Pixmap icon_quit_pixmap, icon_feed_pixmap, icon_medicine_pixmap, icon_play_pixmap,
    icon_clean_pixmap;
Pixmap think_sick_pixmap, think_bored_pixmap, think_hungry_pixmap, blank_pixmap;
Pixmap splash1_pixmap, splash2_pixmap, splash_blank_pixmap, heaven_pixmap;
Pixmap mess_pixmap, invader_pixmap, blank_field_pixmap, ship_pixmap, rocket_pixmap,
    explosion_pixmap, lives_pixmap;

int sprite_width = 0;
int sprite_height = 0;

namespace {

// When an image is loaded relative to the rest of the pass.
enum class Stage { first_sprites, main, splash, last };

struct CatalogueEntry {
  const char *const *data;
  Pixmap *pixmap;
  Stage stage;
};

// In load order.
const std::array<CatalogueEntry, 29> catalogue = {{
    {walk1_xpm, &walk1_pixmap, Stage::first_sprites},
    {enlightened_walk1_xpm, &enlightened_walk1_pixmap, Stage::first_sprites},
    {walk2_xpm, &walk2_pixmap, Stage::main},
    {enlightened_walk2_xpm, &enlightened_walk2_pixmap, Stage::main},
    {sleep_xpm, &sleep_pixmap, Stage::main},
    {enlightened_sleep_xpm, &enlightened_sleep_pixmap, Stage::main},
    {sit_xpm, &sit_pixmap, Stage::main},
    {enlightened_sit_xpm, &enlightened_sit_pixmap, Stage::main},
    {dead_xpm, &dead_pixmap, Stage::main},
    {icon_quit_xpm, &icon_quit_pixmap, Stage::main},
    {icon_feed_xpm, &icon_feed_pixmap, Stage::main},
    {icon_medicine_xpm, &icon_medicine_pixmap, Stage::main},
    {icon_play_xpm, &icon_play_pixmap, Stage::main},
    {icon_clean_xpm, &icon_clean_pixmap, Stage::main},
    {think_sick_xpm, &think_sick_pixmap, Stage::main},
    {think_bored_xpm, &think_bored_pixmap, Stage::main},
    {think_hungry_xpm, &think_hungry_pixmap, Stage::main},
    {blank_xpm, &blank_pixmap, Stage::main},
    {splash1_xpm, &splash1_pixmap, Stage::splash},
    {splash2_xpm, &splash2_pixmap, Stage::splash},
    {splash_blank_xpm, &splash_blank_pixmap, Stage::splash},
    {heaven_xpm, &heaven_pixmap, Stage::last},
    {mess_xpm, &mess_pixmap, Stage::last},
    {invader_xpm, &invader_pixmap, Stage::last},
    {blank_field_xpm, &blank_field_pixmap, Stage::last},
    {ship_xpm, &ship_pixmap, Stage::last},
    {rocket_xpm, &rocket_pixmap, Stage::last},
    {explosion_xpm, &explosion_pixmap, Stage::last},
    {lives_xpm, &lives_pixmap, Stage::last},
}};

constexpr unsigned xpm_closeness = 20000;
constexpr int pet_sprite_size = 64;

int artwork_first = 1;

void load_stage(Display *display, Window root, Stage stage, XpmAttributes *attributes) {
  for (const CatalogueEntry &entry : catalogue) {
    if (entry.stage != stage) continue;
    // Xpm only reads the strings; its prototype predates const.
    XpmCreatePixmapFromData(display, root, const_cast<char **>(entry.data), entry.pixmap, nullptr,
                            attributes);
  }
}

}  // namespace

void load_artwork(Widget drawing_area, int splash) {
  if (!artwork_first) return;
  Pixel background = 0;
  XtVaGetValues(drawing_area, XmNbackground, &background, nullptr);

  // A nameless symbol whose value is "none" repaints every None pixel of
  // every image in the drawing area's background: no masks are needed.
  XpmColorSymbol none_symbol{};
  none_symbol.name = nullptr;
  none_symbol.value = const_cast<char *>("none");
  none_symbol.pixel = background;

  XpmAttributes xpm_attributes{};
  xpm_attributes.valuemask = XpmColorSymbols | XpmCloseness;
  xpm_attributes.closeness = xpm_closeness;
  xpm_attributes.colorsymbols = &none_symbol;
  xpm_attributes.numsymbols = 1;

  Display *display = XtDisplay(drawing_area);
  Window root = RootWindowOfScreen(XtScreen(drawing_area));

  load_stage(display, root, Stage::first_sprites, &xpm_attributes);
  sprite_width = pet_sprite_size;
  sprite_height = pet_sprite_size;
  load_stage(display, root, Stage::main, &xpm_attributes);
  if (splash) {
    std::printf("\n[Pebbix] : Loading Splash Screen - Please Wait\n");
    std::printf("[Pebbix] : (run program with \"-nosplash\" to skip intro)\n");
    load_stage(display, root, Stage::splash, &xpm_attributes);
  }
  load_stage(display, root, Stage::last, &xpm_attributes);
  artwork_first = 0;
}
