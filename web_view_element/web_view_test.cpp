#include "web_view_element/web_view.h"

#include <gtest/gtest.h>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

#include "korvo_ui/harness.h"

namespace web_view_element {
namespace {

using korvo_ui::div;
using korvo_ui::Entity;
using korvo_ui::px;
using korvo_ui::TestWindow;

// Records every call the element makes, in order; its widget is what the window places.
class RecordingNativeView final : public NativeWebView {
 public:
  explicit RecordingNativeView(std::vector<std::string>& calls) : calls_(calls) {}
  QWidget* widget() override { return &widget_; }
  void set_frame(QRectF f) override {
    calls_.push_back("frame " + rect_text(f));
    widget_.setGeometry(f.toAlignedRect());
  }
  std::optional<QRectF> frame() const override { return QRectF(widget_.geometry()); }
  void set_hidden(bool hidden) override {
    calls_.push_back(hidden ? "hide" : "show");
    widget_.setHidden(hidden);
  }
  void release_focus() override { calls_.push_back("release"); }

  static std::string rect_text(QRectF f) {
    return std::to_string(int(f.x())) + "," + std::to_string(int(f.y())) + " " +
           std::to_string(int(f.width())) + "x" + std::to_string(int(f.height()));
  }

 private:
  std::vector<std::string>& calls_;
  QWidget widget_;
};

class WebViewTest : public ::testing::Test {
 protected:
  WebViewTest() : native_(std::make_shared<RecordingNativeView>(calls_)) {
    view_.emplace(Entity<WebView>::create(window_.app(), native_));
    window_.set_root_render([this](korvo_ui::Window&) {
      return div().size_full().pl(px(30)).pt(px(20)).child(
          div().id("korvo-test-stage").w(px(300)).h(px(200)).child(render_web_view(*view_)));
    });
  }
  QRectF stage() const { return *window_.bounds("korvo-test-stage"); }
  std::vector<std::string> take_calls() { return std::exchange(calls_, {}); }

  std::vector<std::string> calls_;
  TestWindow window_{QSizeF(640, 480)};
  std::shared_ptr<RecordingNativeView> native_;
  std::optional<Entity<WebView>> view_;
};

TEST_F(WebViewTest, CoversNothingUntilAFramePlacesItAtTheBox) {
  EXPECT_EQ(take_calls(), std::vector<std::string>{"frame 0,0 0x0"});
  EXPECT_EQ((*view_)->bounds(), QRectF());
  window_.draw();
  EXPECT_EQ(stage(), QRectF(30, 20, 300, 200));
  EXPECT_EQ((*view_)->bounds(), stage());
  EXPECT_EQ(QRectF(native_->widget()->geometry()), stage());
  EXPECT_EQ(native_->widget()->parentWidget(), window_.native_host());
}

TEST_F(WebViewTest, HidingParksWithTheSizeOnceAndShowingOnlyUnhides) {
  window_.draw();
  take_calls();
  (*view_)->set_visible(false);
  (*view_)->set_visible(false);
  EXPECT_EQ(take_calls(),
            (std::vector<std::string>{"release", "hide", "frame -100000,-100000 300x200"}));
  // A hidden view is left where it was parked, whatever the layout says.
  window_.draw();
  EXPECT_EQ(native_->widget()->geometry(), QRect(-100000, -100000, 300, 200));
  (*view_)->set_visible(true);
  (*view_)->set_visible(true);
  EXPECT_EQ(take_calls(), std::vector<std::string>{"show"});
  window_.draw();
  EXPECT_EQ(QRectF(native_->widget()->geometry()), stage());
}

TEST_F(WebViewTest, APressOutsideTheHalfOpenBoxHandsTheKeyboardBack) {
  window_.draw();
  const QRectF b = stage();
  const struct {
    const char* where;
    QPointF at;
    bool releases;
  } kCases[] = {
      {"inside", b.center(), false},
      {"top-left corner", b.topLeft(), false},
      {"just inside the right edge", QPointF(b.right() - 0.5, b.center().y()), false},
      {"on the right edge", QPointF(b.right(), b.center().y()), true},
      {"on the bottom edge", QPointF(b.center().x(), b.bottom()), true},
      {"far away", QPointF(600, 400), true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.where);
    take_calls();
    window_.click_at(c.at);
    const auto calls = take_calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "release"), c.releases ? 1 : 0);
  }
  // Hidden, the listener keeps the box's own bounds.
  (*view_)->set_visible(false);
  window_.draw();
  take_calls();
  window_.click_at(QPointF(600, 400));
  EXPECT_EQ(take_calls(), std::vector<std::string>{"release"});
}

TEST_F(WebViewTest, DroppingAShownViewHidesItWhereItIs) {
  window_.draw();
  take_calls();
  window_.set_root_render([](korvo_ui::Window&) { return div(); });
  window_.draw();
  view_.reset();
  EXPECT_EQ(take_calls(), (std::vector<std::string>{"release", "hide"}));
  EXPECT_EQ(native_.use_count(), 1);
}

}  // namespace
}  // namespace web_view_element
