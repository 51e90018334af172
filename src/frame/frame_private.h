// Pieces of the frame that the tests and the fuzzer drive directly; the game
// itself reaches them only through pebbix.h.
#pragma once

#include <cstdio>
#include <string>

#include "pebbix.h"

// Reads save-file content from `file` into `pet`, as load_save_file does
// after opening the file; does not close it.
void read_save_file(std::FILE *file, Pet &pet);

// What the error report prints for `value` through a format text taken from
// the X error database: the text itself when it holds one integer conversion
// and nothing else printf would interpret, " %d " otherwise.
std::string format_x_error_number(const char *database_text, unsigned long value);
