// testing/instrumented.h — how much slower the sanitizer builds run the code under test, for the
// few tests whose waits or bounds are sized by what the code does in an ordinary build.
//   for (int i = 0; i < 1000 * korvo_testing::kInstrumentedSlowdown; ++i) { … }
#pragma once

namespace korvo_testing {

// ThreadSanitizer and AddressSanitizer run this code five to fifteen times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kInstrumentedSlowdown = 10;
#else
inline constexpr int kInstrumentedSlowdown = 1;
#endif

}  // namespace korvo_testing
