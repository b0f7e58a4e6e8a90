// korvo/gui/menubar/status_model_test.cpp — reading a menu item's pick back from its data, and
// writing every pick so that it reads back the same.
#include "korvo/gui/menubar/status_model.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <initializer_list>

#include "korvo/gui/menubar/status_menu.h"

namespace korvo::gui::menubar {
namespace {

// The fields joined as a menu item carries them.
QString joined(std::initializer_list<const char*> fields) {
  QStringList parts;
  for (const char* field : fields) parts << QString::fromUtf8(field);
  return parts.join(QChar(0x1f));
}

TEST(StatusPickText, ReadsTheKnownTextsAndIgnoresTheRest) {
  const struct {
    const char* name;
    QVariant data;
    std::optional<StatusPick> pick;
  } kCases[] = {
      {"agent", joined({"agent", "local", "a1"}), PickAgent{"local", "a1"}},
      {"pinned", joined({"pinned", "s", "/p"}), PickPinned{"s", "/p"}},
      {"agent short of its id", joined({"agent", "x"}), std::nullopt},
      {"pinned short of its path", QString("pinned"), std::nullopt},
      {"show with a field too many", joined({"show", "extra"}), PickShow{}},
      {"agent with a field too many", joined({"agent", "m1", "a2", "z"}), PickAgent{"m1", "a2"}},
      {"empty fields", joined({"agent", "", ""}), PickAgent{"", ""}},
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
  const StatusPick kPicks[] = {PickAgent{"m1", "agent 7"},
                               PickPinned{"work", "/w/a b"},
                               PickShow{},
                               PickAbout{},
                               PickUpdates{},
                               PickEnergy{},
                               PickQuit{}};
  for (const StatusPick& pick : kPicks) {
    SCOPED_TRACE(pick_text(pick));
    EXPECT_EQ(parse_pick(pick_text(pick)), pick);
  }
  EXPECT_EQ(QString::fromStdString(pick_text(PickAgent{"local", "a1"})),
            joined({"agent", "local", "a1"}));
}

}  // namespace
}  // namespace korvo::gui::menubar
