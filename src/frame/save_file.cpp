// The save file $HOME/.quibbo: age, hunger and health as "age#hunger#health"
// and ten empty fields, read once at start-up and written in place on quit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "frame_private.h"

namespace {

constexpr std::size_t path_size = 1024;   // the path with its zero byte
constexpr std::size_t field_size = 1024;  // one field with its zero byte
constexpr int enlightened_above_age = 500;

using PathBuffer = std::array<char, path_size>;

// "%s/.quibbo" under HOME (an empty HOME counts as set), else ".quibbo" in
// the working directory. False when the path does not fit: the file then
// counts as missing and is never written.
bool save_file_path(PathBuffer &path) {
  const char *home = std::getenv("HOME");
  int n = home ? std::snprintf(path.data(), path.size(), "%s/.quibbo", home)
               : std::snprintf(path.data(), path.size(), ".quibbo");
  return n >= 0 && static_cast<std::size_t>(n) < path.size();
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

// The save file opened for update ("r+"), or null. Opening never blocks (a
// FIFO planted in its place would otherwise hang start-up), and anything but
// a regular file is refused; a link to a regular file is followed.
std::FILE *open_save_file(const char *path, int extra_flags = 0) {
  int fd = open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | extra_flags, 0700);
  if (fd < 0) return nullptr;
  struct stat st {};
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE *file = fdopen(fd, "r+");
  if (!file) close(fd);
  return file;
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
  PathBuffer path;
  if (!save_file_path(path)) return 0;
  // Update mode, although the file is only read.
  std::FILE *file = open_save_file(path.data());
  if (!file) return 0;
  read_save_file(file, the_pet);
  std::fclose(file);
  return 0;
}

void save_and_exit() {
  PathBuffer path;
  if (save_file_path(path)) {
    // Created without truncation if missing, but never through a link: one
    // left dangling in a shared directory would have us create its target.
    std::FILE *file = open_save_file(path.data());
    if (!file) file = open_save_file(path.data(), O_CREAT | O_NOFOLLOW);
    if (file) {
      // Written over the old content, never truncated: a longer old file keeps
      // its tail behind the fields the reader takes.
      std::fprintf(file, "%d#%d#%d###########", the_pet.age, the_pet.hunger, the_pet.health);
      std::fclose(file);
    }
  }
  std::printf("\n[Pebbix] : Enlightenment Points so far : %d\n\n", the_pet.age);
  std::exit(0);
}
