// Test support: everything the tests use, one header a concern. The tests
// include this one.
#pragma once

// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "child_run.h"
#include "copy_recorder.h"
#include "files.h"
#include "game_points.h"
#include "game_process.h"
#include "in_process_game.h"
#include "rand_counter.h"
#include "servers.h"
#include "tick_stepper.h"
#include "waiting.h"
#include "windows.h"
