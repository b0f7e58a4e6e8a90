// korvo/gui/machines/add_machine_view.cpp — the add-machine form's submit, its worker, its poll and
// its keys; its drawing is in add_machine_render.cpp.
#include "korvo/gui/machines/add_machine_view.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/machines/machine_actions.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo_client/unicode.h"
#include "korvo_ui/window.h"

namespace korvo::gui::machines {
namespace {

constexpr float kMinFontSize = 8;

constexpr std::array<const char*, kMachineFields> kPlaceholders = {
    "Profile id", "Label", "SSH host or alias", "Remote session"};

std::array<TextField, kMachineFields> new_inputs(korvo_ui::App& app,
                                                const settings::Settings& settings) {
  return {new_field_input(app, settings, kPlaceholders[0]),
          new_field_input(app, settings, kPlaceholders[1]),
          new_field_input(app, settings, kPlaceholders[2]),
          new_field_input(app, settings, kPlaceholders[3])};
}

std::string trimmed(const TextField& field) {
  return std::string(korvo_client::unicode::trim_white_space(text_input::read_field(field)));
}

}  // namespace

TextField new_field_input(korvo_ui::App& app, const settings::Settings& settings,
                          std::string placeholder) {
  text_input::FieldFont font;
  font.family = ui_font_family(settings);
  return TextField::create(app, "", std::move(placeholder), std::move(font), false,
                           korvo_ui::TextStyle{}, std::max(settings.ui_font_size, kMinFontSize));
}

AddMachineView::AddMachineView(korvo_ui::App& app, korvo_ui::Window& window,
                               AddMachineInputs inputs)
    : app_(app),
      window_(window),
      in_(std::move(inputs)),
      results_(jobs::Topic<MachineActionResult>::open()),
      inputs_(new_inputs(app, *in_.settings.borrow())),
      theme_(in_.theme.get()) {
  focus_.focus(window);
}

void AddMachineView::start(const korvo_ui::Entity<AddMachineView>& view) {
  view->self_ = view.downgrade();
  view->poll_task_ = view->app_.run_after(kAddMachinePoll, [weak = view.downgrade()] {
    const auto live = weak.upgrade();
    if (!live) return;
    (*live)->poll();
    start(*live);
  });
}

void AddMachineView::submit() {
  if (busy_) return;
  std::string profile_id = trimmed(input(MachineField::ProfileId));
  std::string host = trimmed(input(MachineField::Host));
  if (profile_id.empty() || host.empty()) {
    status_text_ = "A profile id and an SSH host are required.";
    status_is_error_ = true;
    return;
  }
  MachineAction action{MachineAction::Add{std::move(profile_id), std::move(host),
                                          trimmed(input(MachineField::Label)),
                                          trimmed(input(MachineField::RemoteSession)), install_}};
  // The catalog's change is posted by the worker itself, so that the main windows see it even
  // when this window has closed before the worker ends.
  auto started = jobs::spawn_job([tx = results_.tx, poster = app_.ui_poster(), home = in_.daemon_home,
                                  session = in_.session, changed = in_.machines_changed,
                                  action = std::move(action)] {
    MachineActionResult result = run_machine_action(home, session, action);
    if (!result.failed() && changed) poster.post(changed);
    jobs::post(tx, std::move(result));
  });
  if (!started) {
    status_text_ = std::string(jobs::kSpawnFailed);
    status_is_error_ = true;
    return;
  }
  busy_ = true;
  status_text_ = "Adding…";
  status_is_error_ = false;
}

bool AddMachineView::poll() {
  bool redraw = false;
  if (style::Theme shared = in_.theme.get(); shared != theme_) {
    theme_ = std::move(shared);
    redraw = true;
  }
  while (auto result = results_.rx.try_recv()) {
    busy_ = false;
    status_text_ = result->message();
    status_is_error_ = result->failed();
    if (!status_is_error_) clear_inputs();
    redraw = true;
  }
  if (redraw) notify();
  return redraw;
}

void AddMachineView::clear_inputs() {
  for (const TextField& field : inputs_) {
    field.update([](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text("", cx); });
  }
}

bool AddMachineView::on_key_down(const korvo_ui::KeyPress& press) {
  return text_input::machine_form_key(*this, window_, press);
}

std::size_t AddMachineView::focused_field() const {
  for (std::size_t i = 0; i < kMachineFields; ++i) {
    if (inputs_[i]->focus.is_focused(window_)) return i;
  }
  return kMachineFields;
}

std::array<korvo_ui::FocusHandle, 4> AddMachineView::field_focus() const {
  return {inputs_[0]->focus, inputs_[1]->focus, inputs_[2]->focus, inputs_[3]->focus};
}

void AddMachineView::close_window() {
  // Not from inside the window's own key event.
  app_.defer([&app = app_, target = &window_] {
    const auto& open = app.windows();
    if (std::find(open.begin(), open.end(), target) != open.end()) target->close();
  });
}

void AddMachineView::notify() { window_.request_frame(); }

}  // namespace korvo::gui::machines
