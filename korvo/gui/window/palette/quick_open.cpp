/*
 * Lists the files under the files tab's folder in a job, ranks them against the query and opens
 * the one chosen. A listing is stored with the machine and folder it was read from, and
 * current_workspace_listing hands it out only while both still match the view. Starting a scan,
 * applying its answer, refreshing the rows and opening an entry all work on the one list in the
 * palette's state, where results hold indexes into the listing's files.
 */
#include "korvo/gui/window/palette/quick_open.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/files/files_tab.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/quick_open/score.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;
using text_input::QuickOpenScanKey;

constexpr float kQuickOpenRowHeight = 30;

text_input::QuickOpenList& quick_open_list_of(KorvoView& v) { return v.palette.quick_open; }

// Machine and folder together: the same path on two machines makes two different listings.
std::optional<QuickOpenScanKey> quick_open_key_now(const KorvoView& v) {
  auto root = quick_open_root(v);
  if (!root) return std::nullopt;
  return QuickOpenScanKey{v.endpoint, std::move(*root)};
}

// The row is stored as given and only the scroll target is limited to the rows shown, so readers
// of `selected` must limit it themselves. With nothing shown there is no scrolling, as shown - 1
// would wrap around.
void set_quick_open_row(KorvoView& v, std::size_t s) {
  auto& list = quick_open_list_of(v);
  list.picker.selected = s;
  if (list.shown > 0) v.palette.quick_open_scroll.scroll_to_item(std::min(s, list.shown - 1));
}

// Up or Down from the highlighted row; a row past those shown counts as the last one.
void step_quick_open_row(KorvoView& v, bool down) {
  const auto& list = quick_open_list_of(v);
  const std::size_t n = list.shown;
  if (n == 0) return set_quick_open_row(v, 0);
  const std::size_t s = std::min(list.picker.selected, n - 1);
  // Stops at both ends. With 5 rows shown and 9 selected, s is 4: up goes to 3, down stays at 4.
  set_quick_open_row(v, down ? std::min(s + 1, n - 1) : (s == 0 ? 0 : s - 1));
}

}  // namespace

// No files tab, a tab without a tree and a tree with an empty root all give nullopt, which callers
// take as having no folder to search.
std::optional<std::string> quick_open_root(const KorvoView& v) {
  const files::FilesTab* tab = calls::files_tab(v);
  if (tab == nullptr) return std::nullopt;
  const auto& tree = tab->tree;
  if (!tree || tree->root.empty()) return std::nullopt;
  return tree->root;
}

// The result points into the palette's state and is valid only until the listing is replaced or
// dropped. A folder whose listing failed has no files and gives nullopt too.
std::optional<WorkspaceListing> current_workspace_listing(const KorvoView& v) {
  const auto& list = v.palette.quick_open;
  const auto key = quick_open_key_now(v);
  if (!key || !list.scan_key || *list.scan_key != *key || !list.files) return std::nullopt;
  return WorkspaceListing{&*list.files, key->root};
}

// Only one scan runs at a time: while one is under way a call starts nothing, even with `force`.
void spawn_quick_open_listing(KorvoView& v, Context& cx, bool force) {
  auto key = quick_open_key_now(v);
  if (!key) return;
  auto& list = quick_open_list_of(v);
  if (list.scanning) return;
  // A failed attempt stores its key as well, so `force` is what tries the same folder again.
  if (!force && list.scan_key && *list.scan_key == *key) return;
  auto host = remote_read_target(v, key->machine);
  if (!host) {
    // Nothing can be read there: the error is the listing of this folder, in place of any.
    list.files.reset();
    list.failed = std::move(host.error());
    list.scan_key = std::move(*key);
    ++list.generation;
    // Raised whenever the listing changes, as in the other functions here, so indexes worked out
    // on the old files can be told from those for the new.
    ++list.listing_version;
    cx.notify();
    return;
  }
  list.scanning = true;
  // The job owns the target and the key and doesn't touch the view; its answer travels back
  // through the files channel. The lambda is mutable because it moves the target out, so it is
  // good for one run.
  auto started = jobs::start_job(
      v.results->files.tx,
      [host = std::move(*host), key = std::move(*key)]() mutable -> jobs::FilesMessage {
        jobs::FilesMessage message = jobs::list_files(std::move(host), key.root);
        // list_files is given the root alone, so the machine is filled in here for the answer's
        // key. Any other message goes through unchanged.
        if (auto* listing = std::get_if<jobs::FileListing>(&message)) {
          listing->machine = key.machine;
        }
        return message;
      });
  // Without a job no answer will come, and a flag left set would hold back every later scan.
  if (!started_or_toast(v, cx, started)) list.scanning = false;
}

bool apply_quick_open_listing(KorvoView& v, jobs::FileListing& listing) {
  auto& list = quick_open_list_of(v);
  // Made from the answer and not from the view, which may have moved to another folder since the
  // scan began.
  QuickOpenScanKey key{listing.machine, listing.root};
  // Each answer is built in its own alternative: g++ 12's std::expected goes wrong when a value
  // is assigned over an error.
  if (listing.files) {
    text_input::apply_scan(
        list, {std::move(key), text_input::QuickOpenFiles{std::move(listing.files->files),
                                                          list.listing_version + 1,
                                                          listing.files->truncated}});
  } else {
    text_input::apply_scan(list, {std::move(key), std::unexpected(std::move(listing.files.error()))});
  }
  return true;
}

// With the key gone, the next spawn_quick_open_listing reads the folder again without `force`. A
// scan already under way isn't stopped.
void drop_quick_open_listing(KorvoView& v) {
  auto& list = quick_open_list_of(v);
  list.files.reset();
  list.scan_key.reset();
  list.failed.reset();
  ++list.listing_version;
}

// The scorer runs for one path after another with the same query, so the normalized form is kept
// between calls and worked out again only when the query differs.
void refresh_quick_open_rows(KorvoView& v) {
  std::string raw, normalized;
  text_input::refresh_quick_open(
      quick_open_list_of(v), quick_open_root(v),
      [&](std::string_view query, std::string_view path, std::size_t index) -> text_input::Score {
        if (query != raw) {
          raw = std::string(query);
          normalized = quick_open::normalize_query(query);
        }
        auto s = quick_open::score_candidate(normalized, index, path);
        if (!s) return std::nullopt;
        return *s;
      });
}

void quick_open_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, Context& cx) {
  const std::string& key = e.keystroke.key;
  const korvo_ui::Modifiers& m = e.keystroke.modifiers;
  // Letters count with Control alone: a plain j or Ctrl+Shift+P does nothing here, while the
  // arrows, Tab, Enter and Escape act whatever modifiers are held.
  const bool ctrl_only = m.control && !m.alt && !m.shift && !m.super_key;
  if (key == "up" || (ctrl_only && (key == "k" || key == "p"))) {
    step_quick_open_row(v, false);
  } else if (key == "down" || key == "tab" || (ctrl_only && (key == "j" || key == "n"))) {
    step_quick_open_row(v, true);
  } else if (key == "enter") {
    const auto& list = quick_open_list_of(v);
    if (list.shown > 0) {
      // `selected` may lie past the end: 7 with 5 rows shown opens row 4. The row is then turned
      // into a file index through `results`, whose own size is checked as well.
      const std::size_t at = std::min(list.picker.selected, list.shown - 1);
      if (at < list.results.size()) open_quick_open_entry(v, cx, list.results[at]);
    }
  } else if (key == "esc" || key == "escape") {
    close_quick_open(v);
  }
  cx.notify();
}

// `index` counts in the whole listing, not in the rows shown. It is checked against the current
// listing, so a click or key that comes after the folder has changed opens nothing.
void open_quick_open_entry(KorvoView& v, Context& cx, std::size_t index) {
  const auto listing = current_workspace_listing(v);
  if (!listing || index >= listing->files->size()) return;
  // Trailing slashes go so that the join has exactly one: "/srv/app/" and "src/a.cpp" give
  // "/srv/app/src/a.cpp", and a root of "/" becomes empty and gives "/src/a.cpp".
  std::string root = listing->root;
  while (!root.empty() && root.back() == '/') root.pop_back();
  // A string of its own, built before the palette closes, because the listing points into the
  // state that closing may change.
  const std::string path = root + "/" + (*listing->files)[index];
  close_quick_open(v);
  calls::open_in_files(v, cx, path);
  cx.notify();
}

// `row` is the place on screen and serves the element's id; `index` is the file's place in the
// listing and is what the click opens.
Element render_quick_open_row(KorvoView& v, std::size_t row, std::size_t index,
                              std::string_view relative_path, bool selected) {
  const style::Theme& theme = v.theme;
  const float size = v.settings.ui_font_size;
  // "src/ui/a.cpp" splits into the name "a.cpp" and the folder "src/ui". Without a slash the whole
  // path is the name and no folder is drawn.
  const std::size_t slash = relative_path.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? relative_path : relative_path.substr(slash + 1);
  std::string folder(slash == std::string_view::npos ? std::string_view()
                                                     : relative_path.substr(0, slash));
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  const style::Rgba text = selected ? theme.selection_fg : theme.panel_fg;
  const style::Rgba dim = selected ? theme.selection_fg.with_alpha_scaled(0.75f) : theme.muted;

  Element out = div()
                    .id("korvo-quick-open-" + std::to_string(row))
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(px(8))
                    .h(px(kQuickOpenRowHeight))
                    .px(px(12))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer()
                    .on_click(view_click(v.self, [index](KorvoView& view, Context& cx) {
                      open_quick_open_entry(view, cx, index);
                    }));
  if (selected) out.bg(to_hsla(theme.selection_bg));
  out.child(style::icon("file").size(px(std::max(size, 8.0f))).flex_none().text_color(to_hsla(dim)));
  // The name keeps its full width, while the folder after it takes what is left and ends in an
  // ellipsis when that is too little.
  out.child(div().flex_none().text_size(px(size)).text_color(to_hsla(text)).child(
      korvo_ui::text(std::string(name))));
  if (!folder.empty()) {
    out.child(div()
                  .flex_1()
                  .min_w_0()
                  .overflow_hidden()
                  .whitespace_nowrap()
                  .text_ellipsis()
                  .text_size(px(std::max(size - 1, 8.0f)))
                  .text_color(to_hsla(dim))
                  .child(korvo_ui::text(std::move(folder))));
  }
  return out;
}

}  // namespace korvo::gui
