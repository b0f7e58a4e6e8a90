#include "korvo/gui/window/menus/app_menus.h"

#include <algorithm>

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/window/shell/app_shell.h"

namespace korvo::gui {
namespace {

using korvo_ui::AnyAction;
using korvo_ui::Menu;
using korvo_ui::MenuItem;
using korvo_ui::MenuSeparator;

template <class A>
MenuItem item(const char* label, bool checked = false) {
  return MenuItem{label, AnyAction::of(A{}), checked};
}

float step_one(float size, float step) {
  const float moved = size + step;
  return std::min(std::max(moved, kMinFontSize), kMaxFontSize);
}

}  // namespace

std::vector<Menu> rebuild_app_menus(bool energy_mode) {
  namespace k = keys;
  return {
      Menu{"korvo",
           {item<k::OpenAbout>("About korvo"), item<k::CheckForUpdates>("Check for Updates"),
            item<k::ToggleEnergyMode>("Energy Mode", energy_mode), MenuSeparator{},
            item<k::OpenAppearances>("Appearances"), item<k::OpenSettings>("Settings"),
            MenuSeparator{}, item<k::HideApp>("Hide korvo"), MenuSeparator{},
            item<k::QuitApp>("Quit korvo")}},
      Menu{"File",
           {item<k::NewWindow>("New Window"), item<k::NewTab>("New Tab"),
            item<k::OpenLocalTerminal>("Open Local Terminal"), item<k::OpenHome>("New Agent…"),
            item<k::OpenWorkspacePicker>("Open Workspace"),
            item<k::OpenPinnedWorkspaces>("Open Pinned Workspace…"),
            item<k::OpenQuickOpen>("Go to File…"), MenuSeparator{},
            item<k::SplitVertical>("Split Vertical"), item<k::SplitHorizontal>("Split Horizontal"),
            MenuSeparator{}, item<k::CloseTab>("Close Tab"), item<k::CloseWindow>("Close Window"),
            item<k::CloseAllWindows>("Close All Windows")}},
      Menu{"Edit",
           {item<k::CopySelection>("Copy"), item<k::PasteClipboard>("Paste"),
            item<k::SelectAllGrid>("Select All"), MenuSeparator{},
            item<k::FindInFile>("Find in File")}},
      Menu{"View",
           {item<k::OpenCommandPalette>("Command Palette"), MenuSeparator{},
            item<k::IncreaseFontSize>("Increase Font Size"),
            item<k::DecreaseFontSize>("Decrease Font Size"),
            item<k::ResetFontSize>("Reset Font Size"), MenuSeparator{},
            item<k::ToggleSidebar>("Toggle Sidebar"),
            item<k::ToggleRightSidebar>("Toggle Right Sidebar"),
            item<k::RightSidebarBack>("Right Sidebar Back"),
            item<k::RightSidebarForward>("Right Sidebar Forward")}},
      Menu{"Window",
           {item<k::MinimizeWindow>("Minimize"), item<k::ZoomWindow>("Zoom"), MenuSeparator{},
            item<k::CloseWindow>("Close Window")}},
  };
}

std::pair<float, float> stepped_font_sizes(float ui_font_size, float terminal_font_size,
                                           float step) {
  if (step == 0) return {kDefaultFontSize, kDefaultFontSize};
  return {step_one(ui_font_size, step), step_one(terminal_font_size, step)};
}

void adjust_font_sizes(AppShell& shell, float step) {
  {
    auto shared = shell.start().settings.borrow_mut();
    std::tie(shared->ui_font_size, shared->terminal_font_size) =
        stepped_font_sizes(shared->ui_font_size, shared->terminal_font_size, step);
    settings::Settings::save(*shared, shell.start().config_dir);
  }
  shell.refresh_every_window();
}

}  // namespace korvo::gui
