// korvo/gui/tolka_panel/tolka_panel.h — the contacts panel, the content of the right sidebar's
// Tolka tab: the online switch, this device's ID, the channels with the new-channel form, and one
// status line. It holds no chat data: it draws the process's shared snapshot, which it takes again
// every 100 ms and redraws only when the pointer (or the theme) changed, and starts every action
// through the chat's operations. Its own state is its four fields, the rename in progress, the
// members ticked for a new channel, one error and one confirmation (the form glue's State).
// A contact's removal takes two presses: the first arms its row, a press on another row moves
// the arming.
// The window creates one on the first reveal of the tab and keeps it; it hands the panel what the
// panel needs of it as PanelPorts. UI thread only.
//   auto panel = tolka_panel::TolkaPanel::create(app, std::move(ports));
//   escape = panel->escaped.add([&] { give_keys_back(); });
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/form_glue.h"
#include "korvo_ui/app.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/subscription.h"

namespace korvo::settings {
struct Settings;
}  // namespace korvo::settings

namespace korvo::gui::session_view {
struct PersonChat;
}  // namespace korvo::gui::session_view

namespace korvo::gui::tolka_social {
struct SocialState;
}  // namespace korvo::gui::tolka_social

namespace korvo::gui::tolka_panel {

struct Frame;
struct RowView;

// How often the panel looks at the shared snapshot and the theme.
inline constexpr std::chrono::milliseconds kRefreshPeriod{100};

// What the panel uses of its window. Every member is set.
struct PanelPorts {
  // The shared chat state the panel draws and switches.
  std::shared_ptr<tolka_social::SocialState> state;
  // The chat's person side; null until the chat's stores are open.
  std::function<std::shared_ptr<session_view::PersonChat>()> person;
  // The window's theme cell, copied by the refresh; and its settings (the interface font and
  // size, the terminal font).
  std::function<style::Theme()> theme;
  std::function<const settings::Settings&()> settings;
  // Stores the online switch in the `tolka_online` setting and saves the settings.
  std::function<void(bool)> save_online;
  std::function<void(const std::string&)> write_clipboard;
  // The window's tooltip view showing one text.
  std::function<std::function<korvo_ui::Element(korvo_ui::Window&)>(std::string)> tooltip;
  // The interface font on an element.
  std::function<korvo_ui::Element(korvo_ui::Element, const settings::Settings&)> with_ui_font;
};

class TolkaPanel final : public text_input::ContactsForm {
 public:
  // Builds the panel: republishes this device's identity on a worker, makes the four fields,
  // takes the current snapshot and starts the refresh, which holds the panel only weakly.
  static korvo_ui::Entity<TolkaPanel> create(korvo_ui::App& app, PanelPorts ports);

  // Use create(): the refresh and the handlers need the entity.
  TolkaPanel(korvo_ui::App& app, PanelPorts ports);

  korvo_ui::Element render(korvo_ui::Window& window, korvo_ui::Context& cx);

  // One look at the theme and the snapshot: a new snapshot whose `panel_done` moved empties
  // fields 0, 1 and 3 and the ticks. Redraws only when the theme or the snapshot pointer changed.
  void refresh(korvo_ui::Context& cx);

  // Enter, Tab and Escape for the panel's fields (the glue's panel keys). Escape with none of
  // them focused tells `escaped`. True when the panel took the key.
  bool on_key_down(korvo_ui::Window& window, const korvo_ui::KeyPress& press);

  // Gives the keyboard to field 0..3.
  void focus_input(korvo_ui::Window& window, std::size_t index);
  // Writes `text` to the clipboard, empties the action error and confirms "Copied {what}.".
  void copy_to_clipboard(const std::string& text, std::string_view what);

  // The actions of the panel's controls; each redraws.
  void copy_device_id(const std::string& device_id);
  void toggle_online(bool shown);
  void leave(const std::string& channel_id);
  void toggle_member(const std::string& device_id);
  void submit_create_channel();
  // The CONTACTS section's actions.
  void accept(const std::string& device_id);
  void ignore(const std::string& device_id);
  // Rename mode moves to this row; field 2 gets `name` and the focus.
  void start_rename(korvo_ui::Window& window, const std::string& device_id,
                    const std::string& name);
  void save_rename();
  void cancel_rename();
  // Arms the row's removal, or removes the armed row: an agent at once with everything
  // remembered of it, a person with its outbox.
  void press_remove(const std::string& device_id, bool agent);
  void copy_allow_command(const std::string& command);
  void add_contact();

  // The row whose "Remove" was pressed once.
  const std::optional<std::string>& remove_armed() const { return remove_armed_; }

  // The panel's one event: Escape while none of its fields has the focus.
  korvo_ui::ObserverList escaped;

  // The window's tooltip view with `text`.
  std::function<korvo_ui::Element(korvo_ui::Window&)> tooltip_for(std::string text);

  const std::shared_ptr<const ChatSocial>& last_snapshot() const { return last_snapshot_; }
  const style::Theme& theme_copy() const { return theme_copy_; }

  // ContactsForm.
  State& state() override { return form_; }
  std::optional<std::string> submit_tolka_input(const std::string& address,
                                                const std::string& name) override;
  void rename_contact(const std::string& id, const std::string& name) override;
  std::optional<std::string> create_channel(const std::string& name,
                                            const std::vector<std::string>& members) override;
  void remove_contact_now(const std::string& id) override;
  void remove_contact(const std::string& id) override;
  void notify() override;

 private:
  korvo_ui::Element render_contacts(const Frame& f);
  korvo_ui::Element row(const Frame& f, const RowView& view);
  void schedule_refresh(korvo_ui::Duration delay);
  // Empties fields 0, 1 and 3 after a saved contact or a created channel.
  void clear_submitted_fields();

  korvo_ui::App& app_;
  PanelPorts ports_;
  korvo_ui::WeakEntity<TolkaPanel> self_;
  State form_;
  style::Theme theme_copy_;
  std::shared_ptr<const ChatSocial> last_snapshot_;
  std::uint64_t seen_panel_done_ = 0;
  std::optional<std::string> remove_armed_;
  korvo_ui::Task refresh_task_;
};

}  // namespace korvo::gui::tolka_panel
