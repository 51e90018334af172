// The pet's state machine, one step a tick: death, naps, stops, wake-ups and
// walking, with the edge rule that turns a walking pet away from the edges.
#include <Xm/Xm.h>

#include <array>
#include <cstdlib>

#include "pet_private.h"

int move_dir = DIR_UP;

namespace {

struct Delta {
  int dx, dy;
};

// Indexed by direction code; y grows down the window.
constexpr std::array<Delta, 10> direction_delta = {{
    {0, 0},    // DIR_NONE
    {-1, -1},  // DIR_UP_LEFT
    {0, -1},   // DIR_UP
    {1, -1},   // DIR_UP_RIGHT
    {-1, 0},   // DIR_LEFT
    {1, 0},    // DIR_RIGHT
    {-1, 1},   // DIR_DOWN_LEFT
    {0, 1},    // DIR_DOWN
    {1, 1},    // DIR_DOWN_RIGHT
    {0, 0},    // DIR_STOPPED
}};

// The edge rule's rows in the order they are tested; the draw picks a column.
enum Edge { EDGE_LEFT, EDGE_TOP, EDGE_RIGHT, EDGE_BOTTOM };
constexpr std::array<std::array<Direction, 3>, 4> edge_turns = {{
    {DIR_RIGHT, DIR_UP_RIGHT, DIR_DOWN_RIGHT},  // left: x is 40 or less
    {DIR_DOWN, DIR_DOWN_RIGHT, DIR_DOWN_LEFT},  // top: y is 100 or less
    {DIR_LEFT, DIR_UP_LEFT, DIR_DOWN_LEFT},     // right: 5 pixels or less to spare
    {DIR_UP, DIR_UP_RIGHT, DIR_UP_LEFT},        // bottom: likewise
}};

constexpr int left_limit = 40;
constexpr int top_limit = 100;
constexpr int edge_gap = 5;

constexpr int nap_after_steps = 100;
constexpr int nap_length = 100;
constexpr int stop_length = 10;
constexpr int wake_roll = 2;
constexpr int stop_roll = 1;
constexpr int repick_roll = 7;

void stop(Pet *pet) {
  move_dir = DIR_STOPPED;
  pet->state = QUIBBO_STOPPED;
  pet->rest = stop_length;
}

}  // namespace

int pet_avoid_edges(Pet *pet, int width, int height) {
  const int m = std::rand() % 3;  // drawn whether or not an edge is near
  const int right = pet->x + sprite_width + edge_gap;
  const int bottom = pet->y + sprite_height + edge_gap;
  const std::array<bool, 4> near = {
      pet->x <= left_limit,
      pet->y <= top_limit,
      right >= width,
      bottom >= height,
  };
  for (std::size_t edge = EDGE_LEFT; edge <= EDGE_BOTTOM; ++edge) {
    if (!near[edge]) continue;
    pet->turn_dir = edge_turns[edge][static_cast<std::size_t>(m)];
    return 1;
  }
  return 0;
}

void pet_move(Pet **pet_ref) {
  Pet *pet = *pet_ref;
  // The roll comes first on every step, even for a pet about to die: the
  // order of the draws is the game's rule, and the tests count on it.
  const int roll = std::rand() % 8;

  Dimension width = 0, height = 0;
  XtVaGetValues(pet->drawing_area, XmNwidth, &width, XmNheight, &height, nullptr);

  if (pet->hunger <= 0 || pet->health <= 0) {
    pet->state = QUIBBO_DEAD;
    return;
  }

  if (pet->state != QUIBBO_NAP && pet->travelled >= nap_after_steps) {
    move_dir = DIR_NONE;
    pet->state = QUIBBO_NAP;
    pet_speech_bubble(pet);
    pet->rest = nap_length;
    pet->travelled = 0;
  }

  switch (move_dir) {
    case DIR_NONE:  // napping: the countdown falls by 0 to 3
      if (pet->rest > 0) pet->rest -= std::rand() % 4;
      if (pet->rest <= 1) stop(pet);
      break;
    case DIR_STOPPED:  // standing
      if (pet->state == QUIBBO_STOPPED && pet->rest > 0) --pet->rest;
      if (roll == wake_roll && pet->state == QUIBBO_STOPPED && pet->rest <= 0) {
        move_dir = 1 + std::rand() % 7;
        pet->state = QUIBBO_AWAKE_MOVING_1;
      }
      break;
    default:  // walking
      if (pet_avoid_edges(pet, width, height) == 1)
        move_dir = pet->turn_dir;
      else if (roll == repick_roll)
        move_dir = std::rand() % 8;
      else if (roll == stop_roll)
        stop(pet);
      break;
  }

  // Only codes 0 to 9 ever reach move_dir.
  const Delta step = direction_delta[static_cast<std::size_t>(move_dir)];
  pet->x = static_cast<std::uint16_t>(pet->x + step.dx);
  pet->y = static_cast<std::uint16_t>(pet->y + step.dy);

  if (pet->state != QUIBBO_STOPPED && pet->state != QUIBBO_NAP) ++pet->travelled;
}
