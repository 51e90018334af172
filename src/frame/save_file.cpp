// The save file $HOME/.quibbo: age, hunger and health as "age#hunger#health"
// and ten empty fields, read once at start-up and written in place on quit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "frame_private.h"

namespace {

constexpr std::size_t path_size = 1024;   // the path with its zero byte
constexpr std::size_t field_size = 1024;  // one field with its zero byte
constexpr int enlightened_above_age = 500;

// Why the save file could not be used: an errno value, or one of these.
constexpr int not_regular = -1, dangling_link = -2;

constexpr std::string_view read_failed = "could not read the saved pet from";
constexpr std::string_view save_failed = "could not save the pet to";

// "$HOME/.quibbo" (an empty HOME counts as set), else ".quibbo" in the
// working directory. Kept whole even when it does not fit, for the report.
std::string save_file_path() {
  const char *home = std::getenv("HOME");
  return home ? std::string(home) + "/.quibbo" : std::string(".quibbo");
}

// A path that does not fit counts as missing and is never written.
bool path_fits(const std::string &path) { return path.size() < path_size; }

// errno after a failed call; a stream may fail without setting it.
int last_error() { return errno ? errno : EIO; }

std::string_view reason_text(int why) {
  switch (why) {
    case not_regular: return "not a regular file";
    case dangling_link: return "a symbolic link to a missing file";
    default: return std::strerror(why);
  }
}

// The one line on standard error for a save file that could not be used.
void report(std::string_view what, const std::string &path, int why) {
  std::string_view reason = reason_text(why);
  std::fprintf(stderr, "pebbix: %.*s %s: %.*s\n", static_cast<int>(what.size()), what.data(),
               path.c_str(), static_cast<int>(reason.size()), reason.data());
}

// Opening never blocks: a FIFO planted in the file's place would otherwise
// hang start-up. A link to a regular file is followed.
int open_save_fd(const char *path, int flags) {
  return open(path, flags | O_NONBLOCK | O_NOCTTY, 0700);
}

// Why open_save_fd failed; a socket or a missing device gives ENXIO.
int open_error() { return errno == ENXIO ? not_regular : last_error(); }

// The descriptor as a blocking stream in `mode`, or null with `why` set and
// the descriptor closed: anything but a regular file is refused.
std::FILE *as_stream(int fd, const char *mode, int &why) {
  struct stat st {};
  int flags = -1;
  if (fstat(fd, &st) != 0)
    why = last_error();
  else if (S_ISDIR(st.st_mode))
    why = EISDIR;
  else if (!S_ISREG(st.st_mode))
    why = not_regular;
  else if ((flags = fcntl(fd, F_GETFL)) < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    why = last_error();
  std::FILE *file = why ? nullptr : fdopen(fd, mode);
  if (!file) {
    if (!why) why = last_error();
    close(fd);
  }
  return file;
}

// Reads the file into `pet`: 0 when it was read or is simply missing (a
// first run), else why not.
int read_save_file_at(const std::string &path, Pet &pet) {
  if (!path_fits(path)) return ENAMETOOLONG;
  // Read access is enough: a file the user may only read still holds the pet.
  int fd = open_save_fd(path.c_str(), O_RDONLY);
  if (fd < 0) return errno == ENOENT ? 0 : open_error();
  int why = 0;
  std::FILE *file = as_stream(fd, "r", why);
  if (!file) return why;
  errno = 0;
  read_save_file(file, pet);
  if (std::ferror(file)) why = last_error();
  std::fclose(file);
  return why;
}

// Writes the record: 0 when it reached the disk whole, else why not.
int write_save_file_at(const std::string &path, const Pet &pet) {
  if (!path_fits(path)) return ENAMETOOLONG;
  const char *name = path.c_str();
  bool created = false;
  int fd = open_save_fd(name, O_RDWR);
  if (fd < 0 && errno == ENOENT) {
    // Created without truncation, but never through a link: one left dangling
    // in a shared directory would have us create its target. O_EXCL tells
    // whether this quit made the file, and so may remove it again.
    fd = open_save_fd(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
      fd = open_save_fd(name, O_RDWR | O_CREAT | O_NOFOLLOW);
      if (fd < 0 && errno == ELOOP) return dangling_link;
    }
  }
  if (fd < 0) return open_error();
  int why = 0;
  std::FILE *file = as_stream(fd, "r+", why);
  if (file) {
    // Written over the old content, never truncated: a longer old file keeps
    // its tail behind the fields the reader takes.
    errno = 0;
    if (std::fprintf(file, "%d#%d#%d###########", pet.age, pet.hunger, pet.health) < 0)
      why = last_error();
    if (std::fflush(file) != 0 && !why) why = last_error();
    if (std::fclose(file) != 0 && !why) why = last_error();
  }
  // No empty or cut record of ours left behind; an old file stays.
  if (why && created) unlink(name);
  return why;
}

// A field read the way atoi reads it: blanks, an optional sign, then digits up
// to the first other byte; no digits gives 0. Nothing when the number lies
// beyond the range of int.
std::optional<int> field_value(std::string_view field) {
  constexpr std::string_view white_space = " \t\n\v\f\r";
  std::size_t i = 0;
  while (i < field.size() && white_space.find(field[i]) != std::string_view::npos) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  // Accumulate towards the negative side, which holds one value more.
  long long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 - (field[i] - '0');
    if (value < INT_MIN) return std::nullopt;
  }
  if (!negative) {
    value = -value;
    if (value > INT_MAX) return std::nullopt;
  }
  return static_cast<int>(value);
}

// Field index -> where its value goes, and which values it takes.
void apply_field(Pet &pet, int index, int value) {
  switch (index) {
    case 0:
      if (value < 0) return;
      pet.age = value;
      if (value > enlightened_above_age) pet.enlightened = 1;
      return;
    case 1:
      if (value >= 0 && value <= 100) pet.hunger = value;
      return;
    case 2:
      if (value >= 0 && value <= 100) pet.health = value;
      return;
    default:  // the ten empty fields, and any beyond them
      return;
  }
}

}  // namespace

void read_save_file(std::FILE *file, Pet &pet) {
  std::array<char, field_size> field;
  std::size_t length = 0;
  bool too_long = false;
  int index = 0;
  for (;;) {
    int c = std::getc(file);
    // A field still under way at the end is dropped.
    if (c == EOF || c == 0x00 || c == 0xFF) return;
    if (c == '#') {
      if (!too_long) {
        std::optional<int> value = field_value(std::string_view(field.data(), length));
        if (value) apply_field(pet, index, *value);
      }
      if (index < INT_MAX) ++index;
      length = 0;
      too_long = false;
    } else if (length + 1 < field.size()) {
      field[length++] = static_cast<char>(c);
    } else {
      too_long = true;  // not taken; reading goes on at the next "#"
    }
  }
}

int load_save_file() {
  const std::string path = save_file_path();
  if (int why = read_save_file_at(path, the_pet)) report(read_failed, path, why);
  return 0;
}

void save_and_exit() {
  const std::string path = save_file_path();
  int why = write_save_file_at(path, the_pet);
  if (why) report(save_failed, path, why);
  std::printf("\n[Pebbix] : Enlightenment Points so far : %d\n\n", the_pet.age);
  std::exit(why ? 1 : 0);
}
