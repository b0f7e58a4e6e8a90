/*
 * Connects the process page to the main window through the view's page records: one holds the open
 * flag, the other the monitor and the scroll state. The pump calls sample_process, which decides
 * whether a sample is due and hands over to sample_self, and that folds a reading into the
 * monitor. render passes the same monitor to the page by way of ProcessPageInputs. The Close
 * button and the page's keys both end in close_page. make_window_records must run before the other
 * functions here, since they all look the records up.
 */
#include "korvo/gui/process/process_window.h"

#include <unistd.h>

#include <chrono>

#include "korvo/gui/process/process_page_state.h"
#include "korvo/gui/process/process_render.h"
#include "korvo/gui/process/process_window_state.h"
#include "korvo/gui/process_samples.h"
#include "korvo/gui/process_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/netlog.h"

namespace korvo::gui::process {
namespace {

constexpr std::chrono::seconds kSampleEvery{1};
constexpr std::chrono::seconds kSampleEveryInactive{5};

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<ProcessWindow>().open ? "korvo-page-process" : "";
}

void close_page(KorvoView& v, korvo_ui::Context& cx) {
  v.pages.get<ProcessWindow>().open = false;
  cx.notify();
}

korvo_ui::Element render(KorvoView& v, korvo_ui::Window&, const PageLayout&) {
  ProcessPage& page = v.pages.get<ProcessPage>();
  const auto log = korvo_client::netlog::recent(korvo_client::netlog::kCapacity);
  const ProcessPageInputs in{
      .theme = v.theme,
      .ui_size = v.settings.ui_font_size,
      .monitor = page.monitor,
      .log = log,
      .now = std::chrono::steady_clock::now(),
      .process_start = process_start(),
      .process_id = static_cast<std::uint64_t>(::getpid()),
      .scroll = page.scroll,
      .on_close = [self = v.self](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
        // The click arrives after render has returned, so the handler keeps its own copy of the
        // view's handle and does nothing once the view is gone.
        self.update_if_alive([](KorvoView& v, korvo_ui::Context& cx) { close_page(v, cx); });
      }};
  return render_process_page(in);
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) {
  pages.make<ProcessPage>();
  pages.make<ProcessWindow>();
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id, .render = &render, .keys = &on_process_page_key};
}

// Clears the flag alone; the monitor keeps its history and its peaks.
void reset_window(KorvoView& v) { v.pages.get<ProcessWindow>().open = false; }

void sample_self(KorvoView& v) {
  auto reading = take_process_sample();
  if (!reading) return;
  apply_sample(v.pages.get<ProcessPage>().monitor, v.shell.ui().now(), reading->process_id,
               reading->usage, reading->threads, read_monitor_counters());
}

bool sample_process(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.pages.get<ProcessWindow>().open) return false;
  const ProcessMonitor& m = v.pages.get<ProcessPage>().monitor;
  const auto now = cx.app().now();
  if (m.previous_cpu) {
    if (now < m.previous_at) return false;
    // The limit is chosen anew at each call: with the last sample 3 s old, an inactive application
    // waits, and one that has just become active samples at once.
    if (now - m.previous_at < (app_active() ? kSampleEvery : kSampleEveryInactive)) return false;
  }
  sample_self(v);
  return true;
}

void on_process_page_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  const auto& key = e.keystroke;
  // Shift is not looked at, so it does not block either key.
  if (key.modifiers.control || key.modifiers.super_key) return;
  if (key.key != "q" && key.key != "escape") return;
  close_page(v, cx);
}

}  // namespace korvo::gui::process
