// testing/bench_once.h — a benchmark case's own run length, cut to the shortest run when ctest
// runs the program once to see that it builds and runs (KORVO_BENCH_ONCE; korvo_add_benchmark in
// cmake/korvo.cmake). Figures come from the bench preset's full runs, never from that one.
//   BENCHMARK(BM_Stream)->MinTime(korvo_testing::bench_min_time(2.0));
#pragma once

#include <cstdlib>

namespace korvo_testing {

// Whether this is ctest's single run.
inline bool bench_once() {
  const char* once = std::getenv("KORVO_BENCH_ONCE");
  return once != nullptr && *once != '\0';
}

// `seconds`, or in the single run the least a case can be given: one iteration.
inline double bench_min_time(double seconds) { return bench_once() ? 1e-9 : seconds; }

// `iterations`, or one in the single run.
inline int bench_iterations(int iterations) { return bench_once() ? 1 : iterations; }

}  // namespace korvo_testing
