// The built-in colour images, in load order, each with the stage of the
// loading pass it belongs to. A row X(name, stage) stands for the picture
// images/name.xpm, its array name_xpm and its pixmap name_pixmap; the
// catalogue and the artwork tests both read their list from here.
#pragma once

#include "images/walk1.xpm"
#include "images/enlightened_walk1.xpm"
#include "images/walk2.xpm"
#include "images/enlightened_walk2.xpm"
#include "images/sleep.xpm"
#include "images/enlightened_sleep.xpm"
#include "images/sit.xpm"
#include "images/enlightened_sit.xpm"
#include "images/dead.xpm"
#include "images/icon_quit.xpm"
#include "images/icon_feed.xpm"
#include "images/icon_medicine.xpm"
#include "images/icon_play.xpm"
#include "images/icon_clean.xpm"
#include "images/think_sick.xpm"
#include "images/think_bored.xpm"
#include "images/think_hungry.xpm"
#include "images/blank.xpm"
#include "images/splash1.xpm"
#include "images/splash2.xpm"
#include "images/splash_blank.xpm"
#include "images/heaven.xpm"
#include "images/mess.xpm"
#include "images/invader.xpm"
#include "images/blank_field.xpm"
#include "images/ship.xpm"
#include "images/rocket.xpm"
#include "images/explosion.xpm"
#include "images/lives.xpm"

// clang-format off
#define PEBBIX_IMAGES(X) \
  X(walk1, first_sprites) \
  X(enlightened_walk1, first_sprites) \
  X(walk2, main) \
  X(enlightened_walk2, main) \
  X(sleep, main) \
  X(enlightened_sleep, main) \
  X(sit, main) \
  X(enlightened_sit, main) \
  X(dead, main) \
  X(icon_quit, main) \
  X(icon_feed, main) \
  X(icon_medicine, main) \
  X(icon_play, main) \
  X(icon_clean, main) \
  X(think_sick, main) \
  X(think_bored, main) \
  X(think_hungry, main) \
  X(blank, main) \
  X(splash1, splash) \
  X(splash2, splash) \
  X(splash_blank, splash) \
  X(heaven, last) \
  X(mess, last) \
  X(invader, last) \
  X(blank_field, last) \
  X(ship, last) \
  X(rocket, last) \
  X(explosion, last) \
  X(lives, last)
// clang-format on
