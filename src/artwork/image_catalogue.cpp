// The built-in colour images and the one loading pass that turns them into
// server pixmaps on the first pet tick; every picture drawn later is a copy.
#include <X11/Xlib-xcb.h>
#include <X11/xpm.h>
#include <Xm/Xm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

bool loads(Stage stage, int splash) { return stage != Stage::splash || splash; }

// The colours the server gave for the pictures' colour names, by name.
using KnownColours = std::unordered_map<std::string, XColor>;

// The "#RRGGBB" value of every colour line of an image, as Xpm will ask for it.
void add_colour_names(const char *const *data, std::vector<std::string> &names) {
  int width = 0, height = 0, colours = 0, chars_per_pixel = 0;
  if (std::sscanf(data[0], "%d %d %d %d", &width, &height, &colours, &chars_per_pixel) != 4) return;
  for (int i = 1; i <= colours; ++i) {
    std::string_view line = data[i];
    if (line.size() <= static_cast<std::size_t>(chars_per_pixel)) continue;
    line.remove_prefix(static_cast<std::size_t>(chars_per_pixel));
    // The words after the code: a key, then its value.
    std::vector<std::string_view> words;
    while (!line.empty()) {
      std::size_t start = line.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      line.remove_prefix(start);
      std::size_t end = line.find_first_of(" \t");
      words.push_back(line.substr(0, end));
      line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    }
    for (std::size_t w = 0; w + 1 < words.size(); ++w)
      if (words[w] == "c" && words[w + 1].starts_with('#')) names.emplace_back(words[w + 1]);
  }
}

// On a TrueColor visual every colour can be had as asked, so the server's
// answers are all that is missing: every colour of the pictures to be loaded
// is asked for at once and the answers read after, one round trip in all
// where asking colour by colour cost one each.
KnownColours ask_catalogue_colours(Display *display, Colormap colormap, int splash) {
  std::vector<std::string> names;
  for (const CatalogueEntry &entry : catalogue)
    if (loads(entry.stage, splash)) add_colour_names(entry.data, names);

  xcb_connection_t *connection = XGetXCBConnection(display);
  struct Asked {
    std::string name;
    xcb_alloc_color_cookie_t cookie;
  };
  std::vector<Asked> asked;
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string &name : names) {
    XColor wanted{};
    // A "#RRGGBB" name is parsed here without the server, as Xpm would.
    if (!XParseColor(display, colormap, name.c_str(), &wanted)) continue;
    asked.push_back(
        {name, xcb_alloc_color(connection, colormap, wanted.red, wanted.green, wanted.blue)});
  }
  KnownColours known;
  for (const Asked &a : asked) {
    xcb_generic_error_t *error = nullptr;
    xcb_alloc_color_reply_t *reply = xcb_alloc_color_reply(connection, a.cookie, &error);
    // A colour the server refused is left to the hook's own request, which
    // fails as the plain path would.
    if (reply) {
      XColor &colour = known[a.name];
      colour.pixel = reply->pixel;
      colour.red = reply->red;
      colour.green = reply->green;
      colour.blue = reply->blue;
      colour.flags = DoRed | DoGreen | DoBlue;
    }
    std::free(reply);
    std::free(error);
  }
  return known;
}

// Xpm's colour hook: a colour already answered, or else the server's answer,
// asked for as Xpm itself would (1 allocated, 0 refused, -1 not a colour).
int alloc_known_colour(Display *display, Colormap colormap, char *name, XColor *colour,
                       void *closure) {
  const auto *known = static_cast<const KnownColours *>(closure);
  if (name) {
    auto it = known->find(name);
    if (it != known->end()) {
      *colour = it->second;
      return 1;
    }
    if (!XParseColor(display, colormap, name, colour)) return -1;
  }
  return XAllocColor(display, colormap, colour) ? 1 : 0;
}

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

  Display *display = XtDisplay(drawing_area);
  Window root = RootWindowOfScreen(XtScreen(drawing_area));

  XpmAttributes xpm_attributes{};
  xpm_attributes.colorsymbols = &none_symbol;
  xpm_attributes.numsymbols = 1;
  // Xpm works in the default visual and colormap of the default screen.
  // There a TrueColor visual takes every colour as asked: the closeness
  // could never act, while Xpm reads the whole colormap back for it on every
  // picture.
  KnownColours known;
  if (DefaultVisual(display, DefaultScreen(display))->c_class == TrueColor) {
    known =
        ask_catalogue_colours(display, DefaultColormap(display, DefaultScreen(display)), splash);
    xpm_attributes.valuemask = XpmColorSymbols | XpmAllocColor | XpmColorClosure;
    xpm_attributes.alloc_color = alloc_known_colour;
    xpm_attributes.color_closure = &known;
  } else {
    // A full colormap still takes the closest colours.
    xpm_attributes.valuemask = XpmColorSymbols | XpmCloseness;
    xpm_attributes.closeness = xpm_closeness;
  }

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
