// The glue for native web views on an X server (xvfb-run, QTWEBENGINE_DISABLE_SANDBOX=1): a page
// served from 127.0.0.1 in a QWebEngineView inside a host widget.
#include "korvo/platform/native_view.h"
#include "korvo/platform/web_edit_action.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "korvo/platform/app_identity.h"

namespace korvo::platform {
namespace {

constexpr int kPageWaitMs = 30000;
constexpr char kText[] = "korvo copies this";
const QRect kViewRect(50, 50, 300, 200);

// python3's HTTP server on 127.0.0.1 at a port the system picks, serving one folder.
class LocalPageServer {
 public:
  explicit LocalPageServer(const QString& folder) {
    // Joins both output streams, so port() finds the listening line in whichever one Python uses.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // The -u switch turns off Python's buffering; without it the line with the port could stay
    // unseen in the pipe.
    process_.start("python3",
                   {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder});
  }
  ~LocalPageServer() {
    process_.kill();
    process_.waitForFinished();
  }
  // The port once the server says it listens.
  int port() {
    // Takes 43521 out of "port 43521". Without a match the capture is empty and port() returns 0,
    // which the test rejects.
    static const QRegularExpression listening("port (\\d+)");
    (void)QTest::qWaitFor(
        [&] {
          // Output is collected across reads because the line can arrive in pieces.
          output_ += process_.readAll();
          return listening.match(QString::fromUtf8(output_)).hasMatch();
        },
        kPageWaitMs);
    return listening.match(QString::fromUtf8(output_)).captured(1).toInt();
  }

 private:
  QProcess process_;
  QByteArray output_;
};

// Runs a script in the page and turns its asynchronous result into a return value by running the
// event loop until the callback comes. The text is empty when no answer arrives in time.
QString page_value(QWebEngineView& view, const QString& script) {
  QString value;
  bool done = false;
  view.page()->runJavaScript(script, [&](const QVariant& v) {
    value = v.toString();
    done = true;
  });
  (void)QTest::qWaitFor([&] { return done; }, kPageWaitMs);
  return value;
}

QColor screen_pixel(const QWidget& host, QPoint at) {
  // Reads the pixels from the screen, not from the widget's own painting, so the native child and
  // its mask are seen as the X server shows them. The point is in host coordinates and used as an
  // image pixel, which agree at a scale factor of 1.
  const QImage shot = host.screen()->grabWindow(host.winId()).toImage();
  return shot.pixelColor(at);
}

// Allows each channel to be off by up to 23: (10, 240, 5) still passes for pure green, while the
// host's red never does.
bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
         std::abs(a.blue() - b.blue()) < 24;
}

// One long scenario whose steps build on each other: the loaded page, then focus, the selection,
// the typed key, and last the corners.
TEST(NativeView, EditsFocusAndCornersOfAPageFromTheLoopback) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (xvfb-run)";
  QPixmap mark(32, 32);
  mark.fill(Qt::blue);
  set_app_identity(QIcon(mark));

  QTemporaryDir folder;
  {
    // The inner block closes the stream, so the page is fully written before the server starts.
    std::ofstream page((folder.path() + "/index.html").toStdString());
    page << "<html><body style='margin:0;background:#00ff00'>"
            "<textarea id='t' style='width:200px;height:80px'>"
         << kText << "</textarea></body></html>";
  }
  LocalPageServer server(folder.path());
  const int port = server.port();
  ASSERT_GT(port, 0);

  QWidget host;
  host.setFocusPolicy(Qt::StrongFocus);
  host.setAutoFillBackground(true);
  QPalette palette = host.palette();
  // Red behind the page's green lets a single pixel tell which of the two widgets is showing.
  palette.setColor(QPalette::Window, QColor(255, 0, 0));
  host.setPalette(palette);
  host.resize(400, 300);
  auto* view = new QWebEngineView(&host);
  view->setGeometry(kViewRect);
  bool loaded = false;
  QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
  view->load(QUrl(QString("http://127.0.0.1:%1/index.html").arg(port)));
  host.show();
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, kPageWaitMs));

  // The host was given no icon of its own, so this one comes from the application.
  EXPECT_FALSE(host.windowIcon().isNull());
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), bundle_id());

  // Focus in the textarea: select all and copy put its text on the X clipboard.
  view->setFocus();
  page_value(*view, "document.getElementById('t').focus(); 'ok'");
  ASSERT_TRUE(QTest::qWaitFor([&] { return native_view_has_focus(view); }, kPageWaitMs));
  send_edit_action(EditAction::SelectAll);
  send_edit_action(EditAction::Copy);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == kText; }, kPageWaitMs));
  QProcess xclip;
  // A separate process reads the clipboard. This program owns the selection and must answer the
  // request, so the wait below keeps the event loop running where waitForFinished() would block
  // it.
  xclip.start("xclip", {"-o", "-sel", "clip"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, kPageWaitMs));
  EXPECT_EQ(QString::fromUtf8(xclip.readAllStandardOutput()), kText);

  // A key the window left unhandled reaches the page's focused element: it replaces the selection.
  const QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
  EXPECT_TRUE(forward_key_to_first_responder(view, key));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return page_value(*view, "document.getElementById('t').value") == "z"; }, kPageWaitMs));

  // The host is the view's parent, neither the view nor inside it, so focus on it counts as
  // outside.
  host.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !native_view_has_focus(view); }, kPageWaitMs));
  EXPECT_FALSE(forward_key_to_first_responder(nullptr, key));

  // Only the bottom-right corner is rounded: outside its arc the host shows; the square
  // top-left corner shows the page.
  set_native_view_corners(view, false, 8);
  // QRect's corner is the last pixel inside, (349, 249), or (299, 199) within the view. Its centre
  // lies about 10.6 px from the arc's centre at (292, 192), beyond the radius of 8, so the mask
  // cuts it off.
  const QPoint bottom_right = kViewRect.bottomRight();
  const QPoint top_left = kViewRect.topLeft();
  // Polled, because the page's painting and the new mask reach the screen some time after the
  // call.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return near(screen_pixel(host, bottom_right), QColor(255, 0, 0)) &&
               near(screen_pixel(host, top_left), QColor(0, 255, 0));
      },
      kPageWaitMs))
      << "bottom-right " << screen_pixel(host, bottom_right).name().toStdString() << ", top-left "
      << screen_pixel(host, top_left).name().toStdString();
  EXPECT_TRUE(near(screen_pixel(host, bottom_right - QPoint(10, 10)), QColor(0, 255, 0)))
      << "inside the arc the page shows";
  EXPECT_TRUE(
      near(screen_pixel(host, QPoint(kViewRect.right(), kViewRect.top())), QColor(0, 255, 0)))
      << "the top-right corner stays square";
}

}  // namespace
}  // namespace korvo::platform
