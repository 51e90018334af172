// libFuzzer target for the save-file reader: whatever bytes $HOME/.quibbo
// holds, reading never crashes, leaks no descriptor, and the pet takes only
// the values the reading rules allow (checked against a small model of them).
// Each input is read twice: from memory by the reader itself, and from the
// real file by load_save_file.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "frame/frame_private.h"

namespace {

std::string save_dir, save_path;
int free_fd = -1;  // the lowest free descriptor before any reading

constexpr int start_age = 0, start_hunger = 5, start_health = 40;

// What a field turns into, as atoi reads it; empty when the digits do not
// fit an int (their value is then not laid down, only the ranges are checked).
std::optional<int> field_value(const std::string &field) {
  std::size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  long long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

struct Expected {
  bool exact = true;  // false once a field is too long or its number overflows
  int age = start_age, hunger = start_hunger, health = start_health, enlightened = 0;
};

Expected model(const std::uint8_t *data, std::size_t size) {
  Expected e;
  std::string field;
  int index = 0;
  for (std::size_t i = 0; i < size; ++i) {
    std::uint8_t byte = data[i];
    if (byte == 0x00 || byte == 0xff) break;
    if (byte != '#') {
      field.push_back(static_cast<char>(byte));
      continue;
    }
    if (index <= 2) {
      std::optional<int> v = field.size() < 1024 ? field_value(field) : std::nullopt;
      if (!v) {
        e.exact = false;
      } else if (index == 0 && *v >= 0) {
        e.age = *v;
        if (*v > 500) e.enlightened = 1;
      } else if (index == 1 && *v >= 0 && *v <= 100) {
        e.hunger = *v;
      } else if (index == 2 && *v >= 0 && *v <= 100) {
        e.health = *v;
      }
    }
    ++index;
    field.clear();
  }
  return e;
}

void check(bool ok, const char *what) {
  if (ok) return;
  std::fprintf(stderr, "save file reader: %s\n", what);
  std::abort();
}

int lowest_free_fd() {
  int fd = open("/dev/null", O_RDONLY);
  close(fd);
  return fd;
}

Pet start_pet() {
  Pet pet{};
  pet.x = 80;
  pet.y = 100;
  pet.state = QUIBBO_AWAKE_MOVING_1;
  pet.age = start_age;
  pet.hunger = start_hunger;
  pet.play = 50;
  pet.health = start_health;
  pet.splash = 1;
  return pet;
}

void check_pet(const Pet &p, const std::uint8_t *data, std::size_t size) {
  check(p.age >= 0, "negative age taken");
  check(p.hunger >= 0 && p.hunger <= 100, "hunger outside 0..100 taken");
  check(p.health >= 0 && p.health <= 100, "health outside 0..100 taken");
  check(p.enlightened == 0 || (p.enlightened == 1 && p.age > 500),
        "enlightened without an age above 500");
  check(p.x == 80 && p.y == 100 && p.state == QUIBBO_AWAKE_MOVING_1 && p.play == 50 &&
            p.splash == 1 && p.mess == 0,
        "a field that is not saved was changed");
  Expected e = model(data, size);
  if (e.exact) {
    check(p.age == e.age, "age differs from the reading rules");
    check(p.hunger == e.hunger, "hunger differs from the reading rules");
    check(p.health == e.health, "health differs from the reading rules");
    check(p.enlightened == e.enlightened, "enlightened differs from the reading rules");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // In memory where possible: the file is rewritten for every input.
  std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  dir += "/pebbix-fuzz-XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  setenv("HOME", dir.c_str(), 1);
  save_dir = dir;
  save_path = save_dir + "/.quibbo";
  std::atexit([] {
    std::remove(save_path.c_str());
    rmdir(save_dir.c_str());
  });
  free_fd = lowest_free_fd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // From memory.
  Pet from_memory = start_pet();
  if (size) {
    FILE *memory = fmemopen(const_cast<std::uint8_t *>(data), size, "r");
    check(memory != nullptr, "fmemopen failed");
    read_save_file(memory, from_memory);
    std::fclose(memory);
  }
  check_pet(from_memory, data, size);

  // From $HOME/.quibbo, as at start-up.
  FILE *f = std::fopen(save_path.c_str(), "wb");
  check(f != nullptr, "the save file could not be written (descriptors used up?)");
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  the_pet = start_pet();
  check(load_save_file() == 0, "load_save_file returned non-zero");
  check_pet(the_pet, data, size);
  // libFuzzer's own threads may hold a descriptor for a moment; a reader that
  // leaks one per input soon goes past this.
  check(lowest_free_fd() < free_fd + 8, "descriptors are left open");
  return 0;
}
