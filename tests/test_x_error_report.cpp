// The X error report: a real protocol error on the game's own connection,
// what reaches each stream, and the choice of the numbers' formats.
#include "x_support.h"

#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <utility>

#include "frame/frame_private.h"

using namespace pbx_test;

namespace {

// Standard output and standard error into files while it is active.
class CapturedStreams {
 public:
  CapturedStreams() {
    std::fflush(stdout);
    std::fflush(stderr);
    saved_out_ = dup(1);
    saved_err_ = dup(2);
    redirect(1, dir_.file("out"));
    redirect(2, dir_.file("err"));
  }
  ~CapturedStreams() { restore(); }

  // Ends the capture: what went to standard output and to standard error.
  std::pair<std::string, std::string> finish() {
    restore();
    return {read_file(dir_.file("out")), read_file(dir_.file("err"))};
  }

 private:
  static void redirect(int target, const std::string &path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, target);
    close(fd);
  }
  void restore() {
    if (saved_out_ < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out_, 1);
    dup2(saved_err_, 2);
    close(saved_out_);
    close(saved_err_);
    saved_out_ = saved_err_ = -1;
  }
  TempDir dir_;
  int saved_out_ = -1, saved_err_ = -1;
};

constexpr const char *report_header = "\n*** X error occurred ***\n";

// Standard output's part of one report.
std::string out_part(const std::string &description, const std::string &request) {
  return std::string(report_header) + "Description = '" + description + "'\n   (" + request +
         ")\n  \n  \n  \n  \n";
}

// Standard error's part of one report, up to the current serial's value.
std::string err_part_before_current(int major, int minor, unsigned long resource,
                                    unsigned long serial) {
  char text[512];
  std::snprintf(text, sizeof text,
                "Major opcode of failed request:  %d"
                "Minor opcode of failed request:  %d"
                "Resource id in failed request:  0x%lx"
                "Serial number of failed request:  %lu"
                "Current serial number in output stream:  ",
                major, minor, resource, serial);
  return text;
}

}  // namespace

TEST(XErrorReport, CopyFromAMissingPixmapIsReportedOnBothStreams) {
  start_in_process({"-nosplash"});
  Display *d = XtDisplay(the_pet.drawing_area);
  Pixmap missing = XAllocID(d);  // an id of ours that names nothing

  CapturedStreams capture;
  unsigned long serial = NextRequest(d);
  XCopyArea(d, missing, game_window(), drawing_gc(the_pet.drawing_area), 0, 0, 10, 10, 0, 0);
  XSync(d, False);
  unsigned long after = NextRequest(d);
  auto [out, err] = capture.finish();

  EXPECT_EQ(out, out_part("BadDrawable (invalid Pixmap or Window parameter)", "X_CopyArea"));
  std::string before_current = err_part_before_current(62, 0, missing, serial);
  ASSERT_EQ(err.substr(0, before_current.size()), before_current) << err;
  std::string current = err.substr(before_current.size());
  ASSERT_FALSE(current.empty());
  ASSERT_EQ(current.find_first_not_of("0123456789"), std::string::npos) << current;
  unsigned long current_serial = std::stoul(current);
  EXPECT_GE(current_serial, serial);
  EXPECT_LT(current_serial, after);
}

TEST(XErrorReport, AnExtensionRequestHasABlankName) {
  start_in_process({"-nosplash"});
  Display *d = XtDisplay(the_pet.drawing_area);
  int major = 0, first_event = 0, first_error = 0;
  ASSERT_TRUE(XQueryExtension(d, "XTEST", &major, &first_event, &first_error));
  int version_major = 0, version_minor = 0;
  ASSERT_TRUE(XTestQueryExtension(d, &first_event, &first_error, &version_major, &version_minor));

  CapturedStreams capture;
  unsigned long serial = NextRequest(d);
  XTestFakeKeyEvent(d, 1, True, 0);  // keycode 1 lies below every keyboard's range
  XSync(d, False);
  auto [out, err] = capture.finish();

  EXPECT_EQ(out, out_part("BadValue (integer parameter out of range for operation)", " "));
  // XTest's fake input is its minor request 2.
  std::string before_current = err_part_before_current(major, 2, 1, serial);
  EXPECT_EQ(err.substr(0, before_current.size()), before_current) << err;
}

TEST(XErrorReport, TheGameCarriesOnAfterEveryError) {
  start_in_process({"-nosplash"});
  Display *d = XtDisplay(the_pet.drawing_area);
  GC gc = drawing_gc(the_pet.drawing_area);

  CapturedStreams capture;
  for (int i = 0; i < 3; ++i) {
    XCopyArea(d, XAllocID(d), game_window(), gc, 0, 0, 10, 10, 0, 0);
    XSync(d, False);
  }
  CopyRecorder recorder;
  run_until([&] { return !recorder.copies.empty(); });  // the pet tick goes on drawing
  auto [out, err] = capture.finish();

  std::size_t reports = 0;
  for (std::size_t at = out.find(report_header); at != std::string::npos;
       at = out.find(report_header, at + 1))
    ++reports;
  EXPECT_EQ(reports, 3u);
  EXPECT_FALSE(recorder.copies.empty());
  XWindowAttributes attributes;
  EXPECT_NE(XGetWindowAttributes(d, game_window(), &attributes), 0);
}

// The database's texts are used only when printf can print one unsigned long
// through them safely; anything else gives " %d ".
TEST(XErrorReport, NumberFormatTable) {
  struct Case {
    const char *database_text;
    unsigned long value;
    const char *expected;
  };
  const Case cases[] = {
      // What the system's database holds.
      {"Major opcode of failed request:  %d", 62, "Major opcode of failed request:  62"},
      {"Resource id in failed request:  0x%lx", 0x1200001,
       "Resource id in failed request:  0x1200001"},
      {"Serial number of failed request:  %lu", ULONG_MAX,
       "Serial number of failed request:  18446744073709551615"},
      {" %d ", 42, " 42 "},
      // A value wider than the conversion's own type is printed whole.
      {"%d", 5000000000UL, "5000000000"},
      {"%u", 5000000000UL, "5000000000"},
      {"%x", 0x123456789UL, "123456789"},
      {"%hhd", 300, "300"},
      {"%lld", 42, "42"},
      // Flags, width and precision are kept.
      {"%5d|", 42, "   42|"},
      {"%-5d|", 42, "42   |"},
      {"%05lu", 42, "00042"},
      {"%#lx", 42, "0x2a"},
      {"%#o", 8, "010"},
      {"%+d", 42, "+42"},
      {"%.3i", 7, "007"},
      {"%X", 255, "FF"},
      // Anything else printf would interpret, or no conversion at all.
      {"%s", 42, " 42 "},
      {"%n", 42, " 42 "},
      {"%p", 42, " 42 "},
      {"%f", 42, " 42 "},
      {"%c", 42, " 42 "},
      {"%ls", 42, " 42 "},
      {"%Ld", 42, " 42 "},
      {"%d %d", 42, " 42 "},
      {"%d%%", 42, " 42 "},
      {"100%", 42, " 42 "},
      {"%", 42, " 42 "},
      {"%*d", 42, " 42 "},
      {"%.*d", 42, " 42 "},
      {"%1$d", 42, " 42 "},
      {"%'d", 42, " 42 "},
      {"%#d", 42, " 42 "},
      {"%1234d", 42, " 42 "},
      {"%.1234d", 42, " 42 "},
      {"no conversion", 42, " 42 "},
      {"", 42, " 42 "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.database_text);
    EXPECT_EQ(format_x_error_number(c.database_text, c.value), c.expected);
  }
}
