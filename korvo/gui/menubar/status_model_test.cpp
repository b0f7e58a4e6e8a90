// korvo/gui/menubar/status_model_test.cpp — reading a menu item's pick back from its data, and
// writing every pick so that it reads back the same.
#include "korvo/gui/menubar/status_model.h"

#include <gtest/gtest.h>

#include <QtCore/QVariant>

#include "korvo/gui/menubar/status_menu.h"

namespace korvo::gui::menubar {
namespace {

TEST(StatusPickText, ReadsTheKnownTextsAndIgnoresTheRest) {
  const struct {
    const char* name;
    QVariant data;
    std::optional<StatusPick> pick;
  } kCases[] = {
      {"agent", QString("agent\x1f" "local\x1f" "a1"), PickAgent{"local", "a1"}},
      {"pinned", QString("pinned\x1f" "s\x1f" "/p"), PickPinned{"s", "/p"}},
      {"agent short of its id", QString("agent\x1f" "x"), std::nullopt},
      {"pinned short of its path", QString("pinned"), std::nullopt},
      {"show with a field too many", QString("show\x1f" "extra"), PickShow{}},
      {"agent with a field too many", QString("agent\x1f" "m1\x1f" "a2\x1f" "z"),
       PickAgent{"m1", "a2"}},
      {"empty fields", QString("agent\x1f\x1f"), PickAgent{"", ""}},
      {"about", QString("about"), PickAbout{}},
      {"updates", QString("updates"), PickUpdates{}},
      {"energy", QString("energy"), PickEnergy{}},
      {"quit", QString("quit"), PickQuit{}},
      {"unknown", QString("bogus"), std::nullopt},
      {"empty", QString(""), std::nullopt},
      {"a number", QVariant(7), std::nullopt},
      {"a byte array that reads as show", QVariant(QByteArray("show")), std::nullopt},
      {"nothing", QVariant(), std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pick_of(c.data), c.pick);
  }
}

TEST(StatusPickText, EveryPickReadsBackAsItself) {
  const StatusPick kPicks[] = {PickAgent{"m1", "agent 7"}, PickPinned{"work", "/w/a b"},
                               PickShow{},  PickAbout{}, PickUpdates{}, PickEnergy{}, PickQuit{}};
  for (const StatusPick& pick : kPicks) {
    SCOPED_TRACE(pick_text(pick));
    EXPECT_EQ(parse_pick(pick_text(pick)), pick);
  }
  EXPECT_EQ(pick_text(PickAgent{"local", "a1"}), "agent\x1f" "local\x1f" "a1");
}

}  // namespace
}  // namespace korvo::gui::menubar
