// The real binary quitting where its pet cannot be saved: a full file system,
// a FIFO in the save file's place, a file the user may only read, a read-only
// mount; and a full file system whose old save file still takes the record.
// Each run starts the game, lets a tick or two pass and quits through the
// icon; the exit status, both output streams and the file left on disk tell
// what happened.
#include "x_support.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

using namespace pbx_test;

namespace {

enum class Place { full_file_system, fifo, read_only_file, read_only_mount, full_with_old_file };

struct SaveAtQuit {
  const char *name;
  Place place;
  bool as_plain_user;
  int points;               // on the closing line
  const char *read_reason;  // on standard error at start-up; null: none
  const char *save_reason;  // on standard error on quit; null: saved, status 0
};

constexpr SaveAtQuit cases[] = {
    {"FullFileSystem", Place::full_file_system, false, 0, nullptr, "No space left on device"},
    {"Fifo", Place::fifo, false, 0, "not a regular file", "not a regular file"},
    {"FileTheUserMayOnlyRead", Place::read_only_file, true, 120, nullptr, "Permission denied"},
    {"ReadOnlyMount", Place::read_only_mount, false, 120, nullptr, "Read-only file system"},
    // On tmpfs an old file's page takes the new record in place: saved.
    {"FullFileSystemWithAnOldFile", Place::full_with_old_file, false, 120, nullptr, nullptr},
};

void PrintTo(const SaveAtQuit &c, std::ostream *os) { *os << c.name; }

class SaveAtQuitTest : public testing::TestWithParam<SaveAtQuit> {};

const std::string old_pet = "120#60#70###########";

bool write_text(const std::string &path, const std::string &text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return close(fd) == 0 && ok;
}

// This process in a mount namespace of its own, with nothing propagating
// back: as root directly, else as root of a new user namespace. Nothing, or
// why neither works.
std::optional<std::string> own_mount_namespace() {
  if (unshare(CLONE_NEWNS) != 0) {
    int as_root = errno;
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("no mount namespace: ") + std::strerror(as_root) +
             ", and no user one: " + std::strerror(errno);
    if (!write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return std::string("user namespace without an id map: ") + std::strerror(errno);
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("cannot make / private: ") + std::strerror(errno);
  return std::nullopt;
}

// A mount of this process on `target`, taken off at the end so that the
// TempDir under it can be removed.
class Mounted {
 public:
  explicit Mounted(std::string target) : target_(std::move(target)) {}
  ~Mounted() { umount2(target_.c_str(), MNT_DETACH); }
  Mounted(const Mounted &) = delete;
  Mounted &operator=(const Mounted &) = delete;

 private:
  std::string target_;
};

// Writes `path` until the file system has no room left; the errno that
// stopped it.
int fill_up(const std::string &path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return errno;
  const std::vector<char> block(1024, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  int error = errno;
  close(fd);
  return error;
}

}  // namespace

TEST_P(SaveAtQuitTest, StatusOutputAndTheFileLeftBehind) {
  const SaveAtQuit &c = GetParam();
  Xvfb server;
  TempDir home;
  const std::string save = home.file(".quibbo");

  std::optional<Mounted> mounted;
  int fifo_reader = -1;
  switch (c.place) {
    case Place::full_file_system:
    case Place::full_with_old_file: {
      if (auto why = own_mount_namespace()) GTEST_SKIP() << *why;
      ASSERT_EQ(mount("pebbix-test", home.path().c_str(), "tmpfs", 0, "size=8k,mode=0755"), 0)
          << std::strerror(errno);
      mounted.emplace(home.path());
      if (c.place == Place::full_with_old_file) write_file(save, old_pet + "old tail");
      ASSERT_EQ(fill_up(home.file("filler")), ENOSPC);
      break;
    }
    case Place::fifo:
      fifo_reader = plant_fifo(save);
      ASSERT_GE(fifo_reader, 0) << std::strerror(errno);
      break;
    case Place::read_only_file:
      // The owner may read it but not write it; the game runs as a plain user.
      write_file(save, old_pet);
      ASSERT_EQ(chmod(save.c_str(), 0400), 0);
      break;
    case Place::read_only_mount:
      write_file(save, old_pet);
      if (auto why = own_mount_namespace()) GTEST_SKIP() << *why;
      ASSERT_EQ(mount(home.path().c_str(), home.path().c_str(), nullptr, MS_BIND, nullptr), 0)
          << std::strerror(errno);
      mounted.emplace(home.path());
      ASSERT_EQ(
          mount(nullptr, home.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
          0)
          << std::strerror(errno);
      break;
  }

  {
    GameProcess game({.args = {"-nosplash"},
                      .display = server.display_name(),
                      .home = home.path(),
                      .as_plain_user = c.as_plain_user});
    ASSERT_NE(game.wait_for_window(20000), 0u) << game.err();
    ASSERT_TRUE(game.wait_for_first_tick()) << game.err();
    sleep_ms(800);  // two pet ticks more
    game.click(quit_icon);
    EXPECT_EQ(game.wait_exit(20000), c.save_reason ? 1 : 0);
    EXPECT_EQ(game.out(), closing_line(c.points));
    std::string err;
    if (c.read_reason) err += read_failure_line(save, c.read_reason);
    if (c.save_reason) err += save_failure_line(save, c.save_reason);
    EXPECT_EQ(game.err(), err);
  }

  switch (c.place) {
    case Place::full_file_system:
      EXPECT_EQ(dir_entries(home.path()), std::vector<std::string>{"filler"})
          << "an empty save file left behind";
      break;
    case Place::full_with_old_file: {
      // Written in place over the old one, whose tail stays.
      std::smatch m;
      const std::string bytes = read_file(save);
      ASSERT_TRUE(std::regex_match(bytes, m, std::regex("(120#[0-9]+#[0-9]+###########)(.*)")))
          << bytes;
      EXPECT_EQ(m[2].str(), (old_pet + "old tail").substr(m[1].length()));
      break;
    }
    case Place::fifo: expect_fifo_left_empty(save, fifo_reader); break;
    case Place::read_only_file:
      EXPECT_EQ(read_file(save), old_pet);
      EXPECT_EQ(file_mode(save), 0400);
      EXPECT_EQ(dir_entries(home.path()), std::vector<std::string>{".quibbo"});
      break;
    case Place::read_only_mount: EXPECT_EQ(read_file(save), old_pet); break;
  }
}

INSTANTIATE_TEST_SUITE_P(Places, SaveAtQuitTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<SaveAtQuit> &info) {
                           return std::string(info.param.name);
                         });
