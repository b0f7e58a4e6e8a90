// korvo/gui/window/testing/recording_menus_test_support.h — a recorder for the context menus a
// window asks for, which picks a command or dismisses the open menu as the person would. Compiled
// once, in recording_menus_test_support.cpp; AttachFixture gives it to the shell as its menus.
//   ASSERT_EQ(f.menus->requests.size(), 1u);  ASSERT_TRUE(f.menus->pick(MenuCommand::SplitRight));
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "korvo/gui/window/menus/menu_command.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui::testing {

// Every context menu a window asked for, in order; the last one stays open until a test picks
// one of its commands or dismisses it.
class RecordingMenus final : public ContextMenus {
 public:
  ~RecordingMenus() override;
  void show_context_menu(korvo_ui::Window&, const MenuRequest& request,
                         std::function<void(MenuPick)> on_pick,
                         std::function<void()> on_close) override;
  void insert_entry(korvo_ui::Window&, const MenuRequest& request, MenuCommand command) override;
  // As the person choosing `command` in the open menu; false when none is open.
  bool pick(MenuCommand command, std::uint32_t extra = 0);
  void dismiss();
  std::vector<MenuRequest> requests;
  std::vector<std::pair<MenuRequest, MenuCommand>> inserted;

 private:
  std::function<void(MenuPick)> pick_;
  std::function<void()> close_;
};

}  // namespace korvo::gui::testing
