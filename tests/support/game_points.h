// Where the game answers input: the icon bar's place and a point to click
// on each icon, and the keycodes of the mini-game's keys.
#pragma once

namespace pbx_test {

struct Point {
  int x, y;
};

// Five icons of icon_size square, side by side from (icon_bar_x, icon_bar_y),
// in IconCode order.
constexpr int icon_bar_x = 2, icon_bar_y = 195, icon_size = 30;

// Well inside each icon, on the bar's middle row.
constexpr Point quit_icon = {10, 210}, feed_icon = {47, 210}, medicine_icon = {77, 210},
                play_icon = {107, 210}, clean_icon = {137, 210};

// The game keys by the keycodes of a PC keyboard, which Xvfb has.
constexpr unsigned key_q = 24, key_o = 32, key_p = 33, key_f = 41;

}  // namespace pbx_test
