/*
 * Builds the side pane of a direct thread from one contact row and the snapshot it belongs to.
 * render_contact_pane stacks the name row, presence, device id, shared channels and the removal
 * button, then puts them in the common pane frame. It changes no state itself: whether the name is
 * being edited and whether removal is armed arrive in ContactPaneInputs, and clicks go out through
 * ContactPaneActions.
 */
#include "korvo/gui/tolka_chat/chat_contact_pane.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/tolka_chat/chat_captions.h"
#include "korvo/gui/tolka_social/chat_text.h"
#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kMinContactText = 8;
constexpr float kContactButtonHeight = 24;
constexpr float kContactButtonPadding = 8;

// Wraps an action without arguments as a click handler; an unset action gives a click that does
// nothing.
PaneClick clicked(std::function<void()> f) {
  return [f = std::move(f)](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
    if (f) f();
  };
}

// A presence value outside the three known ones yields no text, and the pane then leaves the line
// out.
std::optional<std::string> presence_line(std::uint8_t presence) {
  switch (static_cast<tolka_social::Presence>(presence)) {
    case tolka_social::Presence::Allowed:
      return "online";
    case tolka_social::Presence::NotAllowed:
      return "has not added you yet";
    case tolka_social::Presence::Unreachable:
      return "offline";
  }
  return std::nullopt;
}

// Takes the inputs by mutable reference because the rename field is moved out of them. In rename
// mode the field and "Save" replace the name and the pencil.
Element name_row(ContactPaneInputs& in, const PaneLook& look, const ContactPaneActions& actions,
                 float button_size) {
  Element row = div().flex().flex_row().items_center().gap(px(6)).min_w_0();
  const std::string& name = in.contact->contact.name;
  if (in.rename_field) {
    row.child(std::move(*in.rename_field).flex_1().min_w_0());
    row.child(style::text_button("korvo-tolka-contact-rename-save", "Save",
                                 style::ButtonKind::Primary, look.theme, true, button_size,
                                 kContactButtonHeight, kContactButtonPadding)
                  .flex_shrink_0()
                  .on_click(clicked(actions.save_rename)));
    return row;
  }
  std::function<void()> rename;
  // The name is copied into the closure, so the rename starts from the name shown in this render.
  // The test keeps an unset action unset, which clicked() then ignores.
  if (actions.start_rename) rename = [f = actions.start_rename, name] { f(name); };
  row.child(div()
                .id("korvo-tolka-contact-name")
                .flex_1()
                .min_w_0()
                .truncate()
                .font_bold()
                .child(korvo_ui::text(name)));
  row.child(style::status_chip("korvo-tolka-contact-rename", style::icon_bytes("pencil"), false,
                               look.theme)
                .tooltip(style::text_tooltip(look.theme, "Rename", button_size))
                .on_click(clicked(std::move(rename))));
  return row;
}

}  // namespace

std::string remove_label(bool armed) {
  return armed ? "Confirm: remove contact" : "Remove contact";
}

// in.contact and in.snapshot are read without a test, so the caller must set both. The inputs come
// by value, since an element can be placed only once and name_row consumes the rename field.
Element render_contact_pane(ContactPaneInputs in, const PaneLook& look,
                            const ContactPaneActions& actions) {
  const float text_size = std::max(look.font_size - 1, kMinContactText);
  const float small = std::max(look.font_size - 2, kMinContactText);
  const auto& contact = in.contact->contact;
  Element scroll = div().id("korvo-tolka-contact-scroll").text_size(px(text_size));
  scroll.child(name_row(in, look, actions, small));
  // The colour is picked by comparing with the text "online", so rewording that case in
  // presence_line has to be matched here.
  if (const auto presence = presence_line(in.contact->presence))
    scroll.child(div()
                     .id("korvo-tolka-contact-presence")
                     .text_color(to_hsla(*presence == "online" ? look.theme.ok : look.theme.muted))
                     .child(korvo_ui::text(*presence)));
  scroll.child(device_fact(look, look.theme.muted, contact.id).id("korvo-tolka-contact-device"));
  const auto shared = channels_with_member(in.snapshot->channel_rows, contact.id);
  scroll.child(page_caption(small, look.theme.muted, fmt::format("Channels · {}", shared.size()))
                   .id("korvo-tolka-contact-channels"));
  if (shared.empty())
    scroll.child(div()
                     .id("korvo-tolka-contact-no-channel")
                     .text_color(to_hsla(look.theme.muted))
                     .child(korvo_ui::text("Not in a channel with you.")));
  for (const auto& row : shared) {
    std::function<void()> open;
    // The closure keeps its own copy of the channel id, because `shared` is local to this call and
    // the click comes later.
    if (actions.open_channel) open = [f = actions.open_channel, id = row.channel.id] { f(id); };
    scroll.child(div()
                     .id(fmt::format("korvo-tolka-contact-channel-{}", row.channel.id))
                     .cursor_pointer()
                     .truncate()
                     .text_color(to_hsla(look.theme.fg))
                     .child(korvo_ui::text("#" + row.channel.name))
                     .on_click(clicked(std::move(open))));
  }
  // The label follows in.armed alone; the button runs the same action for both clicks, so the
  // handler has to tell arming from confirming.
  Element remove = style::text_button("korvo-tolka-contact-remove", remove_label(in.armed),
                                      style::ButtonKind::Danger, look.theme, true, small,
                                      kContactButtonHeight, kContactButtonPadding);
  // This action already has the click signature and receives the event itself, so it is attached
  // without clicked(), and only when set.
  if (actions.remove) remove.on_click(actions.remove);
  scroll.child(div().flex().flex_row().pt(px(8)).child(std::move(remove)));
  return pane_frame(pane_header(look, "CONTACT", "korvo-tolka-contact-close", actions.close),
                    std::move(scroll));
}

}  // namespace korvo::gui::tolka_chat
