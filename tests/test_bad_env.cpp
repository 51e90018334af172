// The real binary in a hostile environment: a server without the bubble's
// Courier font, a HOME it cannot write, a save file that is a directory.
// It must keep running, report X errors in its usual form, and quitting must
// still print the closing line and exit with status 0.
#include "x_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>

using namespace pbx_test;

namespace {

constexpr int bar_y = 210, quit_x = 10, play_x = 107;
constexpr unsigned key_q = 24;
constexpr char closing_line[] = "\n\\[Pebbix\\] : Enlightenment Points so far : -?[0-9]+\n\n$";
constexpr char x_error_header[] = "*** X error occurred ***";

enum class Home { fresh, read_only, under_proc, plain_file, save_is_directory };

struct BadEnvironment {
  const char *name;
  bool without_courier;
  Home home;
};

constexpr BadEnvironment cases[] = {
    {"NoCourierFont", true, Home::fresh},
    {"ReadOnlyHome", false, Home::read_only},
    {"HomeUnderProc", false, Home::under_proc},
    {"HomeIsAPlainFile", false, Home::plain_file},
    {"SaveFileIsADirectory", false, Home::save_is_directory},
    {"AllAtOnce", true, Home::save_is_directory},
};

void PrintTo(const BadEnvironment &c, std::ostream *os) { *os << c.name; }

class BadEnvironmentTest : public testing::TestWithParam<BadEnvironment> {};

bool is_directory(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST_P(BadEnvironmentTest, KeepsRunningAndQuitsWithTheClosingLine) {
  const BadEnvironment &c = GetParam();
  // Only the misc fonts: "fixed" for the toolkit, no Courier.
  std::vector<std::string> font_path;
  if (c.without_courier) font_path = {"-fp", "/usr/share/fonts/X11/misc"};
  Xvfb server(font_path, "640x480x24", 75);

  TempDir dir;
  std::string home = dir.path(), working_dir;
  switch (c.home) {
    case Home::fresh: break;
    case Home::read_only: chmod(home.c_str(), 0555); break;
    case Home::under_proc: home = "/proc"; break;
    case Home::plain_file:
      write_file(dir.file("home"), "not a directory\n");
      home = dir.file("home");
      working_dir = dir.path();
      break;
    case Home::save_is_directory: std::filesystem::create_directory(dir.file(".quibbo")); break;
  }

  GameProcess game({.args = {"-nosplash"},
                    .display = server.display_name(),
                    .home = home,
                    .working_dir = working_dir});
  ASSERT_NE(game.wait_for_window(20000), 0u);
  sleep_ms(1500);  // a few pet ticks: the pet and the icon bar drawn
  game.click(play_x, bar_y);
  sleep_ms(1500);  // the mini-game renders its score on the bubble canvas
  game.key(key_q);
  sleep_ms(1000);
  ASSERT_TRUE(game.running()) << game.err();

  game.click(quit_x, bar_y);
  ASSERT_EQ(game.wait_exit(20000), 0) << game.err();
  std::string out = game.out();
  EXPECT_TRUE(std::regex_search(out, std::regex(closing_line))) << out;

  if (c.without_courier) {
    // The failed font load, in the report's own shape: the texts on standard
    // output, the numbers on standard error.
    EXPECT_NE(out.find("\n*** X error occurred ***\n"
                       "Description = 'BadName (named color or font does not exist)'\n"
                       "   (X_OpenFont)\n  \n  \n  \n  \n"),
              std::string::npos)
        << out;
    EXPECT_NE(game.err().find("Major opcode of failed request:  45"), std::string::npos)
        << game.err();
  } else {
    EXPECT_EQ(out.find(x_error_header), std::string::npos) << out;
  }

  switch (c.home) {
    case Home::fresh:
      EXPECT_TRUE(std::regex_match(read_file(dir.file(".quibbo")),
                                   std::regex("[0-9]+#-?[0-9]+#-?[0-9]+###########")));
      break;
    case Home::read_only:
      if (geteuid() != 0) {
        EXPECT_FALSE(std::filesystem::exists(dir.file(".quibbo")));
      }
      break;
    case Home::plain_file: EXPECT_EQ(read_file(home), "not a directory\n"); break;
    case Home::save_is_directory: EXPECT_TRUE(is_directory(dir.file(".quibbo"))); break;
    case Home::under_proc: break;
  }
}

INSTANTIATE_TEST_SUITE_P(Environments, BadEnvironmentTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<BadEnvironment> &info) {
                           return std::string(info.param.name);
                         });
