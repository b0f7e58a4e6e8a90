#include "korvo/gui/window/root/page_menu.h"

#include <utility>

#include "korvo/gui/style/page_menu.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {

void page_menu_toggle(KorvoView& v, PageMenuFlag flag, korvo_ui::Context& cx) {
  bool& open = flag(v);
  open = !open;
  cx.notify();
}

void page_menu_dismiss(KorvoView& v, PageMenuFlag flag, korvo_ui::Context& cx) {
  flag(v) = false;
  cx.notify();
}

void page_menu_pick(KorvoView& v, PageMenuFlag flag, PageMenuAction action, korvo_ui::Context& cx) {
  flag(v) = false;
  if (action) action(v, cx);
  cx.notify();
}

korvo_ui::Element page_menu(KorvoView& v, std::string_view prefix, PageMenuFlag flag,
                            std::vector<PageMenuEntry> entries) {
  std::vector<style::PageMenuItem> items;
  std::vector<PageMenuAction> actions;
  items.reserve(entries.size());
  actions.reserve(entries.size());
  for (PageMenuEntry& e : entries) {
    items.push_back({std::move(e.label)});
    actions.push_back(e.action);
  }
  style::PageMenuHandlers on{
      .toggle =
          [self = v.self, flag](korvo_ui::EventContext&) {
            self.update_if_alive(
                [&](KorvoView& view, korvo_ui::Context& cx) { page_menu_toggle(view, flag, cx); });
          },
      .dismiss =
          [self = v.self, flag](korvo_ui::EventContext&) {
            self.update_if_alive(
                [&](KorvoView& view, korvo_ui::Context& cx) { page_menu_dismiss(view, flag, cx); });
          },
      .pick =
          [self = v.self, flag, actions = std::move(actions)](std::size_t i,
                                                              korvo_ui::EventContext&) {
            if (i >= actions.size()) return;
            self.update_if_alive([&](KorvoView& view, korvo_ui::Context& cx) {
              page_menu_pick(view, flag, actions[i], cx);
            });
          },
  };
  return style::render_page_menu(v.settings.ui_font_size, v.theme, prefix, flag(v),
                                 std::move(items), std::move(on));
}

}  // namespace korvo::gui
