/*
 * Holds the callbacks of at most one open menu, while the list of requests keeps growing. A pick
 * runs on_pick and then on_close; a dismissal runs on_close alone.
 */
#include "korvo/gui/window/testing/recording_menus_test_support.h"

namespace korvo::gui::testing {

RecordingMenus::~RecordingMenus() = default;
void RecordingMenus::show_context_menu(korvo_ui::Window&, const MenuRequest& request,
                                       std::function<void(MenuPick)> on_pick,
                                       std::function<void()> on_close) {
  // A menu that is still open gets its on_close before its callbacks are replaced.
  dismiss();
  requests.push_back(request);
  pick_ = std::move(on_pick);
  close_ = std::move(on_close);
}
void RecordingMenus::insert_entry(korvo_ui::Window&, const MenuRequest& request,
                                  MenuCommand command) {
  inserted.emplace_back(request, command);
}
bool RecordingMenus::pick(MenuCommand command, std::uint32_t extra) {
  if (!pick_) return false;
  // Emptied before the call, so a pick made from inside the callback returns false.
  auto pick = std::exchange(pick_, nullptr);
  pick(MenuPick{command, extra});
  dismiss();
  return true;
}
void RecordingMenus::dismiss() {
  pick_ = nullptr;
  // Taken out first, so a second dismiss does not call on_close again.
  if (auto close = std::exchange(close_, nullptr)) close();
}

}  // namespace korvo::gui::testing
