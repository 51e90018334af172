// The invaders game in the real program: the play icon, real key presses,
// what shows on screen, the way back to the pet and what the save file
// keeps of the time spent playing.
#include "x_support.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>

using namespace pbx_test;

namespace {

using Clock = std::chrono::steady_clock;

// One grab of the game's window, read against its background colour.
struct Shot {
  XImage *image = nullptr;
  unsigned long background = 0;
  Shot(GameProcess &game, unsigned long bg) : image(game.grab()), background(bg) {}
  ~Shot() {
    if (image) XDestroyImage(image);
  }
  Shot(const Shot &) = delete;
  Shot &operator=(const Shot &) = delete;
  // Whether anything but background lies in the rectangle (clipped).
  bool drawn(int x, int y, int w, int h) const {
    if (!image) return false;
    for (int j = std::max(0, y); j < std::min(y + h, image->height); ++j)
      for (int i = std::max(0, x); i < std::min(x + w, image->width); ++i)
        if (XGetPixel(image, i, j) != background) return true;
    return false;
  }
  // Leftmost column and top row of anything drawn in the rectangle; -1: none.
  int left_edge(int x, int y, int w, int h) const {
    for (int i = x; i < x + w; ++i)
      if (drawn(i, y, 1, h)) return i;
    return -1;
  }
  int top_edge(int x, int y, int w, int h) const {
    for (int j = y; j < y + h; ++j)
      if (drawn(x, j, w, 1)) return j;
    return -1;
  }
};

// The colour that covers most of the window: the drawing area's background.
unsigned long background_of(GameProcess &game) {
  XImage *image = game.grab();
  std::map<unsigned long, int> seen;
  for (int j = 0; j < image->height; ++j)
    for (int i = 0; i < image->width; ++i) ++seen[XGetPixel(image, i, j)];
  XDestroyImage(image);
  auto most = seen.begin();
  for (auto it = seen.begin(); it != seen.end(); ++it)
    if (it->second > most->second) most = it;
  return most->first;
}

// Places on screen: a stretch of the icon bar that the game leaves blank
// (between the life marks and the score); the ship's row.
bool icon_bar_shown(const Shot &s) { return s.drawn(40, 215, 60, 9); }
bool ship_shown(const Shot &s) { return s.drawn(0, 170, 149, 44); }
bool playing(const Shot &s) { return !icon_bar_shown(s) && ship_shown(s); }

class E2eInvaders : public ::testing::Test {
 protected:
  void start(GameProcess::Options options) {
    options.display = server.display_name();
    game.emplace(std::move(options));
    // Generous: at the suite's start eight servers and games come up at once.
    ASSERT_NE(game->wait_for_window(30000), 0u)
        << "running " << game->running() << ", stderr: " << game->err();
    background = background_of(*game);
    // Clicks count once the first pet tick has drawn the icon bar.
    ASSERT_TRUE(wait_until([&] { return icon_bar_shown(shot()); }));
    background = background_of(*game);
  }
  Shot shot() { return Shot(*game, background); }
  bool click_play() {
    game->click(play_icon);
    return wait_until([&] { return playing(shot()); }, 5000);
  }

  Xvfb server;
  std::optional<GameProcess> game;
  unsigned long background = 0;
};

TEST_F(E2eInvaders, PlayShowsShipRocketAndScoreAndQBringsThePetBack) {
  start({.args = {"-nosplash"}});
  ASSERT_TRUE(click_play());

  // The ship answers O and P, one pixel per press.
  int ship_left = shot().left_edge(0, 170, 149, 44);
  ASSERT_GE(ship_left, 0);
  for (int i = 0; i < 10; ++i) game->key(key_p);
  game->key(key_o);
  EXPECT_TRUE(wait_until([&] { return shot().left_edge(0, 170, 149, 44) == ship_left + 9; }));

  // F launches the rocket from above the ship (x 59 + 15 = 74) upwards.
  game->key(key_f);
  EXPECT_TRUE(wait_until([&] { return shot().drawn(74, 60, 10, 110); }, 3000));

  // The score's digits at (121, 225), right of the life marks.
  Shot during = shot();
  EXPECT_TRUE(during.drawn(5, 215, 30, 9));     // three life marks
  EXPECT_TRUE(during.drawn(121, 215, 28, 9));   // the score "0"
  EXPECT_FALSE(during.drawn(110, 215, 11, 9));  // left of the text's origin

  game->key(key_q);
  EXPECT_TRUE(wait_until([&] { return icon_bar_shown(shot()); }));
  // Further game keys do nothing while the pet is back.
  game->key(key_p);
  game->key(key_f);
  sleep_ms(400);
  EXPECT_TRUE(game->running());
  game->close_window();
  EXPECT_EQ(game->wait_exit(), 0);
}

TEST_F(E2eInvaders, TimeSpentPlayingLeavesThePetsNeedsAsTheyWere) {
  // Ten times the speed: eight stretches of play would hold over two hundred
  // pet ticks, and every hundredth lowers hunger. Each stretch stays well
  // short of the first life lost (200 game ticks), so the game never ends
  // on its own.
  TempDir home;
  write_file(home.file(".quibbo"), "3#45#70###########");
  start({.args = {"-nosplash"}, .home = home.path(), .faketime = "+0 x10"});
  // Between stretches the game is stopped while Q and the next play click
  // are sent, so that it takes them back to back: however slow this test,
  // the pet gets no time of its own to tick in, and only a pet that ticked
  // through the play lowers its hunger.
  const pid_t pid = game->game_pid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGSTOP);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    game->click(play_icon);
    kill(pid, SIGCONT);
    ASSERT_TRUE(wait_until([&] { return playing(shot()); }, 5000));
    sleep_ms(1000);  // 10 s of game time: about 166 game ticks
    ASSERT_TRUE(playing(shot()));
    kill(pid, SIGSTOP);
    game->key(key_q);
  }
  kill(pid, SIGCONT);
  ASSERT_TRUE(wait_until([&] { return icon_bar_shown(shot()); }));
  game->click(quit_icon);
  EXPECT_EQ(game->wait_exit(), 0);
  std::string saved = read_file(home.file(".quibbo"));
  int age = -1, hunger = -1, health = -1;
  ASSERT_EQ(std::sscanf(saved.c_str(), "%d#%d#%d", &age, &hunger, &health), 3) << saved;
  EXPECT_EQ(age, 3);
  EXPECT_EQ(hunger, 45);
  EXPECT_EQ(health, 70);
}

TEST_F(E2eInvaders, AQuickPlayQPlayLeavesOneGameTickRunning) {
  start({.args = {"-nosplash"}});
  // Play, Q and play again within one game period.
  game->click(play_icon);
  game->key(key_q);
  game->click(play_icon);
  ASSERT_TRUE(wait_until([&] { return playing(shot()); }));

  // The rocket rises 3 pixels a tick: its climb over a measured span counts
  // the ticks. The strip above the ship holds nothing else this early on.
  // A look so late that the rocket has left the strip tells nothing unless
  // one chain could not have climbed that far in the span; then the next
  // rocket is timed.
  constexpr int strip_x = 65, strip_y = 50, strip_w = 10, strip_h = 120;
  bool timed = false;
  Clock::time_point fired;
  for (int rocket = 0; rocket < 5 && !timed; ++rocket) {
    SCOPED_TRACE(rocket);
    int first = -1;
    Clock::time_point from;
    ASSERT_TRUE(wait_until([&] {
      from = Clock::now();
      first = shot().top_edge(strip_x, strip_y, strip_w, strip_h);
      // None in the strip: a rocket, once the last press has had its time.
      if (first < 0 && from - fired > std::chrono::milliseconds(300)) {
        game->key(key_f);
        fired = Clock::now();
      }
      return first >= 0 && first < 145;
    }));
    sleep_ms(700);
    const int second = shot().top_edge(strip_x, strip_y, strip_w, strip_h);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
    // Gone, it has climbed at least past the strip's top.
    const int ticks = (first - (second >= 0 ? second : strip_y - 1)) / 3;
    EXPECT_GT(ticks, 0);
    EXPECT_LE(ticks, ms / 60 + 2) << "over " << ms << " ms";
    timed = second >= 0;
  }
  EXPECT_TRUE(timed) << "every rocket had left the strip when it was looked at again";
}

}  // namespace
