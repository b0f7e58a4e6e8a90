/*
 * Carries out the browser's view operations on Qt WebEngine widgets. Operations on an existing
 * view look it up from the tab at each call, and leave the page alone when there is none. The host
 * itself stores just the profile folder: rounded corners live in a helper object owned by the view
 * and found again by name, and the shield is kept in the tab. The agent's page script is handed
 * over with each build, and set_lent adds it or takes it out afterwards.
 */
#include "korvo/gui/browser_web/web_engine_host.h"

#include <QtCore/QEvent>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtWebEngineWidgets/QWebEngineView>

#include <utility>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser_shield/agent_shield.h"
#include "korvo/gui/browser_web/default_browser_name.h"
#include "korvo/gui/browser_web/page_call.h"
#include "korvo/gui/browser_web/page_scripts.h"
#include "korvo/gui/browser_web/tab_web_view.h"
#include "korvo_ui/window.h"

namespace korvo::gui::browser_web {
namespace {

// round_corners casts the child it finds under this name to CornerMask unchecked, so no other
// direct child of the view may carry it.
constexpr const char* kCornerMaskName = "korvo-corner-mask";

// The outline of `size` with the chosen corners rounded by `radius`.
QRegion rounded_region(QSize size, float radius, bool all_corners) {
  const QRectF r(QPointF(0, 0), QSizeF(size));
  QPainterPath path;
  if (all_corners) {
    path.addRoundedRect(r, radius, radius);
  } else {
    // Cuts the bottom-right corner alone. For 400 by 300 and radius 7, d is 14: the right edge
    // runs down to (400, 293), the arc turns clockwise in the box at (386, 286) and ends at (393,
    // 300).
    const qreal d = 2.0 * radius;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
  }
  // QRegion takes whole-pixel points, so the curve is flattened to a polygon and its points are
  // rounded.
  return QRegion(path.toFillPolygon().toPolygon());
}

// Keeps a view's mask on its current size.
class CornerMask final : public QObject {
 public:
  // The view is the parent, so this object never outlives the widget it refers to and needs no
  // other owner.
  CornerMask(QWidget& view, float radius, bool all_corners)
      : QObject(&view), view_(view), radius_(radius), all_corners_(all_corners) {
    setObjectName(kCornerMaskName);
    view.installEventFilter(this);
    apply();
  }
  void set(float radius, bool all_corners) {
    radius_ = radius;
    all_corners_ = all_corners;
    apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt sends Resize after the widget has its new size, so apply() reads the right one. Returning
    // false lets the view handle the event as well.
    if (watched == &view_ && event->type() == QEvent::Resize) apply();
    return false;
  }

 private:
  void apply() { view_.setMask(rounded_region(view_.size(), radius_, all_corners_)); }

  QWidget& view_;
  float radius_;
  bool all_corners_;
};

QWebEngineView* engine_view(browser::BrowserTab& tab) {
  TabWebView* web = as_tab_web_view(tab.view.get());
  return web ? web->view() : nullptr;
}

class WebEngineHost final : public browser::WebViewHost {
 public:
  explicit WebEngineHost(std::filesystem::path config_dir) : config_dir_(std::move(config_dir)) {}

  void build(browser::BrowserTab& tab, std::string address, korvo_ui::Window& window) override {
    // Filled by position: the values must keep the order in which WebViewSettings declares its
    // fields.
    const WebViewSettings settings{
        window.native_parent(), config_dir_, std::string(agent_page_script()), nullptr, {}};
    build_web_view(tab, std::move(address), window.app(), settings);
  }

  void set_zoom(browser::BrowserTab& tab, double zoom) override {
    if (QWebEngineView* view = engine_view(tab)) view->setZoomFactor(zoom);
  }

  void round_corners(browser::BrowserTab& tab, float radius, bool all_corners) override {
    QWebEngineView* view = engine_view(tab);
    if (view == nullptr) return;
    auto* mask = static_cast<CornerMask*>(
        view->findChild<QObject*>(kCornerMaskName, Qt::FindDirectChildrenOnly));
    // Written as a negation so that NaN is treated as square, like zero and negative radii.
    if (!(radius > 0)) {
      // The helper has to go too: if it stayed, the next resize would bring the mask back.
      // Deleting null is harmless when the corners were already square.
      delete mask;
      view->clearMask();
    } else if (mask) {
      mask->set(radius, all_corners);
    } else {
      new CornerMask(*view, radius, all_corners);
    }
  }

  void set_shield(browser::BrowserTab& tab, bool on) override {
    if (QWebEngineView* view = engine_view(tab)) {
      // Turning the shield on needs a view to put it over; turning it off also works for a tab
      // without one, through the shield the tab holds.
      browser_shield::install_shield(tab.shield, *view, on);
    } else if (!on) {
      tab.shield.remove();
    }
  }
  bool place_page(const browser::BrowserTab& tab, korvo_ui::Element& box) override {
    const auto* web = as_tab_web_view(tab.view.get());
    if (!web) return false;
    box.child(web->render());
    return true;
  }

  void start_page_call(browser::BrowserTab& tab, const ctl::PageOp& op,
                       std::shared_ptr<ctl::ReplySlot> slot) override {
    browser_web::start_page_call(tab, op, std::move(slot));
  }

  void reload(browser::BrowserTab& tab) override {
    if (QWebEngineView* view = engine_view(tab)) view->reload();
  }

  std::optional<std::string> default_browser_name() const override {
    // Qualified because the bare name would mean this member, which would then call itself without
    // end.
    return browser_web::default_browser_name();
  }

  void set_lent(browser::BrowserTab& tab, bool lent) override {
    TabWebView* web = as_tab_web_view(tab.view.get());
    if (web == nullptr || web->page() == nullptr) return;
    if (lent) {
      // The open page gets the script now; a second run of it changes nothing.
      web->run_script(agent_page_script());
      insert_agent_script(*web->page(), agent_page_script());
    } else if (!tab.access.opened_by_agent) {
      remove_agent_script(*web->page());
    }
  }

 private:
  std::filesystem::path config_dir_;
};

}  // namespace

std::shared_ptr<browser::WebViewHost> web_engine_host(std::filesystem::path config_dir) {
  return std::make_shared<WebEngineHost>(std::move(config_dir));
}

}  // namespace korvo::gui::browser_web
