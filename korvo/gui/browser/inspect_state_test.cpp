// The tab's page inspection state: the script calls it keeps and answers, the person's queued
// picks, and the texts it cleans.
#include "korvo/gui/browser/inspect_state.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/browser/browser_test_support.h"

namespace korvo::gui::browser {
namespace {

using testing::SlotProbe;

TEST(InspectStateCalls, RegistryAnswersEvictsAndResets) {
  {
    SCOPED_TRACE("answers by id; ok must be the boolean true");
    InspectState state;
    // The probes are kept apart so each outcome can be traced to its own id: a value, a default
    // error and a clipped error.
    SlotProbe a = SlotProbe::make(), b = SlotProbe::make(), c = SlotProbe::make();
    EXPECT_EQ(state.register_call(a.slot), 1u);
    EXPECT_EQ(state.register_call(b.slot), 2u);
    EXPECT_EQ(state.register_call(c.slot), 3u);
    state.on_message(R"({"t":"r","id":1,"ok":true,"v":{"n":1}})");
    state.on_message(R"({"t":"r","id":1,"ok":true,"v":"again"})");  // no longer pending
    // The string "true" is not the boolean, so this call fails, and without an `e` it gets the
    // default text.
    state.on_message(R"({"t":"r","id":2,"ok":"true","v":1})");
    // 501 characters are cut to 500 and an ellipsis is added.
    state.on_message(
        fmt::format(R"({{"t":"r","id":3,"ok":false,"e":"{}"}})", std::string(501, 'e')));
    state.on_message(R"({"t":"r","id":99,"ok":true})");
    EXPECT_EQ(a.answer(), R"({"ok":true,"data":{"n":1}})");
    EXPECT_EQ(b.answer(), R"({"ok":false,"error":"the script failed"})");
    EXPECT_EQ(c.answer(), fmt::format(R"({{"ok":false,"error":"{}…"}})", std::string(500, 'e')));
  }
  {
    SCOPED_TRACE("the 33rd call evicts the lowest id unanswered");
    InspectState state;
    std::vector<SlotProbe> probes;
    for (int i = 0; i < 33; ++i) {
      probes.push_back(SlotProbe::make());
      state.register_call(probes.back().slot);
      // Dropping the probe's own reference leaves the state as the slot's only owner. Eviction
      // then destroys the slot, which the probe reports as "dropped"; without this line the slot
      // would outlive its eviction.
      probes.back().slot.reset();
    }
    EXPECT_EQ(probes[0].answer(), "dropped");
    EXPECT_EQ(probes[1].answer(), "open");
    // Ids start at 1, so the last of the 33 calls has id 33. It is still waiting, because the
    // eviction took id 1.
    state.fail_call(33, "could not reach the page: gone");
    EXPECT_EQ(probes[32].answer(), R"({"ok":false,"error":"could not reach the page: gone"})");
  }
  {
    SCOPED_TRACE("a navigation fails three pending calls and ignores their late replies");
    InspectState state;
    std::vector<SlotProbe> probes;
    for (int i = 0; i < 3; ++i) {
      probes.push_back(SlotProbe::make());
      state.register_call(probes.back().slot);
    }
    state.on_navigated();
    EXPECT_TRUE(state.is_loading());
    // The navigation already emptied the pending map, so this reply finds no call and the failure
    // stands for all three.
    state.on_message(R"({"t":"r","id":1,"ok":true,"v":1})");
    for (const SlotProbe& p : probes) {
      EXPECT_EQ(p.answer(), fmt::format(R"({{"ok":false,"error":"{}"}})", kNavigatedAway));
    }
  }
  {
    SCOPED_TRACE("after a reset the next id is 1");
    InspectState state;
    SlotProbe a = SlotProbe::make();
    state.register_call(a.slot);
    // The same slot now waits under two ids, so the reset answers it twice; the probe still reads
    // a single reply.
    state.register_call(a.slot);
    state.reset();
    EXPECT_EQ(a.answer(), R"({"ok":false,"error":"the tab was closed"})");
    EXPECT_EQ(state.register_call(SlotProbe::make().slot), 1u);
  }
}

TEST(InspectStatePicks, QueuedUpToEightWithCleanedTexts) {
  InspectState state;
  state.on_message(R"({"t":"pick","selector":"  ","label":"x"})");  // no selector: ignored
  state.on_message(R"({"t":"pick","selector":"#go\n\tnow","label":"button#go","text":"Go\u0000!",)"
                   R"("html":5,"x":1,"y":2,"w":3,"h":4})");
  state.on_message(R"({"t":"pick_end"})");
  // Together with the pick and the `pick_end` above, ten valid entries are posted. The queue holds
  // eight, so the first eight stay and the last two are dropped.
  for (int i = 0; i < 8; ++i) state.on_message(R"({"t":"pick_end"})");
  const auto picks = state.take_queued();
  ASSERT_EQ(picks.size(), 8u);
  // The newline and tab in the selector collapse into one space, and the escaped null character in
  // the text becomes a space too.
  EXPECT_EQ(picks[0],
            QueuedPick(PickedElement{.selector = "#go now", .label = "button#go", .text = "Go !"}));
  EXPECT_EQ(picks[1], QueuedPick(PickEnded{}));
  EXPECT_TRUE(state.take_queued().empty());
}

// Cleaning comes before counting: "ab   " with a cap of 2 loses its trailing spaces first and so
// gets no ellipsis. A space inside the text does count, so "ab cd" with a cap of 3 becomes "ab"
// and a space before the ellipsis.
TEST(CleanText, CollapsesControlsAndWhiteSpaceThenCaps) {
  const struct {
    std::string_view text;
    std::size_t cap;
    std::string_view cleaned;
  } kCases[] = {
      {" a\n\t b \u0085", 10, "a b"}, {"\u00a0\u3000", 10, ""}, {"abcdef", 3, "abc…"},
      {"ab cd", 3, "ab …"},           {"ab   ", 2, "ab"},       {"ééé", 2, "éé…"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(clean_text(c.text, c.cap), c.cleaned);
  }
  // A text of exactly the cap is returned whole, though its three characters take six bytes.
  EXPECT_EQ(clip_chars("ééé", 3), "ééé");
  EXPECT_EQ(clip_chars("ééé", 2), "éé…");
}

}  // namespace
}  // namespace korvo::gui::browser
