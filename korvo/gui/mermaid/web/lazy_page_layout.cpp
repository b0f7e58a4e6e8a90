/*
 * Puts off loading the web engine until a diagram is first laid out, then passes requests on to
 * the renderer the module gives. The first worker queues the load to the application's thread and
 * sleeps on a condition variable; workers that come meanwhile sleep on the same one. The outcome,
 * a renderer or an error, is kept, so later requests go straight through or fail at once with the
 * same error.
 */
#include "korvo/gui/mermaid/web/lazy_page_layout.h"

#include <QtCore/QCoreApplication>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "korvo/gui/browser_web/web_engine_loader.h"
#include "korvo/gui/mermaid/layout.h"
#include "korvo_ui/internal/tsan_handoff.h"

namespace korvo::gui::mermaid {
namespace {

using Loaded = std::expected<std::shared_ptr<DiagramLayout>, std::string>;

// What the workers and the UI thread share; `mutex` guards the rest.
struct Load {
  std::mutex mutex;
  std::condition_variable done;
  bool asked = false;
  std::optional<Loaded> loaded;
};

class LayoutOnFirstUse final : public DiagramLayout {
 public:
  explicit LayoutOnFirstUse(std::chrono::milliseconds wait)
      : wait_(wait), load_(std::make_shared<Load>()) {}

  std::expected<std::string, std::string> layout(std::string_view source,
                                                 const DiagramTheme& theme) override {
    // The load and the page each get the full wait: with 10 s, a first diagram can take about 20 s
    // to fail.
    auto page = page_layout();
    if (!page) return std::unexpected(page.error());
    return (*page)->layout(source, theme);
  }

 private:
  // The module's renderer, loaded on the UI thread by the first worker that asks.
  Loaded page_layout() {
    std::unique_lock lock(load_->mutex);
    if (!load_->loaded && !load_->asked) {
      QCoreApplication* app = QCoreApplication::instance();
      if (!app) return std::unexpected("the application is quitting");
      // Stays set when a wait runs out: the load goes on, and a later worker waits for it instead
      // of queuing a second one.
      load_->asked = true;
      // Qt's queue hands the call over behind locks ThreadSanitizer cannot see: it is marked.
      QMetaObject::invokeMethod(app,
                                korvo_ui::internal::HandedOffCall([load = load_, wait = wait_] {
                                  auto module = browser_web::load_web_engine();
                                  Loaded page = module ? Loaded((*module)->diagram_layout(wait))
                                                       : Loaded(std::unexpected(module.error()));
                                  // Taken only after the load, so that workers can time out
                                  // meanwhile: wait_for must get the mutex back before it returns.
                                  std::lock_guard held(load->mutex);
                                  load->loaded = std::move(page);
                                  load->done.notify_all();
                                }),
                                Qt::QueuedConnection);
    }
    if (!load_->done.wait_for(lock, wait_, [&] { return load_->loaded.has_value(); })) {
      return std::unexpected("the web engine did not load");
    }
    return *load_->loaded;
  }

  std::chrono::milliseconds wait_;
  std::shared_ptr<Load> load_;
};

}  // namespace

std::shared_ptr<DiagramLayout> page_layout_on_first_use(std::chrono::milliseconds wait) {
  return std::make_shared<LayoutOnFirstUse>(wait);
}

}  // namespace korvo::gui::mermaid
