// korvo/gui/window/menus/native_menus.cpp — the context menus of the desktop: the request's entries
// as a native pop-up menu at the pointer, through the window's platform.
#include <utility>

#include "korvo/gui/window/menus/menu_command.h"
#include "korvo/gui/window/menus/menu_entries.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

class NativeMenus final : public ContextMenus {
 public:
  void show_context_menu(korvo_ui::Window& window, const MenuRequest& request,
                         std::function<void(MenuPick)> on_pick,
                         std::function<void()> on_close) override {
    window.show_context_menu(korvo_ui::ContextMenu{
        menu_entries(request),
        [on_pick = std::move(on_pick)](std::uint64_t tag) { on_pick(menu_pick(tag)); },
        std::move(on_close), request.dark});
  }

  void insert_entry(korvo_ui::Window& window, const MenuRequest& request,
                    MenuCommand command) override {
    auto entries = menu_entries(request);
    if (auto index = entry_index(entries, command)) {
      window.insert_context_menu_entry(*index, entries[*index]);
    }
  }
};

}  // namespace

std::shared_ptr<ContextMenus> native_context_menus() { return std::make_shared<NativeMenus>(); }

}  // namespace korvo::gui
