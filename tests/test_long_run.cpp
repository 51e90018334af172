// Two hours of play in twelve minutes: the real binary at ten times speed,
// clicked and typed at by a seeded generator; it must keep running, keep its
// memory flat and still save properly when the quit icon ends it.
#include "x_support.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <regex>
#include <string>

using namespace pbx_test;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

enum Action { FEED, MEDICINE, PLAY, CLEAN, CLICK_ELSEWHERE, KEY_O, KEY_P, KEY_F, KEY_Q };

void act(GameProcess &game, Action action, std::mt19937 &random) {
  switch (action) {
    case FEED: game.click(feed_icon); break;
    case MEDICINE: game.click(medicine_icon); break;
    case PLAY: game.click(play_icon); break;
    case CLEAN: game.click(clean_icon); break;
    case CLICK_ELSEWHERE: {
      // Anywhere above the bar, never on the quit icon.
      std::uniform_int_distribution<int> x(0, 149), y(0, 194);
      game.click(x(random), y(random));
      break;
    }
    case KEY_O: game.key(key_o); break;
    case KEY_P: game.key(key_p); break;
    case KEY_F: game.key(key_f); break;
    case KEY_Q: game.key(key_q); break;
  }
}

}  // namespace

TEST(LongRun, TwoHoursOfPlayKeepMemoryFlatAndQuitSaves) {
  constexpr double wall_seconds = 12 * 60;  // two hours at ten times speed
  constexpr double settle_seconds = 60;     // one-shot loads are done by then
  constexpr long growth_allowed_kb = 1024;

  Xvfb server;
  GameProcess game({.display = server.display_name(), .faketime = "+0 x10"});
  ASSERT_NE(game.wait_for_window(20000), 0u);
  auto start = Clock::now();
  std::mt19937 random(20240611);

  // Warm-up: every kind of input once, so that the bitmaps, the font and the
  // game's pictures have all been used before memory is measured.
  sleep_ms(6000);  // the splash at ten times speed, with room for a slow machine
  for (Action a : {FEED, MEDICINE, CLEAN, PLAY, KEY_F, KEY_O, KEY_P, KEY_F, KEY_Q, FEED}) {
    act(game, a, random);
    sleep_ms(500);
  }

  // Weights of the random actions: the bar's four icons, stray clicks, and
  // the game keys (which do nothing while the pet is not playing).
  std::discrete_distribution<int> pick({15, 15, 8, 10, 10, 12, 12, 12, 6});
  std::uniform_int_distribution<int> pause_ms(50, 2500);
  pid_t pid = game.game_pid();
  ASSERT_GT(pid, 0);
  long settled_kb = -1, highest_kb = 0;
  int actions = 0;
  while (seconds_since(start) < wall_seconds) {
    sleep_ms(pause_ms(random));
    ASSERT_TRUE(game.running()) << "the game ended after " << seconds_since(start)
                                << " s; stderr:\n"
                                << game.err();
    act(game, static_cast<Action>(pick(random)), random);
    ++actions;
    long kb = resident_kb(pid);
    if (seconds_since(start) >= settle_seconds) {
      if (settled_kb < 0) settled_kb = kb;
      highest_kb = std::max(highest_kb, kb);
    }
    game.out();  // keeps the pipe from filling
  }
  std::cout << "actions: " << actions << ", resident after the first minute: " << settled_kb
            << " kB, highest later: " << highest_kb << " kB\n";
  EXPECT_GT(settled_kb, 0);
  EXPECT_LE(highest_kb, settled_kb + growth_allowed_kb);

  // Back from the mini-game if it runs, then quit through the icon.
  game.key(key_q);
  sleep_ms(1000);
  game.click(quit_icon);
  ASSERT_EQ(game.wait_exit(20000), 0) << game.err();

  std::smatch closing;
  std::string out = game.out();  // all of it, now that the process has ended
  EXPECT_EQ(out.find("*** X error occurred ***"), std::string::npos) << out;
  ASSERT_TRUE(std::regex_search(
      out, closing, std::regex("\n\\[Pebbix\\] : Enlightenment Points so far : (-?[0-9]+)\n\n$")))
      << out.substr(out.size() > 400 ? out.size() - 400 : 0);
  std::string saved = read_file(game.home() + "/.quibbo");
  std::smatch fields;
  ASSERT_TRUE(std::regex_match(saved, fields,
                               std::regex("(0|[1-9][0-9]*)#(-?[0-9]+)#(-?[0-9]+)###########")))
      << saved;
  EXPECT_EQ(fields[1].str(), closing[1].str());
  std::cout << "saved: " << saved << "\n";
}
