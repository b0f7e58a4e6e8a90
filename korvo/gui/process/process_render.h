// korvo/gui/process/process_render.h — the process page's element tree, from inputs the window
// fills each frame: the header with its Close button, then either "Not available here" or the
// scrolling body (five tiles, the CPU and memory charts, the thread kinds, the wake-ups and the
// network calls). The render never sees the window, so its tests own every input.
//   page.child(render_process_page(ProcessPageInputs{theme, ui_size, monitor, log, ...}));
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>

#include "korvo/gui/process_monitor.h"
#include "korvo/gui/style/theme.h"
#include "korvo_client/netlog.h"
#include "korvo_ui/element.h"
#include "korvo_ui/events.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::process {

// The network table collapses at most this many of the newest entries, and shows this many rows.
inline constexpr std::size_t kTableEntries = 192;
inline constexpr std::size_t kTableRows = 24;
// At most this many thread kinds are listed.
inline constexpr std::size_t kThreadRowsShown = 10;

struct ProcessPageInputs {
  const style::Theme& theme;
  float ui_size = 13;  // the interface font size
  const ProcessMonitor& monitor;
  std::span<const korvo_client::netlog::NetlogEntry> log;  // the whole log, newest first
  std::chrono::steady_clock::time_point now;
  std::chrono::steady_clock::time_point process_start;
  std::uint64_t process_id = 0;
  korvo_ui::ScrollHandle scroll;
  std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> on_close;
};

korvo_ui::Element render_process_page(const ProcessPageInputs& in);

// The NETWORK section: the four kinds' cards, the table of recent calls and the note.
korvo_ui::Element render_network_section(const ProcessPageInputs& in);

}  // namespace korvo::gui::process
