// The one pet record and the two flags the artwork asks of it.
#include "frame_private.h"

Pet the_pet;

int pet_has_mess() { return the_pet.mess; }
int pet_is_enlightened() { return the_pet.enlightened; }
