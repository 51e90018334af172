// Every built-in picture keeps the layout and the margins that the drawing
// code relies on: read as data, one case per picture, each failure naming
// the picture and the rule it breaks.
#include "x_support.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "test_artwork_images.h"

#include "artwork/images/blank_square.xbm"
#include "artwork/images/bubble.xbm"
#include "artwork/images/bubble_clean.xbm"

using namespace artwork_test;

namespace {

// The kind picks which extra checks run at the end of the layout test; pet and sprite get only the
// common ones, and blank must hold no painted pixel at all.
enum class Kind { pet, icon, cloud, blank, splash, splash_blank, heaven, sprite };

struct Box {
  int x0, x1, y0, y1;  // both ends included
};

// At least this many None columns or rows on each side.
struct Margins {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// One picture's expectations: its size, the box its painted pixels must stay inside, the None
// margins they leave to each edge, and a ceiling on its palette.
struct Rules {
  const char *name;
  int width, height;
  Kind kind;
  Box box;  // the painted part lies inside it
  Margins margins;
  int max_colours;  // N, None included: each costs a round trip at load time
};

constexpr Margins pet_margins{2, 2, 2, 2};
constexpr int sprite_colours = 64;
constexpr int splash_colours = 400;

// For "invader", painted columns reach at most 41 of 48, leaving 48 - 1 - 41 = 6 None columns on
// the right, exactly its right margin; "rocket" likewise keeps 20 - 1 - 14 = 5 rows at the bottom.
// Blank pictures carry an empty box, which is never read for them.
const Rules catalogue[] = {
    {"walk1", 64, 64, Kind::pet, {11, 55, 13, 46}, pet_margins, sprite_colours},
    {"enlightened_walk1", 64, 64, Kind::pet, {11, 55, 13, 46}, pet_margins, sprite_colours},
    {"walk2", 64, 64, Kind::pet, {11, 61, 13, 46}, pet_margins, sprite_colours},
    {"enlightened_walk2", 64, 64, Kind::pet, {11, 61, 13, 46}, pet_margins, sprite_colours},
    {"sleep", 64, 64, Kind::pet, {11, 50, 14, 36}, pet_margins, sprite_colours},
    {"enlightened_sleep", 64, 64, Kind::pet, {11, 50, 14, 36}, pet_margins, sprite_colours},
    {"sit", 64, 64, Kind::pet, {8, 33, 7, 48}, pet_margins, sprite_colours},
    {"enlightened_sit", 64, 64, Kind::pet, {8, 33, 7, 48}, pet_margins, sprite_colours},
    {"dead", 64, 64, Kind::pet, {13, 53, 15, 45}, pet_margins, sprite_colours},
    {"icon_quit", 30, 30, Kind::icon, {0, 29, 0, 29}, {}, sprite_colours},
    {"icon_feed", 30, 30, Kind::icon, {0, 29, 0, 29}, {}, sprite_colours},
    {"icon_medicine", 30, 30, Kind::icon, {0, 29, 0, 29}, {}, sprite_colours},
    {"icon_play", 30, 30, Kind::icon, {0, 29, 0, 29}, {}, sprite_colours},
    {"icon_clean", 30, 30, Kind::icon, {0, 29, 0, 29}, {}, sprite_colours},
    {"think_sick", 50, 50, Kind::cloud, {5, 46, 0, 48}, {}, sprite_colours},
    {"think_bored", 50, 50, Kind::cloud, {5, 46, 0, 48}, {}, sprite_colours},
    {"think_hungry", 50, 50, Kind::cloud, {5, 46, 0, 48}, {}, sprite_colours},
    {"blank", 50, 50, Kind::blank, {}, {}, 1},
    {"splash1", 180, 180, Kind::splash, {0, 179, 0, 179}, {}, splash_colours},
    {"splash2", 180, 180, Kind::splash, {0, 179, 0, 179}, {}, splash_colours},
    {"splash_blank", 180, 180, Kind::splash_blank, {172, 172, 114, 114}, {}, 3},
    {"heaven", 256, 256, Kind::heaven, {20, 72, 12, 83}, {20, 156, 0, 156}, sprite_colours},
    {"mess", 64, 64, Kind::sprite, {4, 18, 4, 12}, {0, 32, 0, 32}, sprite_colours},
    {"invader", 48, 44, Kind::sprite, {5, 41, 3, 40}, {5, 6, 3, 0}, sprite_colours},
    {"blank_field", 200, 300, Kind::blank, {}, {}, 1},
    {"ship", 48, 44, Kind::sprite, {11, 36, 2, 42}, {11, 11, 0, 0}, sprite_colours},
    {"rocket", 10, 20, Kind::sprite, {1, 9, 0, 14}, {0, 0, 0, 5}, sprite_colours},
    {"explosion", 30, 30, Kind::sprite, {3, 25, 1, 27}, {}, sprite_colours},
    {"lives", 100, 15, Kind::sprite, {2, 8, 2, 12}, {0, 90, 0, 0}, sprite_colours},
};

// GoogleTest calls this to print a parameter, so reports show the picture's name instead of the
// struct's bytes.
void PrintTo(const Rules &r, std::ostream *os) { *os << r.name; }

// Compared with the palette's value strings, so an icon frame must use exactly these uppercase
// spellings.
constexpr const char *frame_light = "#E5E0E0";
constexpr const char *frame_dark = "#847B7B";

struct Painted {
  bool any = false;
  Box box{};
};

Painted painted_box(const Xpm &x) {
  // Starts inverted, minimum at the far edge and maximum at -1, so the first painted pixel sets
  // all four bounds; with nothing painted, any stays false and the box is not meaningful.
  Painted p{false, {x.width, -1, x.height, -1}};
  for (int y = 0; y < x.height; ++y)
    for (int px = 0; px < x.width; ++px)
      if (!x.is_none(px, y)) {
        p.any = true;
        p.box.x0 = std::min(p.box.x0, px);
        p.box.x1 = std::max(p.box.x1, px);
        p.box.y0 = std::min(p.box.y0, y);
        p.box.y1 = std::max(p.box.y1, y);
      }
  return p;
}

bool is_number(std::string_view s) {
  // Empty words fail here, which is how doubled, leading or trailing blanks in the header are
  // rejected.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(c); });
}

bool is_colour_value(std::string_view v) {
  if (v == "None") return true;
  // Only None or a # with six uppercase hex digits passes: "#E5E0E0" does, "#e5e0e0" and "#FFF" do
  // not.
  if (v.size() != 7 || v[0] != '#') return false;
  return std::all_of(v.begin() + 1, v.end(),
                     [](char c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); });
}

class PictureRules : public testing::TestWithParam<Rules> {
 protected:
  // Records the failure under the picture's name and lets the test go on, so one picture can
  // report several broken rules.
  void broken(const std::string &rule) { ADD_FAILURE() << GetParam().name << ": " << rule; }

  // Applies check(x, y) to every pixel of a rectangle; one failure at most.
  template <typename F>
  void every_pixel(const Box &b, const std::string &rule, F check) {
    // Scans row by row, left to right, so the reported pixel is the topmost, then leftmost,
    // offender.
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x)
        if (!check(x, y)) {
          broken(rule + " (first at column " + std::to_string(x) + ", row " + std::to_string(y) +
                 ")");
          return;
        }
  }
};

TEST_P(PictureRules, KeepsTheLayoutTheDrawingCodeReliesOn) {
  const Rules &r = GetParam();
  const ImageData &image = image_named(r.name);
  const Xpm xpm = read_xpm(image);
  ASSERT_TRUE(xpm.error.empty()) << r.name << ": " << xpm.error;

  // Header: exactly four decimal numbers, single blanks between them.
  {
    std::string_view h = image.data[0];
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // Runs one step past the end so the last word is flushed: "64 64 12 1" gives four words, while
    // a doubled blank gives an empty word that is_number rejects.
    for (std::size_t i = 0; i <= h.size(); ++i)
      if (i == h.size() || h[i] == ' ') {
        words.push_back(h.substr(start, i - start));
        start = i + 1;
      }
    if (words.size() != 4 || !std::all_of(words.begin(), words.end(), is_number))
      broken("header is not exactly four numbers \"W H N C\": \"" + std::string(h) + "\"");
  }
  if (xpm.width != r.width || xpm.height != r.height)
    broken("size is " + std::to_string(xpm.width) + "x" + std::to_string(xpm.height));
  if (xpm.chars_per_pixel > 3) broken("more than three characters a pixel");
  // One header string, N colour strings and one string per pixel row: a 64-row picture with 12
  // colours must hold 77.
  if (image.strings != static_cast<std::size_t>(1 + xpm.colours + xpm.height))
    broken("holds " + std::to_string(image.strings) + " strings, not 1 + N + height");
  if (xpm.colours > r.max_colours)
    broken(std::to_string(xpm.colours) + " colours, more than " + std::to_string(r.max_colours));

  // Colour strings: code, tab, key c, blank, value.
  std::set<std::string> codes;
  // Gathered in palette order, which the comparisons below depend on.
  std::vector<std::string> none_codes;
  for (int i = 0; i < xpm.colours; ++i) {
    std::string_view s = image.data[1 + i];
    std::size_t cpp = xpm.chars_per_pixel;
    // The value starts after the code and the three characters tab, c, blank; a string ending
    // right there yields an empty value, which is_colour_value rejects.
    std::string_view value = s.size() > cpp + 3 ? s.substr(cpp + 3) : std::string_view();
    if (s.size() < cpp + 3 || s.substr(cpp, 3) != "\tc " || !is_colour_value(value))
      broken("colour string \"" + std::string(s) + "\" is not \"<code>\\tc <#RRGGBB|None>\"");
    if (!codes.insert(xpm.palette[i].code).second)
      broken("colour code \"" + xpm.palette[i].code + "\" defined twice");
    if (value == "None") none_codes.push_back(xpm.palette[i].code);
  }
  const std::string blanks(xpm.chars_per_pixel, ' ');
  if (r.kind == Kind::splash_blank) {
    // The blank code must come before the full stop in the palette, and since "." is one character
    // this can only match when a pixel takes one character.
    if (none_codes != std::vector<std::string>{blanks, "."})
      broken("does not define exactly two None colours, a blank and a full stop");
  } else if (none_codes != std::vector<std::string>{blanks}) {
    broken("does not define exactly one None colour coded with blanks");
  }

  // Pixel rows.
  for (int y = 0; y < xpm.height; ++y)
    if (xpm.rows[y].size() != static_cast<std::size_t>(xpm.width * xpm.chars_per_pixel)) {
      // The pixel lookups below expect each row to hold width times chars_per_pixel characters, so
      // one bad row ends the case.
      broken("row " + std::to_string(y) + " has the wrong length");
      return;
    }
  every_pixel({0, xpm.width - 1, 0, xpm.height - 1}, "pixel with an undefined colour code",
              [&](int x, int y) { return xpm.at(x, y) >= 0; });
  // Past here every pixel maps to a palette index of zero or more, which the palette lookups below
  // index with.
  if (HasFailure()) return;

  // The painted part and the None margins around it.
  const Painted p = painted_box(xpm);
  if (r.kind == Kind::blank) {
    if (p.any) broken("is not wholly None");
  } else if (!p.any) {
    broken("paints nothing");
  } else {
    const Box &b = p.box;
    const Box &c = r.box;
    if (b.x0 < c.x0 || b.x1 > c.x1 || b.y0 < c.y0 || b.y1 > c.y1)
      broken("painted box columns " + std::to_string(b.x0) + "-" + std::to_string(b.x1) +
             ", rows " + std::to_string(b.y0) + "-" + std::to_string(b.y1) +
             " reaches outside columns " + std::to_string(c.x0) + "-" + std::to_string(c.x1) +
             ", rows " + std::to_string(c.y0) + "-" + std::to_string(c.y1));
    const Margins &m = r.margins;
    if (b.x0 < m.left) broken("fewer than " + std::to_string(m.left) + " None columns on the left");
    // Columns right of the painted box: for "walk2", 64 - 1 - 61 = 2, exactly the pet margin.
    if (xpm.width - 1 - b.x1 < m.right)
      broken("fewer than " + std::to_string(m.right) + " None columns on the right");
    if (b.y0 < m.top) broken("fewer than " + std::to_string(m.top) + " None rows at the top");
    if (xpm.height - 1 - b.y1 < m.bottom)
      broken("fewer than " + std::to_string(m.bottom) + " None rows at the bottom");
  }

  auto none = [&](int x, int y) { return xpm.is_none(x, y); };
  auto colour = [&](int x, int y) { return xpm.palette[xpm.at(x, y)].value; };
  switch (r.kind) {
    case Kind::splash:
      every_pixel({0, 179, 0, 179}, "leaves a pixel None",
                  [&](int x, int y) { return !none(x, y); });
      break;
    case Kind::splash_blank:
      // The catalogue box for this picture is this single pixel, so it is the only painted one;
      // the scan below then makes every other pixel use the full-stop None, never the blank one.
      if (colour(172, 114) != "#212129") broken("pixel at column 172, row 114 is not #212129");
      every_pixel({0, 179, 0, 179}, "uses the blank None colour",
                  [&](int x, int y) { return xpm.palette[xpm.at(x, y)].code != " "; });
      break;
    case Kind::heaven:
      // Its last frame shows this square, which must wipe the window.
      every_pixel({74, 163, 74, 163}, "columns and rows 74 to 163 are not all None", none);
      break;
    case Kind::icon:
      // The frame is two pixels thick; the 2 by 2 corners at top right and bottom left fall in
      // none of the four strips and are left unchecked.
      every_pixel({0, 27, 0, 1}, "top of the frame is not light",
                  [&](int x, int y) { return colour(x, y) == frame_light; });
      every_pixel({0, 1, 0, 27}, "left of the frame is not light",
                  [&](int x, int y) { return colour(x, y) == frame_light; });
      every_pixel({2, 29, 28, 29}, "bottom of the frame is not dark",
                  [&](int x, int y) { return colour(x, y) == frame_dark; });
      every_pixel({28, 29, 2, 29}, "right of the frame is not dark",
                  [&](int x, int y) { return colour(x, y) == frame_dark; });
      {
        // The inside is 26 by 26 = 676 pixels: at least 676 / 4 = 169 must be None and at least
        // 676 / 10 = 67 drawn.
        int inside_none = 0, inside_drawn = 0;
        for (int y = 2; y < 28; ++y)
          for (int x = 2; x < 28; ++x) (none(x, y) ? inside_none : inside_drawn)++;
        if (inside_none < 26 * 26 / 4) broken("not None behind the drawing inside the frame");
        if (inside_drawn < 26 * 26 / 10) broken("hardly anything drawn inside the frame");
      }
      break;
    // The catalogue box lets a cloud paint up to column 46 and row 48; here it must also reach at
    // least column 44 and row 45.
    case Kind::cloud:
      // The trail of circles runs down to the bottom-right corner.
      if (p.box.x1 < 44 || p.box.y1 < 45)
        broken("the trail does not reach the bottom-right corner");
      break;
    default: break;
  }
}

// Each case is named after its picture, so the test list and every failure show which one.
INSTANTIATE_TEST_SUITE_P(Catalogue, PictureRules, testing::ValuesIn(catalogue),
                         [](const testing::TestParamInfo<Rules> &info) {
                           return std::string(info.param.name);
                         });

TEST(PictureRules, TheCatalogueCoversEveryImage) {
  std::set<std::string> ruled;
  for (const Rules &r : catalogue) ruled.insert(r.name);
  // With every image's name in the set, equal sizes leave no ruled name that matches no image.
  for (const ImageData &image : all_images) EXPECT_TRUE(ruled.count(image.name)) << image.name;
  EXPECT_EQ(ruled.size(), all_images.size());
}

// Pixels of a and b that differ, and whether b is None wherever a is.
struct Difference {
  // Counts pixels whose colour values differ; same_none turns false at any pixel that is None in
  // one picture only, in either direction.
  int pixels = 0;
  bool same_none = true;
  // Far beyond any picture's size, so the first differing pixel sets the box; with no difference
  // it stays inverted.
  Box box{1 << 20, -1, 1 << 20, -1};
};

Difference compare(const Xpm &a, const Xpm &b) {
  Difference d;
  // Walks the size of a, so b must be at least as large.
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (a.is_none(x, y) != b.is_none(x, y)) d.same_none = false;
      // Compares value strings, not codes, so pictures with different palettes still match where
      // the colours agree.
      if (a.palette[a.at(x, y)].value != b.palette[b.at(x, y)].value) {
        ++d.pixels;
        d.box = {std::min(d.box.x0, x), std::max(d.box.x1, x), std::min(d.box.y0, y),
                 std::max(d.box.y1, y)};
      }
    }
  return d;
}

bool greyish(const std::string &v) {
  if (v == "None") return false;
  // A colour counts as grey when its channels span at most 12: "#808080" is grey, while "#808890"
  // spans 0x90 - 0x80 = 16 and is not.
  int r = std::stoi(v.substr(1, 2), nullptr, 16), g = std::stoi(v.substr(3, 2), nullptr, 16),
      b = std::stoi(v.substr(5, 2), nullptr, 16);
  return std::max({r, g, b}) - std::min({r, g, b}) <= 12;
}

// Each enlightened picture is its plain one with grey patches: the same
// outline, so it erases its trail the same way.
TEST(PictureVariants, EnlightenedPetsAreTheSameShapeWithGreyPatches) {
  for (const char *name : {"walk1", "walk2", "sleep", "sit"}) {
    const Xpm plain = read_xpm(image_named(name));
    const Xpm grey = read_xpm(image_named(std::string("enlightened_") + name));
    const Difference d = compare(plain, grey);
    EXPECT_TRUE(d.same_none) << name << ": the enlightened variant has another outline";
    EXPECT_GE(d.pixels, 20) << name << ": the enlightened variant is hardly greyed";
    int grey_changes = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (plain.palette[plain.at(x, y)].value != grey.palette[grey.at(x, y)].value &&
            greyish(grey.palette[grey.at(x, y)].value))
          ++grey_changes;
    // At least nine tenths of the changed pixels must turn grey: of 40 changed pixels, 36 or more.
    EXPECT_GE(grey_changes * 10, d.pixels * 9) << name << ": the changed fur is not grey";
  }
}

TEST(PictureVariants, LetteredCloudsAreTheBoredCloudWithTextInside) {
  const Xpm bored = read_xpm(image_named("think_bored"));
  for (const char *name : {"think_sick", "think_hungry"}) {
    // Against the bored cloud, each lettered one must keep the same outline yet differ in at least
    // 30 pixels.
    const Difference d = compare(bored, read_xpm(image_named(name)));
    EXPECT_TRUE(d.same_none) << name << ": not the same cloud";
    EXPECT_GE(d.pixels, 30) << name << ": hardly any lettering";
  }
  const Difference sick_hungry =
      compare(read_xpm(image_named("think_sick")), read_xpm(image_named("think_hungry")));
  EXPECT_GE(sick_hungry.pixels, 20) << "the two lettered clouds say the same";
}

TEST(PictureVariants, SecondSplashIsTheFirstWithATitleAtTheTop) {
  const Difference d = compare(read_xpm(image_named("splash1")), read_xpm(image_named("splash2")));
  EXPECT_GE(d.pixels, 500) << "no title added";
  // Every differing pixel must sit in rows 0 to 89, the top half of the 180-row splash.
  EXPECT_LT(d.box.y1, 90) << "the pictures differ below the title";
}

// Pairs the size the test expects with the size the bitmap's own header declares, plus its bytes
// and their count.
struct Bitmap {
  const char *name;
  int width, height, declared_width, declared_height;
  const unsigned char *bits;
  std::size_t bytes;
};

TEST(Bitmaps, AreAllZeroAndOfTheirSize) {
  const Bitmap bitmaps[] = {
      {"blank_square", 32, 32, blank_square_width, blank_square_height, blank_square_bits,
       sizeof blank_square_bits},
      {"bubble", 128, 32, bubble_width, bubble_height, bubble_bits, sizeof bubble_bits},
      {"bubble_clean", 128, 32, bubble_clean_width, bubble_clean_height, bubble_clean_bits,
       sizeof bubble_clean_bits},
  };
  for (const Bitmap &b : bitmaps) {
    EXPECT_EQ(b.declared_width, b.width) << b.name;
    EXPECT_EQ(b.declared_height, b.height) << b.name;
    // XBM rows are padded to whole bytes: 128 wide gives 16 bytes a row, times 32 rows is 512; 32
    // wide gives 4 a row, 128 in all.
    EXPECT_EQ(b.bytes, static_cast<std::size_t>((b.width + 7) / 8 * b.height)) << b.name;
    EXPECT_TRUE(std::all_of(b.bits, b.bits + b.bytes, [](unsigned char v) { return v == 0; }))
        << b.name << ": a bit is set";
  }
}

// The committed pictures and icons are what the generator makes: regenerating
// them into a scratch tree gives the same files, byte for byte, in each
// directory it writes.
TEST(ArtworkGenerator, RegeneratesTheCommittedFilesExactly) {
  pbx_test::TempDir out;
  const std::string source = PEBBIX_SOURCE_DIR;
  // An argument list, not a shell line: the paths may hold blanks.
  std::vector<std::string> words = {"python3", source + "/tools/artwork/generate.py", "--out",
                                    out.path()};
  // The lambda runs in the child; if execvp returns, _exit with 127 ends it without running the
  // parent's exit handlers or flushing its copied stdio buffers, and the status check below fails
  // showing the captured error output.
  const pbx_test::ChildRun run = pbx_test::run_captured(
      [&] {
        execvp("python3", pbx_test::c_argv(words).data());
        _exit(127);
      },
      {.capture_err = true});
  ASSERT_EQ(run.status, 0) << words[1] << ":\n" << run.err;
  const std::set<std::string> directories = {"src/artwork/images", "data/icons/48x48"};
  std::set<std::string> written;
  // Collects the directory of every regular file written, relative to the scratch root, so a file
  // written anywhere else appears as an extra entry.
  for (const auto &e : std::filesystem::recursive_directory_iterator(out.path()))
    if (e.is_regular_file())
      written.insert(std::filesystem::relative(e.path().parent_path(), out.path()).string());
  EXPECT_EQ(written, directories);
  for (const std::string &dir : directories) {
    std::set<std::string> made, committed;
    for (const auto &e : std::filesystem::directory_iterator(out.file(dir)))
      made.insert(e.path().filename().string());
    for (const auto &e : std::filesystem::directory_iterator(source + "/" + dir))
      committed.insert(e.path().filename().string());
    // Compares names both ways, so a file missing on either side fails.
    EXPECT_EQ(made, committed) << dir;
    // Not the bytes themselves on a difference: the icon is a binary file.
    for (const std::string &name : made)
      EXPECT_TRUE(pbx_test::read_file(out.file(dir + "/" + name)) ==
                  pbx_test::read_file(source + "/" + dir + "/" + name))
          << dir << "/" << name << " differs from what the generator makes";
  }
}

// The icon theme takes an icon only at the size of its directory; its
// ground is transparent, so it needs the alpha channel.
TEST(ArtworkGenerator, DesktopIconIsA48By48PngWithAlpha) {
  const std::string png =
      pbx_test::read_file(std::string(PEBBIX_SOURCE_DIR) + "/data/icons/48x48/pebbix.png");
  // Signature (8 bytes), chunk length (4), chunk type (4) and the IHDR fields up to the interlace
  // byte (13) make 29.
  ASSERT_GE(png.size(), 29u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // Masks to 0xff so a byte above 127 is not sign-extended where char is signed.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(png[i] & 0xff); };
  const auto big_endian = [&](std::size_t i) {
    return byte(i) << 24 | byte(i + 1) << 16 | byte(i + 2) << 8 | byte(i + 3);
  };
  // IHDR begins with width then height as big-endian 32-bit numbers, followed by the bit depth and
  // colour type bytes.
  EXPECT_EQ(big_endian(16), 48u);
  EXPECT_EQ(big_endian(20), 48u);
  EXPECT_EQ(byte(24), 8u) << "bit depth";
  EXPECT_EQ(byte(25), 6u) << "colour type: RGB with alpha";
}

}  // namespace
