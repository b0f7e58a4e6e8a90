// korvo/gui/tolka_panel/contacts_render.cpp — the panel's CONTACTS section: the pairing requests
// with their answers, the empty hint, one shared row per agent and per person (with rename and a
// two-press removal), "Copy command" under an agent that refused this device, and the
// add-contact form.
#include <fmt/format.h>

#include <string>
#include <utility>

#include "korvo/gui/style/badges.h"
#include "korvo/gui/style/labelled_field.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/text_input/form_field.h"
#include "korvo/gui/tolka_panel/contact_rows.h"
#include "korvo/gui/tolka_panel/panel_frame.h"
#include "korvo/settings.h"

namespace korvo::gui::tolka_panel {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using panel_frame::button;
using panel_frame::hint;
using panel_frame::panel_click;
using panel_frame::panel_click_in;
using style::sized;
using style::to_hsla;

// Field `index` of the panel, framed, with `id`.
Element panel_field(const Frame& f, std::size_t index, std::string id) {
  // The index must be one of the panel's field constants, here kAddress, kName or kRename, since
  // it picks the slot in inputs directly.
  style::Appearance appearance;
  // Only the font family is filled in, because this appearance serves just to work out the field's
  // font name.
  appearance.ui_font_family = f.settings.ui_font;
  const auto& field = f.panel.state().inputs[index];
  f.window.observe(field);
  return text_input::render_field(field, f.window, std::move(id), true, f.theme,
                                  korvo_ui::TextStyle{}, style::system_font_name(appearance),
                                  f.size);
}

// Both buttons lead to the panel by peer id. The daemon flag changes only the label of the first
// one, Connect or Add; accept runs in either case.
Element request_row(const Frame& f, const chat_rows::RequestRow& request) {
  // A reference into the snapshot, good for this frame only. The click handlers capture id by
  // value, so each keeps its own copy for a press that comes later.
  const std::string& id = request.id;
  return div()
      .id(fmt::format("korvo-tolka-pairing-{}", id))
      .flex()
      .items_center()
      .gap(rem(0.5))
      .child(korvo_ui::text(request_text(request))
                 .flex_1()
                 .min_w_0()
                 .overflow_hidden()
                 .whitespace_nowrap()
                 .text_ellipsis()
                 .text_color(to_hsla(f.theme.fg)))
      .child(button(f, fmt::format("korvo-tolka-accept-{}", id),
                    request.daemon ? kConnectAgent : kAddPerson, style::ButtonKind::Ghost)
                 .on_click(panel_click(f.self, [id](TolkaPanel& p) { p.accept(id); })))
      .child(button(f, fmt::format("korvo-tolka-ignore-{}", id), kIgnore,
                    style::ButtonKind::Ghost)
                 .on_click(panel_click(f.self, [id](TolkaPanel& p) { p.ignore(id); })));
}

// The click passes no text. Both values live in the panel's inputs under kAddress and kName, the
// slots drawn here, so a redraw does not lose what was typed.
Element add_contact_form(const Frame& f) {
  auto on_add = panel_click(f.self, [](TolkaPanel& p) { p.add_contact(); });
  return div()
      .id("korvo-tolka-add-form")
      .flex()
      .flex_col()
      .gap(px(6))
      .child(korvo_ui::text(std::string(kAddContactTitle)).text_color(to_hsla(f.theme.fg)))
      .child(style::labelled_field(
          "korvo-tolka-contact-id", kDeviceIdLabel, f.theme,
          panel_field(f, TolkaPanel::kAddress, "korvo-tolka-contact-id-field"),
          sized(f.size, -2)))
      .child(style::labelled_field(
          "korvo-tolka-contact-name", kNameLabel, f.theme,
          panel_field(f, TolkaPanel::kName, "korvo-tolka-contact-name-field"),
          sized(f.size, -2)))
      .child(div().flex().child(
          button(f, "korvo-tolka-add-contact", kAddContact, style::ButtonKind::Primary)
              .on_click(std::move(on_add))));
}

}  // namespace

// Draws one contact in one of two modes: the rename field with Save and Cancel, or the name and id
// line with Rename and Remove. The dot and the detail lines appear in both. The view may be a
// temporary of the caller, so handlers copy what they need from it.
korvo_ui::Element TolkaPanel::row(const Frame& f, const RowView& view) {
  const std::string& id = view.peer_id;
  // The panel holds a single optional id for renaming, so one contact at a time shows the field.
  // An empty optional equals no id, and then each row takes the else branch.
  const bool renaming = form_.renaming == id;
  Element line = div().flex().items_center().gap(rem(0.5)).child(
      style::state_dot(view.presence_dot).id(fmt::format("korvo-tolka-dot-{}", id)));
  if (renaming) {
    line.child(div().flex_1().min_w_0().child(
              panel_field(f, kRename, fmt::format("korvo-tolka-rename-{}", id))))
        .child(button(f, fmt::format("korvo-tolka-rename-save-{}", id), kSave,
                      style::ButtonKind::Ghost)
                   .on_click(panel_click(f.self, [](TolkaPanel& p) { p.save_rename(); })))
        .child(button(f, fmt::format("korvo-tolka-rename-cancel-{}", id), kCancel,
                      style::ButtonKind::Ghost)
                   .on_click(panel_click(f.self, [](TolkaPanel& p) { p.cancel_rename(); })));
  } else {
    // The armed id is shared by the whole panel too: arming another row turns this one's button
    // from Confirm back to Remove at the next drawing.
    const bool armed = remove_armed_ == id;
    line.child(div()
                   .flex()
                   .flex_col()
                   .flex_1()
                   .min_w_0()
                   .child(korvo_ui::text(view.shown_name)
                              .id(fmt::format("korvo-tolka-contact-{}-name", id))
                              .min_w_0()
                              .overflow_hidden()
                              .whitespace_nowrap()
                              .text_ellipsis()
                              .text_color(to_hsla(f.theme.fg)))
                   .child(korvo_ui::text(id_line(view))
                              .id(fmt::format("korvo-tolka-contact-{}-presence", id))
                              .min_w_0()
                              .overflow_hidden()
                              .whitespace_nowrap()
                              .text_ellipsis()
                              .font_family(f.settings.terminal_font)
                              .text_size(px(sized(f.size, -1)))
                              .text_color(to_hsla(f.theme.muted))))
        .child(button(f, fmt::format("korvo-tolka-rename-{}-start", id), kRenameLabel,
                      style::ButtonKind::Ghost)
                   .on_click(panel_click_in(f.self, [id, name = view.shown_name](
                                                        TolkaPanel& p, korvo_ui::Window& w) {
                     // The name as drawn seeds the rename field. The window is passed along
                     // because starting a rename also moves the keyboard focus there, hence
                     // panel_click_in instead of panel_click.
                     p.start_rename(w, id, name);
                   })))
        .child(button(f, fmt::format("korvo-tolka-remove-contact-{}", id),
                      armed ? kConfirmRemove : kRemove,
                      armed ? style::ButtonKind::Danger : style::ButtonKind::Ghost)
                   .on_click(panel_click(f.self, [id, agent = view.agent](TolkaPanel& p) {
                     // The first press arms and the second removes; which one this is gets decided
                     // in the panel, not here. The agent flag goes along because the two kinds
                     // leave differently: an agent is dropped from the snapshot at once, a
                     // person's row stays until the next poll.
                     p.press_remove(id, agent);
                   })));
  }
  // An outer column keeps the detail lines below the row instead of beside its buttons. Its id
  // carries the peer id, which keeps the rows apart.
  Element whole = div().id(fmt::format("korvo-tolka-contact-{}", id)).flex().flex_col().gap(px(2));
  whole.child(std::move(line));
  for (const auto& [text, colour] : view.detail_lines) {
    whole.child(korvo_ui::text(text)
                    .text_size(px(sized(f.size, -1)))
                    .text_color(to_hsla(colour)));
  }
  return whole;
}

// Runs only while the snapshot is online, as render decides. Requests come first, then agents,
// then people, and the add form closes the section even when all three lists are empty.
korvo_ui::Element TolkaPanel::render_contacts(const Frame& f) {
  Element section = div()
                        .id("korvo-tolka-contacts")
                        .flex()
                        .flex_col()
                        .gap(px(8))
                        .child(style::muted_label(f.theme, std::string(kContacts),
                                                  sized(f.size, -2)));
  for (const auto& request : f.snapshot.request_rows) section.child(request_row(f, request));
  // All three lists must be empty for the hint; a single waiting request is enough to hide it.
  if (f.snapshot.contacts.empty() && f.snapshot.request_rows.empty() &&
      f.snapshot.agents.empty()) {
    section.child(hint(f, "korvo-tolka-no-contacts", kNoContacts));
  }
  for (const auto& agent : f.snapshot.agents) {
    section.child(row(f, agent_row_view(agent, f.theme)));
    // Most agents give no command here: it takes a refusal note naming it, an agent that is not
    // online and a known device id. With the id "mine" the result is "npm run connect --
    // --device-id mine". The button follows the row as a sibling, so row itself stays the same for
    // agents and people.
    if (auto command = allow_command(agent, f.snapshot.device_id)) {
      section.child(div().flex().child(
          button(f, fmt::format("korvo-tolka-copy-allow-{}", agent.id), kCopyCommand,
                 style::ButtonKind::Ghost)
              .on_click(panel_click(f.self, [command = *command](TolkaPanel& p) {
                // This command is a copy taken out of the optional, which ends with the if block,
                // long before a click can come.
                p.copy_allow_command(command);
              }))));
    }
  }
  for (const auto& person : f.snapshot.contacts) {
    section.child(row(f, person_row_view(person, f.theme)));
  }
  section.child(add_contact_form(f));
  return section;
}

}  // namespace korvo::gui::tolka_panel
