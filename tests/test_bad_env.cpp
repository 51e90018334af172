// The real binary in a hostile environment: a server without the bubble's
// Courier font, a HOME it cannot write, a save file that is a directory, a
// FIFO, a socket or a link, closed standard streams.
// It must keep running and report X errors in its usual form. Quitting still
// prints the closing line; it exits with status 0 when the pet was saved, else
// with status 1 after one line on standard error naming the file and the
// reason, as a save file that exists but cannot be read gets at start-up.
#include "x_support.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string>

using namespace pbx_test;

namespace {

constexpr char closing_line_pattern[] =
    "\n\\[Pebbix\\] : Enlightenment Points so far : -?[0-9]+\n\n$";
constexpr char x_error_header[] = "*** X error occurred ***";

enum class Home { fresh, read_only, under_proc, plain_file, save_is_directory };

struct BadEnvironment {
  const char *name;
  bool without_courier;
  Home home;
  const char *read_reason;  // on standard error at start-up; null: none
  const char *save_reason;  // on standard error on quit; null: saved
};

constexpr BadEnvironment cases[] = {
    {"NoCourierFont", true, Home::fresh, nullptr, nullptr},
    {"ReadOnlyHome", false, Home::read_only, nullptr, "Permission denied"},
    {"HomeUnderProc", false, Home::under_proc, nullptr, "No such file or directory"},
    {"HomeIsAPlainFile", false, Home::plain_file, "Not a directory", "Not a directory"},
    {"SaveFileIsADirectory", false, Home::save_is_directory, "Is a directory", "Is a directory"},
    {"AllAtOnce", true, Home::save_is_directory, "Is a directory", "Is a directory"},
};

void PrintTo(const BadEnvironment &c, std::ostream *os) { *os << c.name; }

class BadEnvironmentTest : public testing::TestWithParam<BadEnvironment> {};

// The game's own lines of standard error, without the X error reports'
// numbers, which end in no line break and so run into the line after them.
std::string own_lines(const std::string &err) {
  std::string own;
  for (std::size_t at = err.find("pebbix: "); at != std::string::npos;
       at = err.find("pebbix: ", at + 1)) {
    std::size_t end = err.find('\n', at);
    own += err.substr(at, end == std::string::npos ? end : end + 1 - at);
  }
  return own;
}

// What the game should print on standard error about `save_path`.
std::string expected_lines(const std::string &save_path, const char *read_reason,
                           const char *save_reason) {
  std::string lines;
  if (read_reason) lines += read_failure_line(save_path, read_reason);
  if (save_reason) lines += save_failure_line(save_path, save_reason);
  return lines;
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
    // Run as nobody when we are root, whom permissions do not stop.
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
                    .working_dir = working_dir,
                    .as_plain_user = c.home == Home::read_only});
  ASSERT_NE(game.wait_for_window(20000), 0u);
  ASSERT_TRUE(game.wait_for_first_tick()) << game.err();
  sleep_ms(1500);  // a few pet ticks more
  game.click(play_icon);
  sleep_ms(1500);  // the mini-game renders its score on the bubble canvas
  game.key(key_q);
  sleep_ms(1000);
  ASSERT_TRUE(game.running()) << game.err();

  game.click(quit_icon);
  ASSERT_EQ(game.wait_exit(20000), c.save_reason ? 1 : 0) << game.err();
  std::string out = game.out();
  EXPECT_TRUE(std::regex_search(out, std::regex(closing_line_pattern))) << out;
  EXPECT_EQ(own_lines(game.err()), expected_lines(home + "/.quibbo", c.read_reason, c.save_reason))
      << game.err();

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
    case Home::read_only: EXPECT_FALSE(std::filesystem::exists(dir.file(".quibbo"))); break;
    case Home::plain_file: EXPECT_EQ(read_file(home), "not a directory\n"); break;
    case Home::save_is_directory: EXPECT_EQ(file_type(dir.file(".quibbo")), S_IFDIR); break;
    case Home::under_proc: break;
  }
}

INSTANTIATE_TEST_SUITE_P(Environments, BadEnvironmentTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<BadEnvironment> &info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Hostile surroundings: a save file that is not a plain file or is a link
// planted in a shared directory, and standard streams closed by a launcher.
// Every run plays a little (the mini-game draws its score in the missing
// Courier, which reports an X error), goes back and quits through the icon.

namespace {

enum class SaveFile { missing, fifo, socket, link_to_dev_zero, dangling_link, link_to_file };

struct Hostile {
  const char *name;
  SaveFile save;
  bool close_stdout, close_stderr;
  int points;                          // on the closing line
  std::optional<std::string> written;  // what the save file (or its target) holds
  const char *read_reason = nullptr;   // on standard error at start-up; null: none
  const char *save_reason = nullptr;   // on standard error on quit; null: saved
};

// A missing file gets the new pet's values; one reached through a link is
// written in place, keeping the tail of its longer old content.
const std::string new_pet_bytes = "0#5#40###########";
const std::string kept_pet = "120#60#70#old#old#old#";

constexpr char not_regular[] = "not a regular file";

const Hostile hostile_cases[] = {
    {"FifoSaveFile", SaveFile::fifo, false, false, 0, std::nullopt, not_regular, not_regular},
    {"SocketSaveFile", SaveFile::socket, false, false, 0, std::nullopt, not_regular, not_regular},
    {"LinkToDevZero", SaveFile::link_to_dev_zero, false, false, 0, std::nullopt, not_regular,
     not_regular},
    // A link to a missing file is a missing file to read, but is not followed
    // to create one.
    {"DanglingLink", SaveFile::dangling_link, false, false, 0, std::nullopt, nullptr,
     "a symbolic link to a missing file"},
    {"LinkToARegularFile", SaveFile::link_to_file, false, false, 120,
     "120#60#70###########" + kept_pet.substr(20)},
    {"StandardErrorClosed", SaveFile::missing, false, true, 0, new_pet_bytes},
    {"StandardOutputAndErrorClosed", SaveFile::missing, true, true, 0, new_pet_bytes},
};

void PrintTo(const Hostile &c, std::ostream *os) { *os << c.name; }

class HostileSurroundingsTest : public testing::TestWithParam<Hostile> {};

}  // namespace

TEST_P(HostileSurroundingsTest, PlaysQuitsAndWritesOnlyARegularFile) {
  const Hostile &c = GetParam();
  Xvfb server({"-fp", "/usr/share/fonts/X11/misc"}, "640x480x24", 75);
  TempDir dir;
  const std::string save = dir.file(".quibbo"), target = dir.file("elsewhere");

  int fifo_reader = -1, socket_fd = -1;
  switch (c.save) {
    case SaveFile::missing: break;
    case SaveFile::fifo:
      fifo_reader = plant_fifo(save);
      ASSERT_GE(fifo_reader, 0) << std::strerror(errno);
      break;
    case SaveFile::socket: {
      socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(save.size(), sizeof address.sun_path);
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", save.c_str());
      ASSERT_EQ(bind(socket_fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
      break;
    }
    case SaveFile::link_to_dev_zero: ASSERT_EQ(symlink("/dev/zero", save.c_str()), 0); break;
    case SaveFile::dangling_link: ASSERT_EQ(symlink(target.c_str(), save.c_str()), 0); break;
    case SaveFile::link_to_file:
      write_file(target, kept_pet);
      ASSERT_EQ(symlink(target.c_str(), save.c_str()), 0);
      break;
  }

  {
    GameProcess game({.args = {"-nosplash"},
                      .display = server.display_name(),
                      .home = dir.path(),
                      .close_stdout = c.close_stdout,
                      .close_stderr = c.close_stderr});
    ASSERT_NE(game.wait_for_window(20000), 0u) << "no window: the game hangs at start-up";
    ASSERT_TRUE(game.wait_for_first_tick()) << game.err();
    sleep_ms(1500);
    game.click(play_icon);
    sleep_ms(3000);  // enough error reports to fill a buffer of standard output
    game.key(key_q);
    sleep_ms(1000);
    game.click(quit_icon);
    ASSERT_EQ(game.wait_exit(20000), c.save_reason ? 1 : 0) << game.err();
    EXPECT_EQ(own_lines(game.err()), expected_lines(save, c.read_reason, c.save_reason))
        << game.err();
    if (c.close_stdout) {
      EXPECT_EQ(game.out(), "");
    } else {
      std::string closing = closing_line(c.points);
      std::string out = game.out();
      ASSERT_GE(out.size(), closing.size()) << out;
      EXPECT_EQ(out.substr(out.size() - closing.size()), closing);
    }
  }

  switch (c.save) {
    case SaveFile::missing:
      EXPECT_EQ(file_type(save), S_IFREG);
      EXPECT_EQ(read_file(save), *c.written);
      break;
    case SaveFile::fifo: expect_fifo_left_empty(save, fifo_reader); break;
    case SaveFile::socket:
      EXPECT_EQ(file_type(save), S_IFSOCK);
      close(socket_fd);
      break;
    case SaveFile::link_to_dev_zero:
      EXPECT_EQ(file_type(save), S_IFLNK);
      EXPECT_EQ(file_type("/dev/zero"), S_IFCHR);
      break;
    case SaveFile::dangling_link:
      EXPECT_EQ(file_type(save), S_IFLNK);
      EXPECT_EQ(file_type(target), 0) << "created where the link points";
      break;
    case SaveFile::link_to_file:
      EXPECT_EQ(file_type(save), S_IFLNK);
      EXPECT_EQ(read_file(target), *c.written);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Surroundings, HostileSurroundingsTest, testing::ValuesIn(hostile_cases),
                         [](const testing::TestParamInfo<Hostile> &info) {
                           return std::string(info.param.name);
                         });
