#include "korvo/gui/search/search_keys.h"

#include <algorithm>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::search {
namespace {

void close_search_page_and_marks(KorvoView& v) {
  v.pages.get<search::SearchWindow>().open = false;
  v.pages.get<search::SearchPage>().refresh_running = false;
}

}  // namespace

void search_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  const korvo_ui::Modifiers& m = e.keystroke.modifiers;
  // Command is Ctrl+Shift on Linux; its keys are the window's bindings.
  if (m.super_key || (m.control && m.shift)) return;
  const std::string& key = e.keystroke.key;
  if (v.pages.get<session_view::SessionView>().is_open()) {
    if (key == "escape") {
      session_view::close(v);
      cx.notify();
    }
    return;
  }
  SearchPage& page = v.pages.get<search::SearchPage>();
  const bool browsing = v.settings.index_agents && !page.refresh_running;
  if (key == "up" || key == "down") {
    if (!browsing) return;
    const std::size_t n = page.results.size();
    if (key == "up") {
      page.selected = page.selected == 0 ? 0 : page.selected - 1;
    } else if (n > 0) {
      page.selected = std::min(page.selected + 1, n - 1);
    }
    if (n == 0) page.selected = 0;
    page.list.scroll_to_item(page.selected);
    cx.notify();
  } else if (key == "enter") {
    if (!browsing) return;
    if (page.selected < page.results.size()) {
      session_view::load_transcript(v, page.results[page.selected],
                                    session_view::PageOrigin::Search, cx);
    }
    cx.notify();
  } else if (key == "escape") {
    if (page.refresh_running && v.settings.index_agents) {
      page.refresh_running = false;
    } else {
      close_search_page_and_marks(v);
    }
    cx.notify();
  }
}

}  // namespace korvo::gui::search
