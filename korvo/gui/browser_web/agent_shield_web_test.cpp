// korvo/gui/browser_shield/agent_shield_web_test.cpp — the shield over a real QWebEngineView on
// an X server (run by ctest under xvfb-run with QTWEBENGINE_DISABLE_SANDBOX=1). A page served by
// python3 -m http.server on 127.0.0.1 counts the presses, wheel turns and keys that reach it;
// xdotool sends real X input at the shield, then at the bare page once the shield is gone.
//   korvo_browser_shield_web_test --page-dir=korvo/gui/browser_web/testdata/shield
#include "korvo/gui/browser_shield/agent_shield.h"

#include <gtest/gtest.h>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <optional>
#include <string>

namespace korvo::gui::browser_shield {
namespace {

std::string g_page_dir;

// Generous: a loaded CI machine starts a web engine slowly.
constexpr int kWaitMs = 60000;

// The window beneath the web view, counting the presses that reach it.
class Beneath final : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

struct PageCounts {
  int clicks = -1;
  int wheels = -1;
  int keys = -1;
};

// python3 -m http.server on 127.0.0.1 at a free port, stopped with the test.
class PageServer {
 public:
  PageServer() {
    server_.setProgram("python3");
    server_.setArguments({"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                          QString::fromStdString(g_page_dir)});
    server_.start();
  }
  ~PageServer() {
    server_.kill();
    server_.waitForFinished();
  }
  // The port it serves on, once it says so.
  std::optional<int> port() {
    static const QRegularExpression kServing("port (\\d+)");
    QString said;
    const bool ok = QTest::qWaitFor(
        [&] {
          said += QString::fromUtf8(server_.readAllStandardOutput());
          return kServing.match(said).hasMatch();
        },
        kWaitMs);
    if (!ok) return std::nullopt;
    return kServing.match(said).captured(1).toInt();
  }

 private:
  QProcess server_;
};

bool xdotool(const QStringList& args) { return QProcess::execute("xdotool", args) == 0; }

// The X server takes XTest input in order, so the move needs no --sync (which waits for a
// motion that never comes when the pointer is already there).
bool click_at(QPoint global, int button) {
  return xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click",
                  QString::number(button)});
}

class ShieldWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto port = server_.port();
    ASSERT_TRUE(port) << "the page server did not start";
    beneath_.setGeometry(0, 0, 900, 700);
    QPalette p = beneath_.palette();
    p.setColor(QPalette::Highlight, QColor(255, 0, 0));
    beneath_.setPalette(p);
    view_ = new QWebEngineView(&beneath_);
    view_->setGeometry(50, 40, 800, 600);
    QObject::connect(view_, &QWebEngineView::loadFinished, view_,
                     [this](bool ok) { loaded_ = ok; });
    view_->load(QUrl(QString("http://127.0.0.1:%1/counter.html").arg(*port)));
    beneath_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&beneath_));
    beneath_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&beneath_));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded_; }, kWaitMs)) << "the page did not load";
  }

  PageCounts counts() {
    std::optional<QVariant> answer;
    view_->page()->runJavaScript("JSON.stringify(counts)", [&](const QVariant& v) { answer = v; });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs)) return {};
    const QJsonObject o = QJsonDocument::fromJson(answer->toString().toUtf8()).object();
    return {o["clicks"].toInt(-1), o["wheels"].toInt(-1), o["keys"].toInt(-1)};
  }

  // A press on the window beside the page: once the window has it, X has delivered everything
  // sent before it.
  bool settle(int presses_before) {
    if (!click_at(beneath_.mapToGlobal(QPoint(20, 20)), 1)) return false;
    return QTest::qWaitFor([&] { return beneath_.presses == presses_before + 1; }, kWaitMs);
  }

  QPoint page_point(int x, int y) { return view_->mapToGlobal(QPoint(x, y)); }

  PageServer server_;
  Beneath beneath_;
  QWebEngineView* view_ = nullptr;
  bool loaded_ = false;
  browser::ShieldSlot slot_;
};

TEST_F(ShieldWebTest, InputStopsAtTheShieldAndReachesThePageOnceItIsGone) {
  view_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view_->hasFocus(); }, kWaitMs));
  install_shield(slot_, *view_, true);
  auto* shield = find_shield(beneath_);
  ASSERT_NE(shield, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shield->isVisible(); }, kWaitMs));
  EXPECT_FALSE(view_->hasFocus()) << "the page gives up the keyboard";

  // Frame pixels over the live page: a red bar on the left three pixels, the faint fill inside.
  const QImage shot = beneath_.grab().toImage();
  const qreal ratio = shot.devicePixelRatio();
  for (int x = 0; x < 3; ++x) {
    const QColor bar = shot.pixelColor(QPoint(50 + x, 340) * ratio);
    EXPECT_GT(bar.red(), 200) << x;
    EXPECT_LT(bar.green(), 120) << x;
  }
  EXPECT_GT(shot.pixelColor(QPoint(50 + 3, 340) * ratio).green(), 200);

  const QPoint middle = page_point(400, 300);
  ASSERT_TRUE(click_at(middle, 1));
  ASSERT_TRUE(click_at(middle, 3));
  ASSERT_TRUE(click_at(middle, 4));  // wheel up
  ASSERT_TRUE(click_at(middle, 5));  // wheel down
  ASSERT_TRUE(xdotool({"key", "a", "Return"}));
  ASSERT_TRUE(settle(0));
  PageCounts c = counts();
  EXPECT_EQ(c.clicks, 0);
  EXPECT_EQ(c.wheels, 0);
  EXPECT_EQ(c.keys, 0);
  EXPECT_EQ(beneath_.presses, 1) << "only the settling press beside the page";
  EXPECT_FALSE(slot_.take_over->load()) << "clicks beside the button take nothing over";

  const QPushButton& button = shield->button();
  ASSERT_TRUE(click_at(button.mapToGlobal(button.rect().center()), 1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return slot_.take_over->load(); }, kWaitMs));

  install_shield(slot_, *view_, false);
  EXPECT_EQ(find_shield(beneath_), nullptr);
  ASSERT_TRUE(click_at(middle, 1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return counts().clicks == 1; }, kWaitMs));
  c = counts();
  EXPECT_EQ(c.clicks, 1) << "the bare page counts one click, none from before";
  EXPECT_EQ(c.wheels, 0);
  EXPECT_EQ(c.keys, 0);
  EXPECT_EQ(beneath_.presses, 1);
}

}  // namespace
}  // namespace korvo::gui::browser_shield

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--page-dir=")) korvo::gui::browser_shield::g_page_dir = arg.substr(11);
  }
  // The web engine and the widgets share one GL context.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
