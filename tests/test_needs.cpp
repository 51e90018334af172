// Thought bubbles, the speech cadence, the fall of the needs and aging, over
// long runs of calls, watching every copy into the window.
#include "x_support.h"

#include <cstdlib>
#include <vector>

#include "artwork/artwork_private.h"
#include "pet/pet_private.h"

using namespace pbx_test;

namespace {

// Each test starts a quiet game with the pet stopped at (100, 150) and all three needs at 80,
// above the low mark of 49, so the pet is content until a test lowers a need.
class Needs : public ::testing::Test {
 protected:
  void SetUp() override {
    start_quiet_game();
    the_pet.x = 100;
    the_pet.y = 150;
    the_pet.state = QUIBBO_STOPPED;
    the_pet.hunger = the_pet.health = the_pet.play = 80;
    // The tests work through this pointer, so pet_decay_needs(&pet) and the others act on the_pet;
    // the decay test also checks that the pointer is left as it was.
    pet = &the_pet;
  }

  // True only when the copy takes a whole w by h picture from its corner (0, 0) and puts it at (x,
  // y); a copy of part of a picture fails.
  static bool is(const WindowCopy &c, Pixmap src, unsigned w, unsigned h, int x, int y) {
    return c.src == src && c.src_x == 0 && c.src_y == 0 && c.width == w && c.height == h &&
           c.dest_x == x && c.dest_y == y;
  }

  Pet *pet = nullptr;
  // Tests call begin(1) and then consumed() to count the rand() draws a call makes; upcoming(k)
  // gives a number before it is drawn.
  RandCounter rand_counter;
};

// ---------------------------------------------------------------------------
// Mood check

TEST_F(Needs, TheFirstLowNeedPicksTheThoughtCloud) {
  struct Case {
    const char *what;
    int health, hunger, play;
    Pixmap *cloud;  // null: content
  };
  // The order of the table shows the priority: health is checked before hunger and hunger before
  // play, and 49 or less is low while 50 is not.
  const Case cases[] = {
      {"health 49 is low", 49, 80, 80, &think_sick_pixmap},
      {"hunger 49 is low", 80, 49, 80, &think_hungry_pixmap},
      {"both low: sick, never hungry", 10, 10, 80, &think_sick_pixmap},
      {"hunger below zero", 80, -4, 80, &think_hungry_pixmap},
      {"play 49 is low too", 80, 80, 49, &think_bored_pixmap},
      {"health before play", 30, 80, 30, &think_sick_pixmap},
      {"50 is not low", 50, 50, 50, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    the_pet.health = c.health;
    the_pet.hunger = c.hunger;
    the_pet.play = c.play;
    CopyRecorder recorder;
    testing::internal::CaptureStdout();
    std::vector<int> answers;
    // The result is 0 on every call while a need is low and 1 on every call while the pet is
    // content.
    for (int call = 1; call <= 10; ++call) answers.push_back(pet_check_mood(pet));
    const std::string out = testing::internal::GetCapturedStdout();
    for (int a : answers) EXPECT_EQ(a, c.cloud ? 0 : 1);
    if (!c.cloud) {
      EXPECT_TRUE(recorder.copies.empty());
      EXPECT_EQ(out, "");
    } else {
      // Counts 1 to 10 of this case run 10k+1 to 10k+10: drawn at the
      // 6th, erased at the 10th.
      ASSERT_EQ(recorder.copies.size(), 2u);
      // The cloud is 50 by 50 and sits up and to the left of the pet by its own size: the pet at
      // (100, 150) gives (50, 100).
      EXPECT_TRUE(is(recorder.copies[0], *c.cloud, 50, 50, 50, 100));
      EXPECT_TRUE(is(recorder.copies[1], blank_pixmap, 50, 50, 50, 100));
      // Only the bored cloud prints a line, and only once across ten calls, when it is drawn; sick
      // and hungry print nothing.
      EXPECT_EQ(out, c.cloud == &think_bored_pixmap ? "draw bored message\n" : "");
    }
  }
}

// With a need low, a count ending in 6 to 9 draws the cloud if none is shown, and a count ending
// in 0 erases it, so calls 6 to 9 of each ten show it.
TEST_F(Needs, ALowNeedShowsItsCloudForFourCallsInTen) {
  the_pet.health = 20;
  CopyRecorder recorder;
  std::vector<int> drawn_at, erased_at;
  for (int call = 1; call <= 40; ++call) {
    std::size_t before = recorder.copies.size();
    // Because x moves on every call, the erase place shows that the position saved at drawing is
    // used: drawn at call 6 with x 106 puts the cloud at 56, and the erase at call 10 with x 110
    // still goes to 56.
    ++the_pet.x;  // the cloud stays where it was drawn
    EXPECT_EQ(pet_check_mood(pet), 0);
    // A mood call makes at most one copy.
    ASSERT_LE(recorder.copies.size(), before + 1);
    if (recorder.copies.size() == before) continue;
    const WindowCopy &c = recorder.copies.back();
    if (c.src == think_sick_pixmap) {
      drawn_at.push_back(call);
      EXPECT_EQ(c.dest_x, the_pet.x - 50);
      EXPECT_EQ(c.dest_y, 100);
    } else {
      EXPECT_EQ(c.src, blank_pixmap);
      EXPECT_EQ(c.dest_x, 100 + drawn_at.back() - 50);
      erased_at.push_back(call);
    }
  }
  EXPECT_EQ(drawn_at, (std::vector<int>{6, 16, 26, 36}));
  EXPECT_EQ(erased_at, (std::vector<int>{10, 20, 30, 40}));
}

TEST_F(Needs, ANeedThatTurnsLowLateWaitsForACountEndingInSix) {
  CopyRecorder recorder;
  for (int call = 1; call <= 7; ++call) pet_check_mood(pet);  // content
  the_pet.hunger = 30;
  // Count 8 ends in 8, which is above 5, so the cloud is drawn at once instead of waiting for
  // count 16.
  pet_check_mood(pet);  // 8: a count of 6 to 9 with no cloud: drawn now
  ASSERT_EQ(recorder.copies.size(), 1u);
  EXPECT_EQ(recorder.copies[0].src, think_hungry_pixmap);
  pet_check_mood(pet);  // 9
  pet_check_mood(pet);  // 10: erased
  ASSERT_EQ(recorder.copies.size(), 2u);
  for (int call = 11; call <= 15; ++call) pet_check_mood(pet);
  EXPECT_EQ(recorder.copies.size(), 2u);  // 11 to 15 show nothing
  pet_check_mood(pet);                    // 16
  EXPECT_EQ(recorder.copies.size(), 3u);
}

TEST_F(Needs, NapAndDeathFreezeTheCountAndLeaveTheCloud) {
  the_pet.health = 20;
  CopyRecorder recorder;
  for (int call = 1; call <= 6; ++call) pet_check_mood(pet);
  ASSERT_EQ(recorder.copies.size(), 1u);  // drawn at 6
  // While napping or dead the call returns 0 without moving the count and without touching the
  // cloud, so after these 50 calls the count picks up at 7 and the erase still comes at 10.
  for (int state : {QUIBBO_NAP, QUIBBO_DEAD}) {
    the_pet.state = state;
    for (int i = 0; i < 25; ++i) EXPECT_EQ(pet_check_mood(pet), 0);
  }
  EXPECT_EQ(recorder.copies.size(), 1u);
  the_pet.state = QUIBBO_AWAKE_MOVING_1;
  for (int call = 7; call <= 9; ++call) pet_check_mood(pet);
  EXPECT_EQ(recorder.copies.size(), 1u);
  pet_check_mood(pet);  // 10
  ASSERT_EQ(recorder.copies.size(), 2u);
  EXPECT_EQ(recorder.copies[1].src, blank_pixmap);
}

TEST_F(Needs, RecoveryErasesTheCloudAtOnceAndIsContentInTheSameCall) {
  the_pet.health = 20;
  CopyRecorder recorder;
  for (int call = 1; call <= 6; ++call) pet_check_mood(pet);
  the_pet.health = 60;
  // Recovery erases a shown cloud in the same call that reports content, without waiting for a
  // count ending in 0.
  EXPECT_EQ(pet_check_mood(pet), 1);  // 7
  ASSERT_EQ(recorder.copies.size(), 2u);
  EXPECT_TRUE(is(recorder.copies[1], blank_pixmap, 50, 50, 50, 100));
  EXPECT_EQ(pet_check_mood(pet), 1);
  EXPECT_EQ(recorder.copies.size(), 2u);  // nothing left to erase
}

TEST_F(Needs, TheMoodCheckDrawsNoNumbers) {
  the_pet.health = 20;
  rand_counter.begin(1);
  // Fifty calls that both draw and erase clouds still take no rand() numbers.
  for (int call = 1; call <= 50; ++call) pet_check_mood(pet);
  EXPECT_EQ(rand_counter.consumed(), 0);
}

// ---------------------------------------------------------------------------
// Speech cadence and aging

TEST_F(Needs, SpeechShowsABubbleEveryHundredCallsAndClearsItFiveLater) {
  CopyRecorder recorder;
  rand_counter.begin(1);
  std::vector<int> shown_at, cleared_at;
  int last_x = 0, last_y = 0;
  for (int call = 1; call <= 2000; ++call) {
    std::size_t before = recorder.copies.size();
    // x runs from 60 to 79, so each bubble's place is checked against the x of its own call: call
    // 100 has x 60 and puts the bubble at (28, 118).
    the_pet.x = static_cast<std::uint16_t>(60 + call % 20);
    pet_speech_bubble(pet);
    const int drawn = rand_counter.consumed();
    if (recorder.copies.size() == before) {
      ASSERT_EQ(drawn, 0) << call;
      continue;
    }
    ASSERT_EQ(recorder.copies.size(), before + 1);
    const WindowCopy &c = recorder.copies.back();
    if (c.src == bubble_pixmap) {
      ASSERT_EQ(drawn, 3) << call;  // the canvas's three
      EXPECT_TRUE(is(c, bubble_pixmap, 128, 32, the_pet.x - 32, 150 - 32));
      last_x = c.dest_x;
      last_y = c.dest_y;
      shown_at.push_back(call);
    } else {
      ASSERT_EQ(drawn, 0);
      // A clear always goes to the place of the last bubble shown, not to where the pet is now.
      EXPECT_TRUE(is(c, blank_square_pixmap, 128, 32, last_x, last_y)) << call;
      cleared_at.push_back(call);
    }
  }
  ASSERT_EQ(shown_at.size(), 20u);
  ASSERT_EQ(cleared_at.size(), 20u);
  EXPECT_EQ(cleared_at[0], 5);  // at (0, 0), before any bubble
  for (std::size_t i = 0; i < 20; ++i) {
    // Bubbles come at calls 100, 200 and so on up to 2000, and clears come at 5, 105 and so on up
    // to 1905.
    EXPECT_EQ(shown_at[i], 100 * static_cast<int>(i + 1));
    EXPECT_EQ(cleared_at[i], 5 + 100 * static_cast<int>(i));
  }
  EXPECT_TRUE(is(recorder.copies[0], blank_square_pixmap, 128, 32, 0, 0));
}

TEST_F(Needs, ABubbleTimeAtANapStartShowsNothingAndTheNextClearGoesToTheOldPlace) {
  CopyRecorder recorder;
  for (int call = 1; call <= 99; ++call) pet_speech_bubble(pet);
  the_pet.state = QUIBBO_NAP;
  the_pet.x = 120;
  rand_counter.begin(1);
  // A nap at bubble time skips the bubble and its three draws, so the saved place stays (0, 0) and
  // the clear at 105 goes there.
  pet_speech_bubble(pet);  // 100: no bubble, no draw
  EXPECT_EQ(rand_counter.consumed(), 0);
  the_pet.state = QUIBBO_STOPPED;
  for (int call = 101; call <= 105; ++call) pet_speech_bubble(pet);
  ASSERT_EQ(recorder.copies.size(), 2u);  // the clears at 5 and 105
  EXPECT_TRUE(is(recorder.copies[1], blank_square_pixmap, 128, 32, 0, 0));
}

TEST_F(Needs, ANullPetCountsNoSpeechCall) {
  CopyRecorder recorder;
  // Calls with a null pet do not count, so the fifth real call is still the first clear.
  for (int i = 0; i < 10; ++i) pet_speech_bubble(nullptr);
  for (int call = 1; call <= 4; ++call) pet_speech_bubble(pet);
  EXPECT_TRUE(recorder.copies.empty());
  pet_speech_bubble(pet);
  EXPECT_EQ(recorder.copies.size(), 1u);
}

TEST_F(Needs, AgeRisesEveryTwentyAgingSteps) {
  Pet *p = pet;
  for (int step = 1; step <= 100; ++step) {
    pet_age(&p);
    // The age rises on every twentieth step: step 20 gives 1 and step 100 gives 5.
    EXPECT_EQ(the_pet.age, step / 20) << step;
  }
  EXPECT_EQ(the_pet.enlightened, 0);
}

// The cases show the order within a step: on the twentieth step the age is raised first, and then
// an age of exactly 500 sets the flag, so 499 becomes 500 and the pet is enlightened, while 500
// becomes 501 and it is not.
TEST_F(Needs, EnlightenmentComesWhenAnAgingStepFindsTheAgeAtFiveHundred) {
  struct Case {
    const char *what;
    int age;          // set before the first step
    int set_at_step;  // 0: not set again; else set age to 500 before this step
    int steps;        // aging steps made
    int age_after;
    int enlightened_after;
  };
  const Case cases[] = {
      {"499 aged to 500", 499, 0, 20, 500, 1},
      {"499 not yet aged", 499, 0, 19, 499, 0},
      {"500 from outside: at the next step", 500, 0, 1, 500, 1},
      {"500 from outside just before the 20th step: 501, not enlightened", 0, 20, 20, 501, 0},
      {"500 from outside before the 19th step", 0, 19, 19, 500, 1},
      {"501 and above never", 501, 0, 40, 503, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case makes a whole number of 20-step rounds before its own
    // steps, so that its first step is step 1 of a round.
    the_pet.age = c.age;
    the_pet.enlightened = 0;
    Pet *p = pet;
    for (int step = 1; step <= c.steps; ++step) {
      if (step == c.set_at_step) the_pet.age = 500;
      pet_age(&p);
    }
    EXPECT_EQ(the_pet.age, c.age_after);
    EXPECT_EQ(the_pet.enlightened, c.enlightened_after);
    // The step count is shared across cases, so each case is padded to a multiple of 20 steps: the
    // 19-step case adds one step and the 1-step case adds nineteen.
    for (int step = c.steps; step % 20 != 0; ++step) pet_age(&p);
  }
}

TEST_F(Needs, SpeechCallsAgeThePetAndEnlightenItAtFiveHundred) {
  // The aging steps come at speech calls 5, 105, ..., so the 20th, which
  // raises the age, is call 1905.
  the_pet.age = 499;
  for (int call = 1; call <= 1904; ++call) pet_speech_bubble(pet);
  EXPECT_EQ(the_pet.age, 499);
  EXPECT_EQ(the_pet.enlightened, 0);
  pet_speech_bubble(pet);
  EXPECT_EQ(the_pet.age, 500);
  EXPECT_EQ(the_pet.enlightened, 1);
  // Another 2000 calls make 20 more aging steps, so the age rises once, to 501.
  for (int call = 1906; call <= 3905; ++call) pet_speech_bubble(pet);
  EXPECT_EQ(the_pet.age, 501);
  // The flag is cleared so that the next rise, to 502, can show that the flag is not set again.
  the_pet.enlightened = 0;
  for (int call = 3906; call <= 6000; ++call) pet_speech_bubble(pet);
  EXPECT_EQ(the_pet.age, 502);
  EXPECT_EQ(the_pet.enlightened, 0);  // only an age of exactly 500 sets it
}

// ---------------------------------------------------------------------------
// Needs decay

TEST_F(Needs, HungerFallsEveryHundredCallsAndHealthOnOneDrawInEight) {
  the_pet.hunger = 5;
  the_pet.health = 40;
  rand_counter.begin(1);
  int health = 40;
  for (int call = 1; call <= 700; ++call) {
    const bool decay = call % 100 == 0;
    // This peeks at the number the decay call is about to draw, so the expected health drop is
    // known before the call.
    const bool ill = decay && rand_counter.upcoming(0) % 8 == 5;
    pet_decay_needs(&pet);
    // Only every hundredth call draws, and it draws exactly one number, whether or not the pet
    // falls ill.
    ASSERT_EQ(rand_counter.consumed(), decay ? 1 : 0) << call;
    if (ill) health -= 5;
    ASSERT_EQ(the_pet.hunger, 5 - call / 100) << call;
    ASSERT_EQ(the_pet.health, health) << call;
    if (call == 499) {
      EXPECT_EQ(the_pet.hunger, 1);
    } else if (call == 500) {
      EXPECT_EQ(the_pet.hunger, 0);
    }
  }
  EXPECT_EQ(the_pet.hunger, -2);  // no floor
  // The address passed in is left pointing at the same pet.
  EXPECT_EQ(pet, &the_pet);
}

TEST_F(Needs, TheDecayOfTheUnseededSequenceMakesThePetIllOnlyWhenItDrawsFive) {
  // The game's own course: hunger 5 reaches 0 at the 500th call.
  the_pet.hunger = 5;
  the_pet.health = 40;
  std::srand(1);
  for (int call = 1; call <= 500; ++call) pet_decay_needs(&pet);
  EXPECT_EQ(the_pet.hunger, 0);
  // The seed is set again so that the five draws made by the decay calls can be replayed; calls
  // that are not a hundredth draw nothing.
  std::srand(1);
  int health = 40;
  for (int decay = 0; decay < 5; ++decay)
    if (std::rand() % 8 == 5) health -= 5;
  EXPECT_EQ(the_pet.health, health);
}

TEST_F(Needs, ANullAddressOrPointerCountsNoDecayCall) {
  Pet *none = nullptr;
  for (int i = 0; i < 50; ++i) {
    pet_decay_needs(nullptr);
    // Neither a null address nor a null pet behind it counts toward the hundred, so hunger first
    // falls on the hundredth real call.
    pet_decay_needs(&none);
  }
  for (int call = 1; call <= 99; ++call) pet_decay_needs(&pet);
  EXPECT_EQ(the_pet.hunger, 80);
  pet_decay_needs(&pet);
  EXPECT_EQ(the_pet.hunger, 79);
}

}  // namespace
