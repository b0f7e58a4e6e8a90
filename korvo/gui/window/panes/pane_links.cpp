// korvo/gui/window/panes/pane_links.cpp — what lies under a terminal cell for the pointer: links to
// open, the hovered-link test behind the pointing hand, and the selection's copy.
#include <string>
#include <string_view>

#include "korvo/gui/files/files_tab.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_mouse.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_client/surface.h"
#include "korvo_client/unicode.h"

namespace korvo::gui {
namespace {

namespace frame = korvo_protocol::frame;
namespace unicode = korvo_client::unicode;

// The daemon's link attribute of a cell.
constexpr std::uint16_t kLinkAttribute = 8;

// The cell and its whole row exist in the frame.
bool inside(const frame::FrameData& f, GridCell cell) {
  return cell.col < f.width && cell.row < f.height &&
         (std::size_t{cell.row} + 1) * f.width <= f.cells.size();
}

std::uint32_t cell_index(const frame::FrameData& f, GridCell cell) {
  return cell.col + std::uint32_t{f.width} * cell.row;
}

const frame::FrameHyperlink* hyperlink_at(const frame::FrameData& f, GridCell cell) {
  const std::uint32_t index = cell_index(f, cell);
  for (const auto& link : f.hyperlinks) {
    if (link.start <= index && index < link.end) return &link;
  }
  return nullptr;
}

// The folder a relative path under the pointer joins: the Files tab's tree root while the tab
// shows the window's machine; none lets the worker ask the daemon for its tree's root.
std::optional<std::string> link_base_folder(const KorvoView& view) {
  const files::FilesTab* tab = calls::files_tab(view);
  if (tab == nullptr || !tab->tree || tab->machine != files::Machine::of(view.endpoint)) {
    return std::nullopt;
  }
  return tab->tree->root;
}

// The worker's copy of the click: shift 1, control 2 (always: only a Control or Super press gets
// here), alt 4, super 8.
std::uint8_t path_modifier_code(const korvo_ui::Modifiers& mods) {
  std::uint8_t code = korvo_client::kModControl;
  if (mods.shift) code |= korvo_client::kModShift;
  if (mods.alt) code |= korvo_client::kModAlt;
  if (mods.super_key) code |= korvo_client::kModSuper;
  return code;
}

bool starts_web_address(std::string_view word) {
  const std::string lower = [&] {
    std::string s(word.substr(0, 8));
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
  }();
  return lower.starts_with("http://") || lower.starts_with("https://") ||
         lower.starts_with("www.");
}

// The row's text split on Unicode white space: is the word holding the cell a web address? A
// blank cell reads as a space so that words on either side of it stay apart.
bool in_web_address(const frame::FrameData& f, GridCell cell) {
  std::string text;
  std::size_t cell_start = 0;
  const std::size_t row_start = std::size_t{cell.row} * f.width;
  for (std::uint16_t c = 0; c < f.width; ++c) {
    if (c == cell.col) cell_start = text.size();
    const std::string_view symbol = f.cells[row_start + c].symbol;
    text += symbol.empty() ? std::string_view(" ") : std::string_view(symbol);
  }
  std::size_t begin = cell_start;
  while (begin > 0) {
    const auto before = unicode::decode_before(text, begin);
    if (unicode::is_white_space(before.code_point)) break;
    begin -= before.length;
  }
  std::size_t end = cell_start;
  while (end < text.size()) {
    const auto at = unicode::decode_at(text, end);
    if (unicode::is_white_space(at.code_point)) break;
    end += at.length;
  }
  return starts_web_address(std::string_view(text).substr(begin, end - begin));
}

}  // namespace

bool open_link_at(KorvoView& view, GridCell cell, const korvo_ui::Modifiers& mods,
                  korvo_ui::Context& cx) {
  if (!mods.control && !mods.super_key) return false;
  const frame::FrameData* shown = shown_frame(view);
  if (shown == nullptr || !inside(*shown, cell)) return false;
  const std::uint32_t index = cell_index(*shown, cell);
  for (const auto& link : shown->hyperlinks) {
    if (link.start <= index && index < link.end &&
        korvo_client::surface::openable_url(link.uri)) {
      view.desktop->open_url(link.uri);
      return true;
    }
  }
  auto path = korvo_client::surface::path_at(*shown, cell.col, cell.row);
  if (!path) return false;

  auto host = remote_read_target(view, view.endpoint);
  if (!host) return false;
  jobs::ControlTarget control = control_target(view, view.endpoint);
  if (!control) return false;
  // The path is screen text: the worker passes it to the file test as one quoted word.
  auto started = jobs::start_job(
      view.results->files.tx,
      [host = *std::move(host), control = std::move(control), path = std::move(*path),
       base = link_base_folder(view), machine = view.endpoint, cell,
       code = path_modifier_code(mods)]() mutable {
        jobs::FilesMessage found = jobs::open_path_at_cell(
            std::move(host), std::move(control), std::move(base), std::move(path), false);
        if (auto* to_open = std::get_if<jobs::PathToOpen>(&found)) {
          to_open->click = jobs::PaneClick{std::move(machine), cell.col, cell.row, code};
        }
        return found;
      });
  // Refused or not, the click was about the path: nothing goes to the daemon.
  started_or_toast(view, cx, started);
  return true;
}

bool hover_is_link(const KorvoView& view) {
  const auto& hover = view.pointer.hover_cell;
  const frame::FrameData* shown = shown_frame(view);
  if (!hover || shown == nullptr || !inside(*shown, *hover)) return false;
  if (hyperlink_at(*shown, *hover) != nullptr) return true;
  if (shown->cells[cell_index(*shown, *hover)].mods & kLinkAttribute) return true;
  return in_web_address(*shown, *hover);
}

void copy_selection(KorvoView& view) {
  const auto& selection = view.pointer.selection;
  const frame::FrameData* shown = shown_frame(view);
  if (!selection || shown == nullptr) return;
  std::string text = selection->text(*shown);
  if (text.empty()) return;
  view.desktop->write_clipboard(text);
}

}  // namespace korvo::gui
