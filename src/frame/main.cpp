// pebbix: a virtual pet cat for the X Window System.
// Start reading here, then src/frame/startup.cpp; everything after start-up
// happens in Xt callbacks: the pet tick (src/pet/pet_tick.cpp), the input
// callback and the key action (src/frame), and the mini-game's tick.
#include "frame_private.h"

int main(int argc, char **argv) {
  pebbix_start(&argc, argv);
  XtAppMainLoop(the_pet.app);
  return 0;
}
