#pragma once

#include <gtest/gtest.h>

// Bounds a test program: a test that runs longer than TESSILY_TEST_SECONDS, or a program
// that runs longer than TESSILY_PROGRAM_SECONDS, has its name and the stacks of every thread
// (of this process and of the processes it started) printed, then the program aborts. Off
// when neither is set. So a hang names the test and where it waits, well before the test
// runner's own timeout would end the program without a word.
void startTestWatchdog(::testing::TestEventListeners &listeners);
