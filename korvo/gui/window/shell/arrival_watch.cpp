#include "korvo/gui/window/shell/arrival_watch.h"

#include <functional>
#include <memory>

#include "korvo/gui/window/shell/app_shell.h"
#include "korvo_client/arrival.h"
#include "korvo_client/key_trace.h"

namespace korvo::gui {
namespace {

struct ArrivalWatch {
  korvo_client::arrival::Wait wait;
  std::function<void()> look;
};

}  // namespace

void watch_arrivals(AppShell& shell) {
  auto watch = std::make_shared<ArrivalWatch>(
      ArrivalWatch{korvo_client::arrival::process_wide().wait(), {}});
  ArrivalWatch* raw = watch.get();
  raw->look = [&shell, raw, weak = std::weak_ptr(watch), poster = shell.ui().ui_poster()] {
    // The waker runs on the signalling thread: it only queues the next look on the UI thread.
    const auto waker = [poster, weak] {
      poster.post([weak] {
        if (auto w = weak.lock()) w->look();
      });
    };
    while (raw->wait.poll(waker)) {
      korvo_client::key_trace::mark(korvo_client::key_trace::Stage::Woken);
      shell.wake_main_windows();
    }
  };
  raw->look();
  shell.keep(std::move(watch));
}

}  // namespace korvo::gui
