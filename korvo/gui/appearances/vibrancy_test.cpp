// korvo/gui/appearances/vibrancy_test.cpp — the blur state's steps over a backend that records
// what it is asked to do, and can fail to make the effect.
#include "korvo/gui/appearances/vibrancy.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace korvo::gui::appearances {
namespace {

// Runs apply_vibrancy over a backend whose effects write to a Calls owned by the test: creations,
// removals through the effect's destructor, and levels in the order they were set. Each test
// declares Calls before the state, because an effect still in place at scope end writes to it
// while being destroyed.
struct Calls {
  int created = 0, removed = 0;
  std::vector<float> alphas;
};

class RecordingBackend final : public VibrancyBackend {
 public:
  explicit RecordingBackend(Calls& calls) : calls_(calls) {}
  // When set, create() returns null before counting, so created counts effects really made.
  bool fail = false;
  std::unique_ptr<VibrancyEffect> create() override {
    if (fail) return nullptr;
    ++calls_.created;
    return std::make_unique<Effect>(calls_);
  }

 private:
  struct Effect final : VibrancyEffect {
    explicit Effect(Calls& c) : calls(c) {}
    ~Effect() override { ++calls.removed; }
    void set_alpha(float a) override { calls.alphas.push_back(a); }
    Calls& calls;
  };
  Calls& calls_;
};

TEST(Vibrancy, Steps) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<float> alphas;
    int created, removed;
    std::vector<float> set;
    std::optional<float> applied;
  } cases[] = {
      {"one level twice", {0.4f, 0.4f}, 1, 0, {0.4f}, 0.4f},
      {"above 1 acts as 1", {1.7f}, 1, 0, {1}, 1},
      {"a new level on the same effect", {0.4f, 0.6f}, 1, 0, {0.4f, 0.6f}, 0.6f},
      {"below 0 removes", {0.4f, -0.2f}, 1, 1, {0.4f}, std::nullopt},
      {"0 removes, and the next level makes it anew", {0.4f, 0, 0.5f}, 2, 1, {0.4f, 0.5f}, 0.5f},
      {"nothing to remove", {0, -1, nan}, 0, 0, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    Calls calls;
    RecordingBackend backend(calls);
    VibrancyState state;
    // For {0.4, 0, 0.5} the first level creates, 0 destroys and 0.5 creates again: created 2,
    // removed 1, levels 0.4 and 0.5.
    for (const float a : c.alphas) apply_vibrancy(state, backend, a);
    EXPECT_EQ(calls.created, c.created) << c.what;
    // Read while state is alive: an effect left in place is counted as removed only when the
    // iteration ends.
    EXPECT_EQ(calls.removed, c.removed) << c.what;
    EXPECT_EQ(calls.alphas, c.set) << c.what;
    EXPECT_EQ(state.applied_alpha, c.applied) << c.what;
    EXPECT_EQ(state.effect != nullptr, c.applied.has_value()) << c.what;
  }
}

TEST(Vibrancy, AFailedCreateLeavesTheStateEmptyAndTheNextCallTriesAgain) {
  Calls calls;
  RecordingBackend backend(calls);
  VibrancyState state;
  backend.fail = true;
  apply_vibrancy(state, backend, 0.4f);
  EXPECT_FALSE(state.effect);
  EXPECT_FALSE(state.applied_alpha);
  EXPECT_TRUE(calls.alphas.empty());
  backend.fail = false;
  // The same level as in the failed call, which recorded nothing and so does not make this one a
  // repeat.
  apply_vibrancy(state, backend, 0.4f);
  EXPECT_EQ(calls.created, 1);
  EXPECT_EQ(state.applied_alpha, 0.4f);
}

TEST(Vibrancy, SixtyFramesAtOneLevelSendNothingAfterTheFirst) {
  Calls calls;
  RecordingBackend backend(calls);
  VibrancyState state;
  for (int frame = 0; frame < 60; ++frame) apply_vibrancy(state, backend, 0.7f);
  EXPECT_EQ(calls.created, 1);
  // Frame 0 creates and sets; the other 59 return at the equal level.
  EXPECT_EQ(calls.alphas.size(), 1u);
  EXPECT_EQ(calls.removed, 0);
}

}  // namespace
}  // namespace korvo::gui::appearances
