// The player's data lives in the last entry of the invader table, in the
// same eight fields; these names say what each field means there.
#pragma once

#include "invaders_private.h"

namespace player {

inline InvaderSlot &slot() { return invader_slots[PLAYER_SLOT]; }

inline int &ship_x() { return slot().x; }
inline int &ship_y() { return slot().y; }
inline int &lives() { return slot().phase; }
// Where the ship was when it last blew up with lives to spare.
inline int &ship_blast_x() { return slot().delay; }
inline int &ship_blast_y() { return slot().drop_left; }
inline int &score() { return slot().edge_phase; }
inline int &rocket_x() { return slot().hit; }
inline int &rocket_y() { return slot().drops; }

}  // namespace player
