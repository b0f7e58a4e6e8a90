// korvo/gui/menubar/status_item_dbus_test.cpp — the status item as the desktop sees it: on a
// private session bus with a stand-in StatusNotifierWatcher (under an X server), Qt exports it
// as a StatusNotifierItem, `gdbus` reads its com.canonical.dbusmenu menu, and a click sent to a
// menu item comes back to the owner as a pick.
//   dbus-run-session -- xvfb-run -a env QT_QPA_PLATFORM=xcb korvo_menubar_dbus_tests
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include "korvo/gui/menubar/status_item.h"

namespace korvo::gui::menubar {
namespace {

// Generous: a loaded machine starts processes slowly.
constexpr int kWaitMs = 20000;

struct MenuLine {
  int id;
  std::string label;
};

// The labelled items of a GetLayout answer, in order (separators carry no label).
std::vector<MenuLine> labelled_items(const QString& layout) {
  std::vector<MenuLine> out;
  static const QRegularExpression kItem(QStringLiteral(R"(\((\d+), \{([^{}]*)\})"));
  static const QRegularExpression kLabel(QStringLiteral(R"('label': <'([^']*)'>)"));
  for (auto it = kItem.globalMatch(layout); it.hasNext();) {
    const auto item = it.next();
    const auto label = kLabel.match(item.captured(2));
    if (label.hasMatch())
      out.push_back({item.captured(1).toInt(), label.captured(1).toStdString()});
  }
  return out;
}

QString gdbus(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral("gdbus"), QStringList{"call", "--session"} + args);
  // The item answers from this thread's event loop, so the wait must keep it running.
  if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kWaitMs)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "gdbus did not answer";
    return {};
  }
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

class Watcher {
 public:
  Watcher() {
    process_.start(QStringLiteral(STATUS_WATCHER_PATH), {});
    ready_ = next_line().startsWith("ready");
  }
  ~Watcher() {
    process_.kill();
    process_.waitForFinished();
  }
  bool ready() const { return ready_; }
  QString next_line() {
    if (!QTest::qWaitFor([&] { return process_.canReadLine(); }, kWaitMs)) return {};
    return QString::fromUtf8(process_.readLine()).trimmed();
  }

 private:
  QProcess process_;
  bool ready_ = false;
};

TEST(StatusItemOnTheBus, RegistersListsItsMenuAndTakesAClick) {
  Watcher watcher;
  ASSERT_TRUE(watcher.ready());
  StatusItemHost host(system_tray());
  EXPECT_TRUE(host.available());
  constexpr WindowKey kOwner = 1;
  host.sync_status_item(kOwner, true, {});

  const QString registered = watcher.next_line();
  ASSERT_TRUE(registered.startsWith("item ")) << registered.toStdString();
  const QString service = registered.mid(5);
  const QStringList menu_object{"--dest", service, "--object-path", "/MenuBar"};

  const auto items =
      labelled_items(gdbus(menu_object + QStringList{"--method", "com.canonical.dbusmenu.GetLayout",
                                                     "--", "0", "-1", "[]"}));
  std::vector<std::string> labels;
  int energy_id = -1;
  for (const MenuLine& line : items) {
    labels.push_back(line.label);
    if (line.label == "Energy Mode") energy_id = line.id;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"No agents", "Show korvo", "About korvo",
                                              "Check for Updates", "Energy Mode", "Quit korvo"}));
  ASSERT_GE(energy_id, 0);

  gdbus(menu_object + QStringList{"--method", "com.canonical.dbusmenu.Event", "--",
                                  QString::number(energy_id), "clicked", "<0>", "0"});
  std::vector<StatusPick> picks;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (auto& pick : host.take_picks(kOwner)) picks.push_back(std::move(pick));
        return !picks.empty();
      },
      kWaitMs));
  EXPECT_EQ(picks, std::vector<StatusPick>{PickEnergy{}});
}

}  // namespace
}  // namespace korvo::gui::menubar
