// korvo/test_sound.h — `korvo --test-sound`: plays every notification cue once, one after
// another, so that a person can hear them.
//   korvo::test_sound::run(stdout);  // "Soft · Done" ... "Pulse · Blocked", about 4.2 s
#pragma once

#include <chrono>
#include <cstdio>

namespace korvo::test_sound {

// Long enough for the longest cue (0.45 s) to end before the next starts.
inline constexpr std::chrono::milliseconds kCueGap{700};

// For Soft, Retro and Pulse, each with Done then Blocked: prints "<style> · <cue>", starts the
// cue and sleeps kCueGap (the whole of it, even when a signal interrupts the sleep). A cue that
// cannot be played does not stop the others; there is no failure.
void run(std::FILE* out);

}  // namespace korvo::test_sound
