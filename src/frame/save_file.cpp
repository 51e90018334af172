// Placeholder until this module is written.
#include "pebbix.h"

#include <cstdio>
#include <cstdlib>
int load_save_file() { return 0; }
void save_and_exit() {
  std::printf("\n[Pebbix] : Enlightenment Points so far : %d\n\n", the_pet.age);
  std::exit(0);
}
