// korvo/gui/machines/machine_action_test.cpp — a result's text and the prompts each kind of result
// leaves behind.
#include "korvo/gui/machines/machine_action.h"

#include <gtest/gtest.h>

#include "korvo/gui/machines/machines_test_support.h"

namespace korvo::gui::machines {
namespace {

using Result = MachineActionResult;

// Table-driven checks on how a result reads and what it does to stored prompts. The first test
// covers message(), which gives a fixed text in place of an empty one, and failed(), which must be
// true for the Failed alternative and false for the others. The second applies one result to
// prompts whose four fields are all filled and compares the whole struct, so a field wrongly kept
// shows up as well as one wrongly cleared.
TEST(MachineActionResult, EmptyMessagesReadAsDoneOrTheCommandFailed) {
  const struct {
    Result result;
    std::string text;
  } kCases[] = {
      {{Result::Done{""}}, "Done."},
      {{Result::NeedsRestart{"m1", ""}}, "Done."},
      {{Result::NeedsUpgrade{"m1", ""}}, "Done."},
      {{Result::Failed{""}}, "The command failed."},
      {{Result::Done{"Enabled `m1`."}}, "Enabled `m1`."},
      {{Result::NeedsRestart{"m1", "restart it"}}, "restart it"},
      {{Result::NeedsUpgrade{"m1", "too old"}}, "too old"},
      {{Result::Failed{"boom"}}, "boom"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.result.message(), c.text);
    EXPECT_EQ(c.result.failed(), std::holds_alternative<Result::Failed>(c.result.value));
  }
}

TEST(MachinePrompts, EachResultSetsOrClearsItsOwnFields) {
  // With no field empty at the start, kept and cleared look different afterwards: NeedsUpgrade for
  // m1 leaves old-restart and old-confirm, writes m1 over old-upgrade and empties the stop field.
  const MachinePrompts before{"old-restart", "old-upgrade", "old-stop", "old-confirm"};
  const struct {
    const char* label;
    Result result;
    MachinePrompts after;
  } kCases[] = {
      {"Done", {Result::Done{"ok"}}, {}},
      {"NeedsRestart",
       {Result::NeedsRestart{"m1", "restart"}},
       {"m1", std::nullopt, std::nullopt, "old-confirm"}},
      {"NeedsUpgrade",
       {Result::NeedsUpgrade{"m1", "upgrade"}},
       {"old-restart", "m1", std::nullopt, "old-confirm"}},
      {"Failed", {Result::Failed{"no"}}, before},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    MachinePrompts prompts = before;
    prompts.apply(c.result);
    EXPECT_EQ(prompts, c.after);
  }
}

}  // namespace
}  // namespace korvo::gui::machines
