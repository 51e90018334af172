// Test support: temporary directories and the files the tests plant and
// read back.
#include "files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace pbx_test {

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place, so the template must be a writable array.
  char tmpl[] = "/tmp/pebbix-test-XXXXXX";
  char *p = mkdtemp(tmpl);
  if (!p) throw std::runtime_error("mkdtemp");
  path_ = p;
}

// The error_code overloads keep the destructor from throwing when the directory is already gone or
// cannot be removed.
TempDir::~TempDir() {
  std::error_code ec;
  // A test may have left a directory without write permission.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  // Adding owner_all first lets remove_all descend into the top directory even when a test took
  // its write or search permission away.
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string &path) {
  // A file that cannot be opened inserts nothing, so the result is then an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

mode_t file_type(const std::string &path) {
  struct stat st {};
  // lstat reports a symlink as S_IFLNK instead of its target's type; S_IFMT keeps only the type
  // bits.
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

int file_mode(const std::string &path) {
  struct stat st {};
  // 07777 keeps the permission bits together with setuid, setgid and sticky.
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::vector<std::string> dir_entries(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no fixed order, so sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

int plant_fifo(const std::string &path) {
  if (mkfifo(path.c_str(), 0600) != 0) return -1;
  // O_NONBLOCK lets this open of the reading end return at once even though no writer exists yet.
  return open(path.c_str(), O_RDONLY | O_NONBLOCK);
}

void expect_fifo_left_empty(const std::string &path, int reader) {
  EXPECT_EQ(file_type(path), S_IFIFO);
  char byte;
  // With nothing written, a nonblocking read gives 0 when no writer holds the FIFO, or -1 with
  // EAGAIN while one does; both pass.
  EXPECT_LE(read(reader, &byte, 1), 0) << "the game wrote into the FIFO";
  close(reader);
}

}  // namespace pbx_test
