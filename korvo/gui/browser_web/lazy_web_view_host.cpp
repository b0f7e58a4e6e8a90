/*
 * Wraps a loader callback in a web-view host that stays empty until a view is built. The state is
 * two members, the loader and the host it gave, and build is the one method that changes them. The
 * other forwarding methods just test the host pointer, so the order of calls decides whether they
 * reach the engine.
 */
#include "korvo/gui/browser_web/lazy_web_view_host.h"

#include <utility>

#include "korvo/gui/browser_web/default_browser_name.h"
#include "korvo/gui/browser_web/web_engine_loader.h"

namespace korvo::gui::browser_web {
namespace {

class HostOnFirstUse final : public browser::WebViewHost {
 public:
  explicit HostOnFirstUse(std::function<std::shared_ptr<browser::WebViewHost>()> load)
      : load_(std::move(load)) {}

  void build(browser::BrowserTab& tab, std::string address, korvo_ui::Window& window) override {
    // The exchange empties load_ before the loader runs, so a null result is not retried and a
    // build made from inside the loader cannot start a second load.
    if (load_) real_ = std::exchange(load_, nullptr)();
    if (real_) real_->build(tab, std::move(address), window);
  }
  // Only a tab the engine's host built has a view to act on.
  void set_zoom(browser::BrowserTab& tab, double zoom) override {
    if (real_) real_->set_zoom(tab, zoom);
  }
  void round_corners(browser::BrowserTab& tab, float radius, bool all_corners) override {
    if (real_) real_->round_corners(tab, radius, all_corners);
  }
  void set_shield(browser::BrowserTab& tab, bool on) override {
    if (real_) real_->set_shield(tab, on);
  }
  void start_page_call(browser::BrowserTab& tab, const ctl::PageOp& op,
                       std::shared_ptr<ctl::ReplySlot> slot) override {
    if (real_) {
      real_->start_page_call(tab, op, std::move(slot));
    } else {
      // Without an engine host the base class's version still gets the slot, so the caller's
      // request is not dropped here.
      WebViewHost::start_page_call(tab, op, std::move(slot));
    }
  }
  void reload(browser::BrowserTab& tab) override {
    if (real_) real_->reload(tab);
  }
  void set_lent(browser::BrowserTab& tab, bool lent) override {
    if (real_) real_->set_lent(tab, lent);
  }
  bool place_page(const browser::BrowserTab& tab, korvo_ui::Element& box) override {
    return real_ && real_->place_page(tab, box);
  }
  std::optional<std::string> default_browser_name() const override {
    // The namespace must be spelled out: the bare name would find this method and recurse without
    // end.
    return browser_web::default_browser_name();
  }

 private:
  std::function<std::shared_ptr<browser::WebViewHost>()> load_;  // emptied by the first build
  std::shared_ptr<browser::WebViewHost> real_;
};

}  // namespace

std::shared_ptr<browser::WebViewHost> host_on_first_use(
    std::function<std::shared_ptr<browser::WebViewHost>()> load) {
  return std::make_shared<HostOnFirstUse>(std::move(load));
}

std::shared_ptr<browser::WebViewHost> web_engine_host_on_first_use(
    std::filesystem::path config_dir) {
  // The folder is captured by value because the lambda runs long after this function's parameter
  // is gone.
  return host_on_first_use([config_dir = std::move(config_dir)]() {
    auto module = load_web_engine();
    return module ? (*module)->web_view_host(config_dir) : nullptr;
  });
}

}  // namespace korvo::gui::browser_web
