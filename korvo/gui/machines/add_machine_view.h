// korvo/gui/machines/add_machine_view.h — the "Add Machine" window's view: the form of a new
// machine profile (profile id, label, SSH host or alias, remote session, whether to install the
// daemon on the host), its submit on a worker, the 100 ms poll that takes the worker's result and
// the shared theme, its keys and its drawing. UI thread; the worker touches no view.
//   auto view = korvo_ui::Entity<AddMachineView>::create(app, app, window, std::move(inputs));
//   window.set_root(view);  AddMachineView::start(view);
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "korvo/gui/jobs/topic.h"
#include "korvo/gui/machines/machine_action.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/form_glue.h"
#include "korvo/gui/window/shell/start_context.h"
#include "korvo/gui/window/view/text_fields.h"
#include "korvo_ui/app.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/keystroke.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui::machines {

// What the opening main window hands the form.
struct AddMachineInputs {
  std::filesystem::path daemon_home;
  std::optional<std::string> session;  // none: the daemon's default session
  SharedTheme theme;                   // the main windows write their theme into it
  SharedSettings settings;             // the interface font and its size
  // The catalog changed: every main window reads its machine list again. Run on the UI thread.
  std::function<void()> machines_changed;
};

// How often the form looks for its worker's result and a new theme.
inline constexpr korvo_ui::Duration kAddMachinePoll = std::chrono::milliseconds(100);

// The form's fields in their order (each name is also its placeholder).
enum class MachineField : std::size_t { ProfileId = 0, Label = 1, Host = 2, RemoteSession = 3 };
inline constexpr std::size_t kMachineFields = 4;

// One single-line field with `placeholder`, in the interface font at the settings' size (at
// least 8).
TextField new_field_input(korvo_ui::App& app, const settings::Settings& settings,
                          std::string placeholder);

class AddMachineView final : public text_input::MachineForm {
 public:
  AddMachineView(korvo_ui::App& app, korvo_ui::Window& window, AddMachineInputs inputs);

  // Gives the view its handle for the listeners it draws and starts the poll, which runs every
  // kAddMachinePoll for as long as the view lives.
  static void start(const korvo_ui::Entity<AddMachineView>& view);

  // Validates the form and starts the Add on a worker; nothing while one runs.
  void submit() override;
  // One poll step: a changed shared theme, then every result waiting. True when it redrew.
  bool poll();
  // Escape, Enter, Tab and Shift+Tab (text_input::machine_form_key); true when taken.
  bool on_key_down(const korvo_ui::KeyPress& press);
  // The field that holds the window's focus, or kMachineFields when none does.
  std::size_t focused_field() const;

  korvo_ui::Element render(korvo_ui::Window& window, korvo_ui::Context& cx);

  // MachineForm.
  std::array<korvo_ui::FocusHandle, 4> field_focus() const override;
  korvo_ui::FocusHandle form_focus() const override { return focus_; }
  void close_window() override;
  void notify() override;

  const TextField& input(MachineField field) const {
    return inputs_[static_cast<std::size_t>(field)];
  }
  const std::string& status_text() const { return status_text_; }
  bool status_is_error() const { return status_is_error_; }
  bool busy() const { return busy_; }
  const style::Theme& theme() const { return theme_; }

 private:
  korvo_ui::Element field_row(korvo_ui::Window& window, MachineField left, MachineField right,
                              const settings::Settings& settings);
  korvo_ui::Element field(korvo_ui::Window& window, MachineField which,
                          const settings::Settings& settings);
  void clear_inputs();

  korvo_ui::App& app_;
  korvo_ui::Window& window_;
  AddMachineInputs in_;
  jobs::Topic<MachineActionResult> results_;  // the submit workers' answers
  std::array<TextField, kMachineFields> inputs_;
  style::Theme theme_;  // the copy the form draws with
  korvo_ui::FocusHandle focus_;
  std::string status_text_;
  bool install_ = false;
  bool busy_ = false;
  bool status_is_error_ = false;
  korvo_ui::WeakEntity<AddMachineView> self_;
  korvo_ui::Task poll_task_;
};

}  // namespace korvo::gui::machines
