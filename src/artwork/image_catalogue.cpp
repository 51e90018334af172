// The built-in colour images and the one loading pass that turns them into
// server pixmaps on the first pet tick; every picture drawn later is a copy.
#include <X11/xpm.h>
#include <Xm/Xm.h>

#include <array>
#include <cstdio>

#include "artwork_private.h"
#include "image_list.h"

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

#define CATALOGUE_ENTRY(name, stage) {name##_xpm, &name##_pixmap, Stage::stage},
// In load order.
const auto catalogue = std::to_array<CatalogueEntry>({PEBBIX_IMAGES(CATALOGUE_ENTRY)});
#undef CATALOGUE_ENTRY

constexpr unsigned xpm_closeness = 20000;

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
