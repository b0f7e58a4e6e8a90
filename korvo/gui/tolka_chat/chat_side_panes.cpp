/*
 * Builds the side pane that belongs to the open thread and wires its clicks back to the window.
 * Each render function looks up its agent or contact in the window's snapshot and gives nullopt
 * when there is no snapshot, no matching row or no data for that pane. What is armed, expanded or
 * being renamed comes from the window's ChatState. The click handlers fetch that record again when
 * they run instead of keeping a reference from the render, and those that write it directly notify
 * afterwards.
 */
#include "korvo/gui/tolka_chat/chat_side_panes.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/tolka_chat/chat_agent_panes.h"
#include "korvo/gui/tolka_chat/chat_contact_pane.h"
#include "korvo/gui/tolka_chat/chat_keys.h"
#include "korvo/gui/tolka_chat/chat_page.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_chat/chat_window.h"
#include "korvo/gui/tolka_social/chat_text.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"

namespace korvo::gui::tolka_chat {
namespace {

constexpr float kMinSideText = 8;

PaneLook look_of(const KorvoView& v) {
  return {v.theme, std::max(v.settings.ui_font_size, kMinSideText)};
}

// The result points into the snapshot's own contact list, so it is good only as long as that
// snapshot is held. Null when the open thread is not a person's, or when that person is not among
// the contacts.
const chat_rows::ContactRow* shown_contact(const ChatSocial& s) {
  const auto* person = std::get_if<chat_rows::PersonThread>(&s.open);
  if (person == nullptr) return nullptr;
  const auto it = std::ranges::find_if(
      s.contacts, [&](const chat_rows::ContactRow& row) { return row.contact.id == person->id; });
  return it == s.contacts.end() ? nullptr : &*it;
}

ContactPaneActions contact_actions(const KorvoView& v, const std::string& contact) {
  ContactPaneActions a;
  a.close = view_click(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
    ChatState& page = view.pages.get<ChatState>();
    // Closing also disarms the removal and ends the rename, so a reopened pane starts plain and
    // its first remove click only arms again.
    page.info_pane_open = false;
    page.pending_removal.reset();
    page.rename_mode = false;
    cx.notify();
  });
  a.start_rename =
      view_listener(v.self, [](KorvoView& view, korvo_ui::Context& cx, const std::string& name) {
        ChatState& page = view.pages.get<ChatState>();
        page.rename_mode = true;
        page.rename_input.update([&](text_input::TextInput& input, korvo_ui::Context& icx) {
          input.set_text(name, icx);
        });
        page.rename_input->focus.focus(view.window);
        cx.notify();
      });
  // The id is captured by value, since the click comes after this render has returned.
  a.save_rename = view_click(v.self, [contact](KorvoView& view, korvo_ui::Context& cx) {
    ChatState& page = view.pages.get<ChatState>();
    // A click that arrives after rename mode has ended must not store whatever the input still
    // holds.
    if (!page.rename_mode) return;
    save_rename(view, page, contact);
    cx.notify();
  });
  a.open_channel =
      view_listener(v.self, [](KorvoView& view, korvo_ui::Context& cx, const std::string& id) {
        select_thread(view, chat_rows::ChannelThread{id}, cx);
      });
  a.remove = calls::chat_contact_remove(v, contact);
  return a;
}

}  // namespace

std::optional<korvo_ui::Element> render_about_side(KorvoView& v) {
  const auto* agent = v.chat_social ? tolka_social::open_agent_row(*v.chat_social) : nullptr;
  if (agent == nullptr || !agent->about) return std::nullopt;
  AboutActions actions;
  actions.close = view_click(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
    ChatState& page = view.pages.get<ChatState>();
    page.info_pane_open = false;
    page.pending_agent.reset();
    cx.notify();
  });
  actions.toggle_instructions =
      view_listener(v.self, [](KorvoView& view, korvo_ui::Context& cx, const std::string& id) {
        auto& expanded = view.pages.get<ChatState>().expanded_instructions;
        // `erase` returns how many ids it removed: 0 means the id was not expanded, so it is
        // inserted; 1 means it was, and it is now collapsed.
        if (!expanded.erase(id)) expanded.insert(id);
        cx.notify();
      });
  return render_about_pane(*agent, v.pages.get<ChatState>().expanded_instructions, look_of(v),
                           actions);
}

std::optional<korvo_ui::Element> render_work_side(KorvoView& v) {
  const auto* agent = v.chat_social ? tolka_social::open_agent_row(*v.chat_social) : nullptr;
  if (agent == nullptr || !agent->work) return std::nullopt;
  return render_work_pane(*agent, now_millis(), look_of(v),
                          view_click(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
                            view.pages.get<ChatState>().work_pane_open = false;
                            cx.notify();
                          }));
}

std::optional<korvo_ui::Element> render_contact_side(KorvoView& v, korvo_ui::Window& window) {
  const chat_rows::ContactRow* contact = v.chat_social ? shown_contact(*v.chat_social) : nullptr;
  if (contact == nullptr) return std::nullopt;
  ChatState& page = v.pages.get<ChatState>();
  ContactPaneInputs in;
  in.snapshot = v.chat_social.get();
  in.contact = contact;
  // An empty optional equals no id, so the pane shows as armed only when this very contact was
  // armed, not when another one was.
  in.armed = page.pending_removal == contact->contact.id;
  if (page.rename_mode) {
    follow_look(v, *page.rename_input);
    in.rename_field = text_input::render_text_input(page.rename_input, window)
                          .id("korvo-tolka-contact-rename-input");
  }
  // `contact` points into the snapshot and not into `in`, so it stays usable here although `in` is
  // moved in the same call.
  return render_contact_pane(std::move(in), look_of(v), contact_actions(v, contact->contact.id));
}

}  // namespace korvo::gui::tolka_chat
