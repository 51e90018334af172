// The real program as an untrusted client, as over `ssh -X` where the far
// machine is not trusted: the server refuses it a few things (Motif's write
// of its key bindings to the root window at start-up), and the game reports
// each refusal and plays on as a trusted client does.
#include "untrusted_display.h"

#include <signal.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "artwork/artwork_private.h"

using namespace pbx_test;

namespace {

// What standard output holds of the report of the one request the server
// refuses: the toolkit's ChangeProperty on the root window.
constexpr char refused_write_out[] =
    "\n*** X error occurred ***\n"
    "Description = 'BadAccess (attempt to access private resource denied)'\n"
    "   (X_ChangeProperty)\n  \n  \n  \n  \n";
// And standard error, in the system's formats.
const std::regex refused_write_err(
    "Major opcode of failed request:  18"
    "Minor opcode of failed request:  0"
    "Resource id in failed request:  0x[0-9a-f]+"
    "Serial number of failed request:  [0-9]+"
    "Current serial number in output stream:  [0-9]+");

enum class Trust { trusted, untrusted };

GameProcess::Options on(const UntrustedXvfb &server, Trust trust, GameProcess::Options options) {
  options.display = server.display_name();
  options.env["XAUTHORITY"] =
      trust == Trust::trusted ? server.trusted_auth() : server.untrusted_auth();
  return options;
}

// How long a look may wait for what it expects.
constexpr int look_ms = 30000;

std::vector<unsigned long> screen_of(GameProcess &game, int w, int h) {
  std::vector<unsigned long> pixels;
  XImage *image = game.grab(0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!image) return pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

constexpr int window_w = 150, window_h = 225;

// The clean icon is the last picture a pet tick draws.
bool first_tick_drawn(GameProcess &game, unsigned long background) {
  return game.pixels_unlike(background, icon_bar_x + 4 * icon_size, icon_bar_y,
                            window_w - (icon_bar_x + 4 * icon_size), icon_size) > 0;
}

struct FedAndQuit {
  std::vector<unsigned long> first_frame;
  int status = -1;
  std::string out, err, saved;
};

// The game with -nosplash: its screen once the first tick has drawn it, then
// feed and quit. Its clock runs at a fifth of real speed, so that the first
// frame holds for 1.75 s, which no poll on a busy machine misses.
FedAndQuit feed_and_quit(const UntrustedXvfb &server, Trust trust) {
  FedAndQuit run;
  TempDir home;
  GameProcess game(
      on(server, trust, {.args = {"-nosplash"}, .home = home.path(), .faketime = "+0 x0.2"}));
  if (!game.wait_for_window(30000)) {
    ADD_FAILURE() << "no window; stdout: " << game.out() << "stderr: " << game.err();
    return run;
  }
  const unsigned long background = game.pixel(0, 0);
  if (!wait_until([&] { return first_tick_drawn(game, background); }, look_ms)) {
    ADD_FAILURE() << "the first tick never drew the icon bar";
    return run;
  }
  // Everything the first tick sent came before its last picture, so the
  // server has drawn it all; the stop keeps a second tick off the screen.
  kill(game.game_pid(), SIGSTOP);
  run.first_frame = screen_of(game, window_w, window_h);
  kill(game.game_pid(), SIGCONT);
  game.click(feed_icon);
  game.click(quit_icon);
  run.status = game.wait_exit(30000);
  run.out = game.out();
  run.err = game.err();
  run.saved = read_file(home.file(".quibbo"));
  return run;
}

// How many reports standard output holds.
std::size_t reports_in(const std::string &out) {
  std::size_t n = 0;
  for (std::size_t at = out.find("*** X error occurred ***"); at != std::string::npos;
       at = out.find("*** X error occurred ***", at + 1))
    ++n;
  return n;
}

// The report of the refused write leads standard output and is all of
// standard error, and no other report follows.
void expect_one_refused_write(GameProcess &game) {
  const std::string &out = game.out();
  EXPECT_EQ(out.substr(0, sizeof refused_write_out - 1), refused_write_out) << out;
  EXPECT_EQ(reports_in(out), 1u) << out;
  EXPECT_TRUE(std::regex_match(game.err(), refused_write_err)) << game.err();
}

}  // namespace

TEST(EndToEndUntrusted, FirstFrameFeedAndQuitAreThoseOfATrustedClient) {
  // The untrusted client first: Motif writes its key bindings to the root
  // window only where no client has written them before.
  UntrustedXvfb server;
  const FedAndQuit untrusted = feed_and_quit(server, Trust::untrusted);
  const FedAndQuit trusted = feed_and_quit(server, Trust::trusted);

  ASSERT_EQ(trusted.first_frame.size(), static_cast<std::size_t>(window_w * window_h));
  EXPECT_TRUE(untrusted.first_frame == trusted.first_frame) << "the first frames differ";
  for (const FedAndQuit *run : {&trusted, &untrusted}) {
    EXPECT_EQ(run->status, 0);
    EXPECT_EQ(run->saved, "0#15#40###########");
  }
  // A trusted client is refused nothing; the untrusted one's output is the
  // same but for the one report in front of it.
  EXPECT_EQ(trusted.out, closing_line(0));
  EXPECT_EQ(trusted.err, "");
  EXPECT_EQ(untrusted.out, refused_write_out + closing_line(0));
  EXPECT_TRUE(std::regex_match(untrusted.err, refused_write_err)) << untrusted.err;
}

TEST(EndToEndUntrusted, TheSplashPlaysThroughToThePet) {
  // The pictures the splash must show, read from this process's own game on
  // a screen of the same depth, where they come out in the same pixels.
  start_quiet_game({});
  const std::vector<unsigned long> splash1 = read_pixels(splash1_pixmap, 0, 0, window_w, 180);
  const std::vector<unsigned long> splash2 = read_pixels(splash2_pixmap, 0, 0, window_w, 180);
  auto masked = [](std::vector<unsigned long> pixels) {
    for (unsigned long &p : pixels) p &= 0xFFFFFF;
    return pixels;
  };

  UntrustedXvfb server;
  GameProcess game(on(server, Trust::untrusted, {}));
  ASSERT_NE(game.wait_for_window(30000), 0u) << game.err();
  const unsigned long background = game.pixel(0, 0) & 0xFFFFFF;
  // Each picture holds for a second or more; the pet then stays, a 64 x 64
  // sprite alone on the ground above the icon bar.
  auto pet_alone = [&](const std::vector<unsigned long> &top) {
    int left = window_w, right = -1, upper = 180, lower = -1;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < window_w; ++x)
        if (top[static_cast<std::size_t>(y * window_w + x)] != background) {
          left = std::min(left, x), right = std::max(right, x);
          upper = std::min(upper, y), lower = std::max(lower, y);
        }
    return right >= 0 && right - left < 64 && lower - upper < 64;
  };
  int stage = 0;  // 1: the first picture shown, 2: the second, 3: the pet
  const std::vector<std::vector<unsigned long>> pictures = {masked(splash1), masked(splash2)};
  ASSERT_TRUE(wait_until(
      [&] {
        const std::vector<unsigned long> top = screen_of(game, window_w, 180);
        if (stage < 2 && top == pictures[static_cast<std::size_t>(stage)]) ++stage;
        if (stage == 2 && pet_alone(top)) ++stage;
        return stage == 3;
      },
      look_ms))
      << "reached stage " << stage;

  game.close_window();
  EXPECT_EQ(game.wait_exit(), 0);
  expect_one_refused_write(game);
  EXPECT_NE(game.out().find("Loading Splash Screen"), std::string::npos);
}

TEST(EndToEndUntrusted, TheGameKeysAnswerAndClosingTheWindowSavesNothing) {
  UntrustedXvfb server;
  TempDir home;
  GameProcess game(on(server, Trust::untrusted, {.args = {"-nosplash"}, .home = home.path()}));
  ASSERT_NE(game.wait_for_window(30000), 0u) << game.err();
  const unsigned long background = game.pixel(0, 0);
  ASSERT_TRUE(wait_until([&] { return first_tick_drawn(game, background); }, look_ms));

  // In the game the icon bar's stretch between the lives and the score is
  // blank and the ship sits in its row; P moves it a pixel to the right.
  auto bar_shown = [&] { return game.pixels_unlike(background, 40, 215, 60, 9) > 0; };
  auto ship_left = [&] {
    for (int x = 0; x < window_w; ++x)
      if (game.pixels_unlike(background, x, 170, 1, 44) > 0) return x;
    return -1;
  };
  game.click(play_icon);
  ASSERT_TRUE(wait_until([&] { return !bar_shown() && ship_left() >= 0; }, look_ms));
  const int left = ship_left();
  for (int i = 0; i < 5; ++i) game.key(key_p);
  game.key(key_o);
  EXPECT_TRUE(wait_until([&] { return ship_left() == left + 4; }, look_ms));
  game.key(key_f);  // the rocket rises above the ship
  EXPECT_TRUE(
      wait_until([&] { return game.pixels_unlike(background, 70, 60, 20, 110) > 0; }, look_ms));
  game.key(key_q);
  EXPECT_TRUE(wait_until(bar_shown, look_ms));

  game.close_window();
  EXPECT_EQ(game.wait_exit(), 0);
  EXPECT_EQ(file_type(home.file(".quibbo")), 0u) << "closing the window saves nothing";
  expect_one_refused_write(game);
}

TEST(EndToEndUntrusted, APetSavedDeadGetsItsDeathSequence) {
  UntrustedXvfb server;
  TempDir home;
  write_file(home.file(".quibbo"), "0#0#40###########");
  GameProcess game(on(server, Trust::untrusted, {.args = {"-nosplash"}, .home = home.path()}));
  ASSERT_NE(game.wait_for_window(30000), 0u) << game.err();
  // The figure in the top-left corner, then wiped some 4.5 s later.
  const unsigned long background = game.pixel(0, 0);
  auto figure_shows = [&] { return game.pixels_unlike(background, 10, 12, 53, 72) > 0; };
  ASSERT_TRUE(wait_until(figure_shows, look_ms));
  EXPECT_TRUE(wait_until([&] { return !figure_shows(); }, look_ms));
  game.close_window();
  EXPECT_EQ(game.wait_exit(), 0);
  expect_one_refused_write(game);
}
