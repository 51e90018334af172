// The invaders game's rules driven tick by tick in-process: invader paths,
// hits, waves and their speed, lives, the end of a game and its bonus.
#include "test_invaders_fixture.h"

#include <algorithm>
#include <chrono>

#include "artwork/artwork_private.h"
#include "frame/frame_private.h"
#include "invaders/invaders_private.h"

using namespace pbx_test;
using namespace invaders_test;

namespace {

using Rules = GameTest;

struct PathPoint {
  int step;  // the invader's own steps, counted from 1
  int x, y, phase, drops;
};

TEST_F(Rules, AnInvaderSweepsDropsAndTurnsUntilItsFourthDropCostsALife) {
  constexpr PathPoint path[] = {
      {1, 4, 0, PHASE_RIGHT, 0},      {27, 108, 0, PHASE_RIGHT, 0},
      {28, 112, 0, PHASE_DROP, 0},                                   // first x above 109
      {29, 112, 2, PHASE_DROP, 0},    {49, 112, 42, PHASE_DROP, 0},  // 21 moves of 2
      {50, 112, 42, PHASE_LEFT, 1},  // the 22nd step turns without moving
      {51, 108, 42, PHASE_LEFT, 1},   {78, 0, 42, PHASE_DROP, 1},
      {100, 0, 84, PHASE_RIGHT, 2},   {128, 112, 84, PHASE_DROP, 2},
      {150, 112, 126, PHASE_LEFT, 3}, {178, 0, 126, PHASE_DROP, 3},
      {199, 0, 168, PHASE_DROP, 3},
  };
  InvaderSlot &slot = invader_slots[0];
  int step = 0;
  for (const PathPoint &p : path) {
    while (step < p.step) {
      invader_move(&the_pet, &slot);
      ++step;
    }
    SCOPED_TRACE(p.step);
    EXPECT_EQ(slot.x, p.x);
    EXPECT_EQ(slot.y, p.y);
    EXPECT_EQ(slot.phase, p.phase);
    EXPECT_EQ(slot.drops, p.drops);
  }
  EXPECT_EQ(player::lives(), 3);

  // Step 200 ends the fourth drop level with the ship: every invader is
  // erased where it is and the wave starts over, one life down.
  invader_slots[3].hit = 1;
  CopyRecorder recorder;
  invader_move(&the_pet, &slot);
  EXPECT_EQ(player::lives(), 2);
  ASSERT_FALSE(recorder.copies.empty());
  EXPECT_TRUE(is(recorder.copies[0], invader_blank, 0, 168));
  EXPECT_EQ(count(recorder.copies, invader_blank, 0, 0), 9);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const InvaderSlot &s = invader_slots[i];
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(s.phase, PHASE_RIGHT);
    EXPECT_EQ(s.delay, 40 * i);
    EXPECT_EQ(s.hit, 0);  // the shot ones come back too
    EXPECT_EQ(s.drops, 0);
  }
  EXPECT_EQ(invaders_state.wave, 5);
  EXPECT_EQ(invaders_state.period, 60);
}

TEST_F(Rules, TheFirstWaveEntersFortyTicksApart) {
  // Entry 0 moves on the first tick, entry 4 first on tick 161.
  for (int t = 1; t <= 161; ++t) {
    tick();
    if (t == 1) {
      EXPECT_EQ(invader_slots[0].x, 4);
    }
    if (t == 160) {
      EXPECT_EQ(invader_slots[4].x, 0);
    }
  }
  EXPECT_EQ(invader_slots[4].x, 4);
  EXPECT_EQ(invader_slots[4].delay, 0);
  EXPECT_EQ(invader_slots[5].x, 0);  // not in a wave of five
}

struct HitCase {
  int rx, ry;
  bool hit;
};

// The invader's box is 48 x 44 at (40, 60); the rocket's 10 x 20.
constexpr HitCase hit_cases[] = {
    {40, 104, true},                    // rocket top on the row below the invader: touching
    {40, 105, false}, {40, 40, true},   // rocket bottom edge meets invader top
    {40, 39, false},  {30, 80, true},   // rocket right edge meets invader left
    {29, 80, false},  {88, 80, true},   // rocket left edge at invader x + 48
    {89, 80, false},  {88, 104, true},  // corners touching
    {30, 40, true},   {60, 80, true},   // well inside
};

TEST_F(Rules, BoxesThatTouchCountAsAHit) {
  for (const HitCase &c : hit_cases) {
    SCOPED_TRACE(testing::Message() << "rocket at " << c.rx << "," << c.ry);
    play();
    InvaderSlot &slot = only_invader(0, 40, 60);
    fire_rocket_at(c.rx, c.ry);
    invaders_state.exploding = 0;
    player::score() = 0;
    CopyRecorder recorder;
    invaders_check_hit(&the_pet, &slot);
    if (!c.hit) {
      EXPECT_EQ(slot.hit, 0);
      EXPECT_EQ(player::score(), 0);
      EXPECT_EQ(invaders_state.exploding, 0);
      EXPECT_TRUE(recorder.copies.empty());
      continue;
    }
    EXPECT_EQ(slot.hit, 1);
    EXPECT_EQ(player::score(), 150);
    EXPECT_EQ(invaders_state.exploding, 1);
    EXPECT_EQ(invaders_state.fired, 1);  // a hit leaves it armed
    EXPECT_EQ(invaders_state.explosion_x, 50);
    EXPECT_EQ(invaders_state.explosion_y, 70);
    EXPECT_EQ(player::rocket_x(), c.rx);  // the rocket rests where it hit
    EXPECT_EQ(player::rocket_y(), c.ry);
    ASSERT_EQ(recorder.copies.size(), 3u);
    EXPECT_TRUE(is(recorder.copies[0], rocket_blank, c.rx, c.ry));
    EXPECT_TRUE(is(recorder.copies[1], invader_blank, 40, 60));
    EXPECT_TRUE(is(recorder.copies[2], explosion, 50, 70));
  }
}

TEST_F(Rules, AnUnfiredRocketNeverHits) {
  InvaderSlot &slot = only_invader(0, 40, 60);
  fire_rocket_at(60, 80);
  invaders_state.fired = 0;
  invaders_check_hit(&the_pet, &slot);
  EXPECT_EQ(slot.hit, 0);
  EXPECT_EQ(player::score(), 0);
}

TEST_F(Rules, TheHitTestRunsBeforeTheInvaderMovesAgainstLastTicksRocket) {
  // Moving right by 4 the invader would reach the rocket at x 92 this tick,
  // but it is tested where it stood: the hit comes one tick later.
  InvaderSlot &slot = only_invader(0, 40, 60);
  invader_slots[4] = {.delay = 1000};
  fire_rocket_at(92, 80);
  tick();
  EXPECT_EQ(slot.hit, 0);
  EXPECT_EQ(slot.x, 44);
  EXPECT_EQ(player::rocket_y(), 77);  // drawn at 80, then risen
  tick();
  EXPECT_EQ(slot.hit, 1);
  EXPECT_EQ(player::score(), 150);
}

TEST_F(Rules, TheFrozenRocketHitsASecondInvaderAndBothExplosionsEnd) {
  InvaderSlot &first = only_invader(0, 40, 60);
  invader_slots[4] = {.delay = 1000};  // keeps the wave from being won
  fire_rocket_at(50, 100);
  tick();
  ASSERT_EQ(first.hit, 1);
  ASSERT_EQ(invaders_state.exploding, 1);

  // A second invader comes to meet the resting rocket: bottom edge of the
  // rocket on the invader's top row.
  InvaderSlot &second = invader_slots[1];
  second = {.x = 30, .y = 120, .phase = PHASE_RIGHT};
  CopyRecorder recorder;
  tick();
  EXPECT_EQ(second.hit, 1);
  EXPECT_EQ(player::score(), 300);
  EXPECT_EQ(invaders_state.explosion_x, 40);
  EXPECT_EQ(invaders_state.explosion_y, 130);
  EXPECT_EQ(player::rocket_x(), 50);  // neither moved nor drawn
  EXPECT_EQ(player::rocket_y(), 100);
  EXPECT_EQ(find(recorder.copies, rocket, 50, 100), -1);

  // Both timers come due; each blanks the latest explosion and reloads.
  ASSERT_TRUE(run_until([&] { return count(recorder.copies, explosion_blank, 40, 130) >= 2; }));
  EXPECT_EQ(count(recorder.copies, explosion_blank, 40, 130), 2);
  EXPECT_EQ(count(recorder.copies, explosion_blank, 50, 70), 0);  // the first stays
  EXPECT_EQ(invaders_state.exploding, 0);
  EXPECT_EQ(invaders_state.fired, 0);
  EXPECT_EQ(player::rocket_y(), 150);
  EXPECT_EQ(player::rocket_x(), player::ship_x() + 15);
}

TEST_F(Rules, AWaveIsWonOnTheTickAfterItsLastHit) {
  only_invader(0, 40, 60);
  fire_rocket_at(50, 100);
  tick();
  ASSERT_EQ(invader_slots[0].hit, 1);
  EXPECT_EQ(invaders_state.wave, 5);
  EXPECT_EQ(invaders_state.period, 60);

  CopyRecorder recorder;
  tick();
  EXPECT_EQ(invaders_state.wave, 6);
  EXPECT_EQ(invaders_state.period, 55);
  EXPECT_EQ(count(recorder.copies, invader_blank, 0, 0), 9);
  EXPECT_EQ(count(recorder.copies, invader_blank, 40, 60), 1);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(invader_slots[i].delay, 40 * i);
    EXPECT_EQ(invader_slots[i].hit, 0);
  }
  tick();
  EXPECT_EQ(invader_slots[0].x, 4);  // the next wave begins at once
  EXPECT_EQ(invader_slots[5].delay, 199);
}

TEST_F(Rules, EveryTenthWaveIsEmptyAndWonOnItsFirstTick) {
  invaders_state.wave = 10;
  invaders_state.period = 35;
  CopyRecorder recorder;
  tick();
  EXPECT_EQ(invaders_state.wave, 11);
  EXPECT_EQ(invaders_state.period, 30);
  EXPECT_EQ(count(recorder.copies, invader_blank, 0, 0), 10);
  EXPECT_EQ(invader_slots[0].x, 0);

  recorder.copies.clear();
  tick();  // wave 11: one invader
  EXPECT_EQ(invader_slots[0].x, 4);
  EXPECT_EQ(count(recorder.copies, invader, 4, 0), 1);
  EXPECT_EQ(invader_slots[1].delay, 40);
  EXPECT_EQ(invaders_state.wave, 11);
}

TEST_F(Rules, ThePeriodFallsFiveMillisecondsAWaveDownToTwenty) {
  constexpr int periods[] = {55, 50, 45, 40, 35, 30, 25, 20, 20, 20, 20, 20};
  EXPECT_EQ(invaders_state.period, 60);
  int wave = 5;
  for (int expected : periods) {
    for (int i = 0; i < 10; ++i) invader_slots[i] = {.hit = 1};
    tick();
    ++wave;
    SCOPED_TRACE(wave);
    EXPECT_EQ(invaders_state.wave, wave);
    EXPECT_EQ(invaders_state.period, expected);
  }
}

// Timestamps of every score copy (one per game tick) and every pet sprite
// copy (one per pet tick).
struct TickClock {
  using Clock = std::chrono::steady_clock;
  static inline std::vector<Clock::time_point> game, pet;
  static void observe(const WindowCopy &c) {
    if (is_score(c)) game.push_back(Clock::now());
    for (Pixmap sprite : {walk1_pixmap, walk2_pixmap, sit_pixmap, sleep_pixmap, dead_pixmap,
                          enlightened_walk1_pixmap, enlightened_walk2_pixmap,
                          enlightened_sit_pixmap, enlightened_sleep_pixmap})
      if (c.src == sprite && c.width == 64 && c.height == 64) {
        pet.push_back(Clock::now());
        break;
      }
  }
  TickClock() { copy_observer = observe; }
  ~TickClock() { copy_observer = nullptr; }
  // The shortest gap between two ticks, in ms.
  static long shortest(const std::vector<Clock::time_point> &times) {
    long least = 1L << 30;
    for (std::size_t i = 1; i < times.size(); ++i)
      least = std::min<long>(
          least,
          std::chrono::duration_cast<std::chrono::milliseconds>(times[i] - times[i - 1]).count());
    return least;
  }
};

TEST_F(Rules, TheNextTickComesAfterTheCurrentPeriod) {
  // Time the ticks of the running chain through its score copies.
  invaders_state.period = 20;
  tick();  // arms the chain at the new period
  for (int i = 0; i < 10; ++i) invader_slots[i].delay = 1 << 20;
  TickClock clock;
  const auto start = TickClock::Clock::now();
  ASSERT_TRUE(run_until([&] { return clock.game.size() >= 18; }));
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(TickClock::Clock::now() - start)
          .count();
  EXPECT_LE(static_cast<long>(clock.game.size()), ms / 20 + 1);
  // No gap of the first period's 60 ms chain is shorter than that; a busy
  // machine makes gaps longer, but not every one of them.
  EXPECT_LT(TickClock::shortest(clock.game), 55);
}

TEST_F(Rules, ALostLifeShowsTheShipAtItsStartOnTheSameTick) {
  player::ship_x() = 80;
  set_up_fatal_drop();
  CopyRecorder recorder;
  tick();
  EXPECT_EQ(the_pet.state, QUIBBO_PLAY);
  EXPECT_EQ(player::lives(), 2);
  EXPECT_EQ(player::ship_x(), 50);
  EXPECT_EQ(player::ship_y(), 170);
  EXPECT_EQ(player::ship_blast_x(), 80);
  EXPECT_EQ(player::ship_blast_y(), 170);
  EXPECT_EQ(invaders_state.wave, 5);
  EXPECT_EQ(invaders_state.period, 60);

  const auto &c = recorder.copies;
  int erased = find(c, invader_blank, 0, 168);
  int ship_gone = find(c, ship_blank, 80, 170);
  int blast = find(c, explosion, 80, 170);
  int redrawn = find(c, invader, 0, 0);  // the one that came down, at its start
  int shown = find(c, ship, 50, 170);
  ASSERT_GE(erased, 0);
  EXPECT_LT(erased, ship_gone);
  EXPECT_LT(ship_gone, blast);
  EXPECT_LT(blast, redrawn);
  EXPECT_LT(redrawn, shown);
  EXPECT_EQ(find(c, lives_mark, 25, 215), -1);
  EXPECT_GE(find(c, lives_mark, 15, 215), 0);
  EXPECT_EQ(invader_slots[0].phase, PHASE_RIGHT);
  EXPECT_EQ(invader_slots[1].delay, 39);  // the later entries count on at once

  // 400 ms later the explosion at the old place is blanked.
  recorder.copies.clear();
  ASSERT_TRUE(run_until([&] { return count(recorder.copies, ship_blank, 80, 170) >= 1; }));
  EXPECT_EQ(count(recorder.copies, ship_blank, 80, 170), 1);
}

TEST_F(Rules, TheLastLifeEndsTheGameWithinTheTick) {
  player::lives() = 1;
  player::ship_x() = 80;
  player::score() = 4500;
  set_up_fatal_drop();
  CopyRecorder recorder;
  tick();
  EXPECT_EQ(the_pet.state, QUIBBO_STOPPED);
  EXPECT_EQ(player::lives(), 0);
  EXPECT_EQ(the_pet.age, 0);
  ASSERT_FALSE(recorder.copies.empty());
  EXPECT_TRUE(is(recorder.copies.back(), field_blank, 0, 0));
  EXPECT_EQ(find(recorder.copies, invader, 0, 0), -1);
  EXPECT_EQ(count_scores(recorder.copies), 0);

  // The game tick never fires again and no ship explosion end is due.
  recorder.copies.clear();
  run_for(1000);
  EXPECT_EQ(count_scores(recorder.copies), 0);
  EXPECT_EQ(find(recorder.copies, ship, 50, 170), -1);
  EXPECT_EQ(find(recorder.copies, ship_blank, 80, 170), -1);
  EXPECT_EQ(player::score(), 4500);  // kept until the next start
}

enum class End { q_key, last_life };

struct BonusCase {
  int score;
  End end;
  int age_points;
};

TEST_F(Rules, AScoreAboveFiftyThousandEarnsAnAgePoint) {
  constexpr BonusCase cases[] = {
      {50000, End::q_key, 0},     {50100, End::q_key, 1},   {50000, End::last_life, 0},
      {50100, End::last_life, 1}, {150, End::last_life, 0}, {999999, End::q_key, 1},
  };
  for (const BonusCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.score << (c.end == End::q_key ? " Q" : " last life"));
    play();
    the_pet.age = 7;
    player::score() = c.score;
    if (c.end == End::q_key) {
      invaders_stop(&the_pet);
    } else {
      player::lives() = 1;
      set_up_fatal_drop();
      tick();
    }
    EXPECT_EQ(the_pet.state, QUIBBO_STOPPED);
    EXPECT_EQ(the_pet.age, 7 + c.age_points);
  }
}

TEST_F(Rules, ThreeHundredAndThirtyFourHitsEarnTheBonus) {
  for (int hits = 0; hits < 334; ++hits) {
    InvaderSlot &slot = only_invader(0, 40, 60);
    fire_rocket_at(50, 80);
    invaders_check_hit(&the_pet, &slot);
  }
  EXPECT_EQ(player::score(), 50100);
  the_pet.age = 0;
  invaders_stop(&the_pet);
  EXPECT_EQ(the_pet.age, 1);
}

TEST_F(Rules, TheScoreIsReducedModuloOneMillionAndTheBonusSeesTheRest) {
  struct {
    int before, after;
  } constexpr cases[] = {
      {0, 0}, {999999, 999999}, {1000000, 0}, {1000150, 150}, {2500300, 500300},
  };
  for (auto c : cases) {
    player::score() = c.before;
    invaders_draw_score(&the_pet);
    EXPECT_EQ(player::score(), c.after) << c.before;
  }

  player::score() = 1050000;
  tick();
  EXPECT_EQ(player::score(), 50000);
  invaders_stop(&the_pet);
  EXPECT_EQ(the_pet.age, 0);
}

TEST_F(Rules, QEndsTheGameAndHandsTheWindowBackToThePet) {
  the_pet.x = 33;
  the_pet.hunger = 61;
  CopyRecorder recorder;
  invaders_stop(&the_pet);
  EXPECT_EQ(the_pet.state, QUIBBO_STOPPED);
  ASSERT_EQ(recorder.copies.size(), 1u);
  EXPECT_TRUE(is(recorder.copies[0], field_blank, 0, 0));
  EXPECT_EQ(the_pet.x, 33);
  EXPECT_EQ(the_pet.hunger, 61);
  // The records keep their values until the next start.
  EXPECT_EQ(player::lives(), 3);
  EXPECT_EQ(invaders_state.wave, 5);
}

TEST_F(Rules, TheStartSetsItsRecordsButLeavesAnExplosionAlone) {
  invaders_state = {
      .fired = 1, .exploding = 1, .wave = 17, .explosion_x = 70, .explosion_y = 80, .period = 20};
  player::lives() = 0;
  player::score() = 9000;
  player::ship_blast_x() = 60;
  invader_slots[2].drop_left = 12;
  invader_slots[2].edge_phase = PHASE_LEFT;
  CopyRecorder recorder;
  play();
  EXPECT_EQ(invaders_state.wave, 5);
  EXPECT_EQ(invaders_state.period, 60);
  EXPECT_EQ(invaders_state.fired, 0);
  EXPECT_EQ(invaders_state.exploding, 1);
  EXPECT_EQ(invaders_state.explosion_x, 70);
  EXPECT_EQ(player::lives(), 3);
  EXPECT_EQ(player::score(), 0);
  EXPECT_EQ(player::ship_blast_x(), 0);
  EXPECT_EQ(player::ship_x(), 50);
  EXPECT_EQ(player::rocket_x(), 65);
  EXPECT_EQ(player::rocket_y(), 150);
  EXPECT_EQ(invader_slots[2].drop_left, 12);
  EXPECT_EQ(invader_slots[2].edge_phase, PHASE_LEFT);
  EXPECT_EQ(invader_slots[2].delay, 80);
  ASSERT_EQ(recorder.copies.size(), 1u);
  EXPECT_TRUE(is(recorder.copies[0], field_blank, 0, 0));
}

TEST_F(Rules, ATickWithoutThePetOrOutOfPlayDoesNothing) {
  CopyRecorder recorder;
  invaders_tick(nullptr, nullptr);
  for (int state : {QUIBBO_NAP, QUIBBO_AWAKE_MOVING_1, QUIBBO_STOPPED, QUIBBO_DEAD}) {
    the_pet.state = state;
    tick();
  }
  EXPECT_TRUE(recorder.copies.empty());
  EXPECT_EQ(invader_slots[0].x, 0);
}

TEST_F(Rules, AQuickQAndReplayLeaveOneChainOfEachTick) {
  TickClock clock;
  run_for(20);
  invaders_stop(&the_pet);  // Q before the first game tick
  play();                   // and straight back in
  const auto start = TickClock::Clock::now();
  auto ms_since = [](TickClock::Clock::time_point from) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(TickClock::Clock::now() - from)
        .count();
  };
  ASSERT_TRUE(run_until([&] { return ms_since(start) >= 1000 && clock.game.size() >= 3; }));
  // Two chains would tick a few ms apart; one never comes sooner than its
  // period, however loaded the machine.
  EXPECT_GE(TickClock::shortest(clock.game), 55);
  EXPECT_LE(static_cast<long>(clock.game.size()), ms_since(start) / 60 + 2);

  // Back to the pet twice in quick succession: one pet tick chain.
  invaders_stop(&the_pet);
  play();
  invaders_stop(&the_pet);
  std::size_t game_ticks = clock.game.size();
  const auto back = TickClock::Clock::now();
  ASSERT_TRUE(run_until([&] { return ms_since(back) >= 1600 && clock.pet.size() >= 2; }));
  EXPECT_EQ(clock.game.size(), game_ticks);  // the game's chain has ended
  EXPECT_GE(TickClock::shortest(clock.pet), 330);
}

}  // namespace
