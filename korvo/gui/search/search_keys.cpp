/*
 * Takes one key press through a fixed order of tests, where the first that applies decides. An
 * early return means that the page itself changed nothing; the session branch asks for its own
 * redraw when it closes, and the notify at the end serves the keys handled below it.
 */
#include "korvo/gui/search/search_keys.h"

#include <algorithm>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::search {
namespace {

// Also resets the panel, the armed delete and the menu, so none of them is still set when the page
// opens again.
void close_page(KorvoView& v) {
  v.pages.get<SearchWindow>().open = false;
  SearchPage& page = v.pages.get<SearchPage>();
  page.sources_open = false;
  page.delete_armed = false;
  page.menu_open = false;
}

}  // namespace

void search_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  const korvo_ui::Modifiers& m = e.keystroke.modifiers;
  // 1. Command is Ctrl+Shift on Linux; its keys are the window's bindings.
  if (m.super_key || (m.control && m.shift)) return;
  const std::string& key = e.keystroke.key;
  // 2.
  const auto& session = v.pages.get<session_view::SessionView>();
  if (session.is_open() && session.origin == session_view::PageOrigin::Search) {
    if (key == "escape") {
      session_view::close(v);
      cx.notify();
    }
    return;
  }
  SearchPage& page = v.pages.get<SearchPage>();
  // False while the consent or the sources panel is up, so the arrows and Enter cannot act on
  // rows.
  const bool results = v.settings.index_agents && !page.sources_open;
  if (key == "up" || key == "down") {  // 3.
    if (!results) return;
    const std::size_t n = page.results.size();
    if (key == "up") {
      // The index is unsigned, so going up from 0 must be caught before the subtraction wraps.
      page.selected = page.selected == 0 ? 0 : page.selected - 1;
    } else {
      ++page.selected;
    }
    // Brings a step past the end back: with 3 rows, down from 2 gives 3 and then 2 again. The test
    // for 0 rows comes first because n - 1 would wrap.
    page.selected = n == 0 ? 0 : std::min(page.selected, n - 1);
    page.list.scroll_to_item(page.selected);
  } else if (key == "enter") {  // 4.
    if (!results) return;
    if (page.selected < page.results.size()) {
      session_view::load_transcript(v, page.results[page.selected],
                                    session_view::PageOrigin::Search, cx);
    }
  } else if (key == "escape") {  // 5.
    // Without the consent sources_open does not count, and Escape closes the whole page.
    if (page.sources_open && v.settings.index_agents) {
      page.sources_open = false;
      page.delete_armed = false;
    } else {
      close_page(v);
    }
  } else {  // 6.
    return;
  }
  cx.notify();
}

}  // namespace korvo::gui::search
