// korvo_client/heap_count_test_support.h — the heap a test's code holds, counted block by block.
// Linking heap_count_test_support.cpp into a test program replaces its operator new and delete
// with counting ones, so that a test can measure the most a call held at once, from every thread.
//   heap_count::Peak peak;
//   auto value = parse(text);
//   EXPECT_LE(peak.bytes(), 8 * text.size());
#pragma once

#include <cstddef>

namespace korvo_client::heap_count {

// What the program's blocks from operator new hold now, in usable bytes.
std::size_t in_use();

// The most held at once since it was made, above what was held then. One at a time.
class Peak {
 public:
  Peak();
  std::size_t bytes() const;

 private:
  std::size_t base_;
};

}  // namespace korvo_client::heap_count
