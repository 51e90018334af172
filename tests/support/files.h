// Test support: temporary directories and the files the tests plant and
// read back.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace pbx_test {

// A fresh temporary directory, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);
// The kind of file at path itself (a link is not followed), 0 for none.
mode_t file_type(const std::string &path);
// The permission bits of the file at path (a link is followed), -1 for none.
int file_mode(const std::string &path);
// The names in `dir`, sorted.
std::vector<std::string> dir_entries(const std::string &dir);
// A FIFO made at `path`, with the test holding its reading end open so that
// anything the game wrote into it would wait there: that end, or -1 (errno
// set) when either step failed.
int plant_fifo(const std::string &path);
// The FIFO at `path` is one still, and the game wrote nothing into it;
// closes `reader`, the end plant_fifo gave.
void expect_fifo_left_empty(const std::string &path, int reader);

}  // namespace pbx_test
