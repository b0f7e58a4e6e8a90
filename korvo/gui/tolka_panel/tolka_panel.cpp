// korvo/gui/tolka_panel/tolka_panel.cpp — the panel's state, refresh, keys and actions (its render
// is panel_render.cpp).
#include "korvo/gui/tolka_panel/tolka_panel.h"

#include <spdlog/spdlog.h>

#include <array>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/channel_ops.h"
#include "korvo/gui/session_view/contact_ops.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/tolka_panel/contact_rows.h"
#include "korvo/gui/tolka_panel/panel_texts.h"
#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/tolka_social/social_state.h"
#include "korvo/settings.h"

namespace korvo::gui::tolka_panel {
namespace {

using text_input::TextInput;

// The fields' placeholders, by the glue's field index.
constexpr std::array<std::string_view, 4> kPlaceholders{"Paste it here", "What to call them",
                                                         "Name", "project-x"};

// The field starts empty and takes its font, size and colours from the settings and theme as they
// are at this call.
korvo_ui::Entity<TextInput> make_field(korvo_ui::App& app, std::string_view placeholder,
                                       const settings::Settings& settings,
                                       const style::Theme& theme) {
  style::Appearance appearance;
  appearance.ui_font_family = settings.ui_font;
  text_input::FieldFont font;
  font.family = style::system_font_name(appearance).family;
  korvo_ui::TextStyle text_style;
  text_style.color = style::to_hsla(theme.fg);
  auto field = korvo_ui::Entity<TextInput>::create(app, "", std::string(placeholder), font, false,
                                                   text_style, settings.ui_font_size);
  field->theme = theme;
  return field;
}

}  // namespace

// `ports_` is declared before the form, the theme copy and the snapshot, so it is already filled
// when their initializers call it; the `ports` argument has been moved from by then. The four
// fields are made in index order: address, name, rename, channel.
TolkaPanel::TolkaPanel(korvo_ui::App& app, PanelPorts ports)
    : app_(app),
      ports_(std::move(ports)),
      form_{.inputs = {make_field(app, kPlaceholders[0], ports_.settings(), ports_.theme()),
                       make_field(app, kPlaceholders[1], ports_.settings(), ports_.theme()),
                       make_field(app, kPlaceholders[2], ports_.settings(), ports_.theme()),
                       make_field(app, kPlaceholders[3], ports_.settings(), ports_.theme())},
            .renaming = std::nullopt,
            .outcome = std::nullopt,
            .notice = std::nullopt,
            .members = {},
            .focus = {}},
      theme_copy_(ports_.theme()),
      last_snapshot_(tolka_social::snapshot(*ports_.state)) {}

// The worker gets its own shared pointer to the state, taken before `ports` is moved into the
// panel, so the job does not depend on the panel's lifetime. A worker that can't be started costs
// only a warning; the panel is still built. `self_` has to be set before the first
// schedule_refresh, which captures it.
korvo_ui::Entity<TolkaPanel> TolkaPanel::create(korvo_ui::App& app, PanelPorts ports) {
  // The snapshot then carries this device's ID, or why there is none; reading it may block.
  auto started = jobs::spawn_job([state = ports.state] { tolka_social::refresh_identity(*state); });
  if (!started) spdlog::warn("{}", jobs::kSpawnFailed);
  auto panel = korvo_ui::Entity<TolkaPanel>::create(app, app, std::move(ports));
  panel->self_ = panel.downgrade();
  panel->schedule_refresh(korvo_ui::Duration::zero());
  return panel;
}

// Each run arms the next one, so the chain lasts as long as the panel. The callback holds a weak
// handle because a strong one would let the refresh keep its own panel alive; once the upgrade
// fails, nothing is armed again.
void TolkaPanel::schedule_refresh(korvo_ui::Duration delay) {
  refresh_task_ = app_.run_after(delay, [weak = self_] {
    auto panel = weak.upgrade();
    if (!panel) return;
    panel->update([](TolkaPanel& p, korvo_ui::Context& cx) {
      p.refresh(cx);
      p.schedule_refresh(kRefreshPeriod);
    });
  });
}

// The theme is compared by value, the snapshot by pointer: a newly published snapshot counts as a
// change even if its contents are equal. Both checks run before the single notify, so a change of
// both asks for one redraw.
void TolkaPanel::refresh(korvo_ui::Context& cx) {
  bool redraw = false;
  if (style::Theme theme = ports_.theme(); theme != theme_copy_) {
    theme_copy_ = theme;
    redraw = true;
  }
  auto current = tolka_social::snapshot(*ports_.state);
  if (current != last_snapshot_) {
    last_snapshot_ = std::move(current);
    if (last_snapshot_->panel_done != seen_panel_done_) {
      // Remembered so that one move of the counter empties the fields once; two moves within one
      // period also lead to a single clearing.
      seen_panel_done_ = last_snapshot_->panel_done;
      clear_submitted_fields();
    }
    redraw = true;
  }
  if (redraw) cx.notify();
}

void TolkaPanel::clear_submitted_fields() {
  // The rename field is left out, so a rename in progress keeps its text when a contact or channel
  // has been saved.
  for (std::size_t index : {kAddress, kName, kChannel}) {
    form_.inputs[index].update([](TextInput& t, korvo_ui::Context& cx) { t.set_text("", cx); });
  }
  form_.members.clear();
}

bool TolkaPanel::on_key_down(korvo_ui::Window& window, const korvo_ui::KeyPress& press) {
  // The glue sees each key first, so an Escape it takes, for example from a focused field, does
  // not reach `escaped`.
  if (text_input::panel_key(*this, window, press)) return true;
  if (press.key != "escape") return false;
  // None of the fields has the focus: the window takes the keys back.
  escaped.notify();
  return true;
}

void TolkaPanel::focus_input(korvo_ui::Window& window, std::size_t index) {
  text_input::focus_input(*this, window, index);
}

// The action error is dropped because status_line ranks it above the copy notice and would hide
// the confirmation. This method does not ask for a redraw; its callers in this class do.
void TolkaPanel::copy_to_clipboard(const std::string& text, std::string_view what) {
  ports_.write_clipboard(text);
  form_.outcome.reset();
  form_.notice = copied_notice(what);
}

void TolkaPanel::copy_device_id(const std::string& device_id) {
  copy_to_clipboard(device_id, kYourDeviceId);
  notify();
}

// `shown` is the switch position the user saw, and the new state is its opposite: shown = true
// goes offline. The shared state is switched first, then the same value is stored in the settings.
void TolkaPanel::toggle_online(bool shown) {
  const bool online = !shown;
  tolka_social::set_online(*ports_.state, online);
  ports_.save_online(online);
  notify();
}

// While the stores are not open there is no person, and the press does nothing but redraw; accept
// and ignore work the same way.
void TolkaPanel::leave(const std::string& channel_id) {
  if (auto person = ports_.person()) session_view::leave_channel(*person, channel_id);
  notify();
}

void TolkaPanel::toggle_member(const std::string& device_id) {
  // erase returns how many entries it removed: 1 means the member was ticked and now is not, 0
  // means it has to be added.
  if (form_.members.erase(device_id) == 0) form_.members.insert(device_id);
  notify();
}

// The glue gets the panel as a ContactsForm, whose overrides further down lead to the chat's
// operations; adding, renaming and removing take the same route.
void TolkaPanel::submit_create_channel() {
  text_input::submit_channel(*this);
  notify();
}

void TolkaPanel::accept(const std::string& device_id) {
  if (auto person = ports_.person()) session_view::accept_request(person, device_id);
  notify();
}

void TolkaPanel::ignore(const std::string& device_id) {
  if (auto person = ports_.person()) session_view::dismiss_request(*person, device_id);
  notify();
}

// A second call while another row is being renamed moves the mode to the new row and overwrites
// the text typed so far.
void TolkaPanel::start_rename(korvo_ui::Window& window, const std::string& device_id,
                              const std::string& name) {
  form_.renaming = device_id;
  form_.inputs[kRename].update(
      [&](TextInput& t, korvo_ui::Context& cx) { t.set_text(name, cx); });
  focus_input(window, kRename);
  notify();
}

void TolkaPanel::save_rename() {
  text_input::submit_rename(*this);
  notify();
}

void TolkaPanel::cancel_rename() {
  // The field's text may stay, since start_rename replaces it before the field is used again.
  form_.renaming.reset();
  notify();
}

// Pressing A, B, B arms A, moves the arming to B, then removes B; A is untouched. An empty
// `remove_armed_` equals no ID, so a first press can only arm.
void TolkaPanel::press_remove(const std::string& device_id, bool agent) {
  if (remove_armed_ != device_id) {
    remove_armed_ = device_id;
  } else {
    // Disarmed before the removal, so a later press on the same ID has to arm it again.
    remove_armed_.reset();
    if (agent) {
      text_input::confirm_remove(*this, device_id);
    } else {
      text_input::remove(*this, device_id);
    }
  }
  notify();
}

void TolkaPanel::copy_allow_command(const std::string& command) {
  copy_to_clipboard(command, kTheCommand);
  notify();
}

void TolkaPanel::add_contact() {
  text_input::submit_add(*this);
  notify();
}

// A returned text is the error to show and nullopt means success. A chat that is not open is
// reported here, whereas the rename and remove overrides silently do nothing.
std::optional<std::string> TolkaPanel::submit_tolka_input(const std::string& address,
                                                          const std::string& name) {
  auto person = ports_.person();
  if (!person) return std::string(kChatNotOpen);
  return session_view::submit_tolka_input(person, address, name);
}

void TolkaPanel::rename_contact(const std::string& id, const std::string& name) {
  if (auto person = ports_.person()) session_view::rename_contact(*person, id, name);
}

std::optional<std::string> TolkaPanel::create_channel(const std::string& name,
                                                      const std::vector<std::string>& members) {
  auto person = ports_.person();
  if (!person) return std::string(kChatNotOpen);
  auto created = session_view::create_channel(*person, name, members);
  // The operation returns either a value or an error text; the form needs only the error, so the
  // created value is dropped.
  if (!created) return created.error();
  return std::nullopt;
}

void TolkaPanel::remove_contact_now(const std::string& id) {
  if (auto person = ports_.person()) session_view::remove_contact_now(*person, id);
}

void TolkaPanel::remove_contact(const std::string& id) {
  if (auto person = ports_.person()) session_view::remove_contact(*person, id);
}

// `panel` is the upgraded entity handle, so this calls the entity's notify, not this method again.
// Before create() has set `self_`, or once the entity is gone, the upgrade fails and the call does
// nothing.
void TolkaPanel::notify() {
  if (auto panel = self_.upgrade()) panel->notify();
}

}  // namespace korvo::gui::tolka_panel
