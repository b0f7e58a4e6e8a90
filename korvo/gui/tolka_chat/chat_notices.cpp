/*
 * Turns chat events into toasts, desktop notifications and an unread badge. show_chat_events
 * converts what the local peer heard with chat_event_of and posts it to the chat's event queue,
 * then drains that queue, so heard events and directly posted ones take the same path. announce
 * decides for each message whether the user already sees it. The window's badge_pending flag links
 * the two ends of the badge: posting a notification sets it, and a later step clears it with the
 * badge once the window is focused and nothing is unread.
 */
#include "korvo/gui/tolka_chat/chat_notices.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/tolka_chat/chat_window_state.h"
#include "korvo/gui/tolka_social/peer_events.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::tolka_chat {
namespace {

constexpr std::size_t kPreviewCharacters = 160;
constexpr std::size_t kDeviceIdCharacters = 8;
// The badge field has 32 bits; the limit is kept in 64 so that sums can be compared with it before
// narrowing.
constexpr std::uint64_t kBadgeMax = std::numeric_limits<std::uint32_t>::max();

// Whether `key` (a person's device ID, or "#" and a channel's ID) is the chat's open thread.
bool in_open_thread(const KorvoView& v, const std::string& key) {
  // Without chat state no thread counts as open, so the message is announced.
  if (!v.chat_social) return false;
  return tolka_social::thread_key(v.chat_social->open) == key;
}

bool announce(KorvoView& v, korvo_ui::Context& cx, const ChatMessage& message) {
  if (v.window_active && in_open_thread(v, message.conversation_key)) return false;
  // Cut by characters, not bytes, so a multi-byte character at the end stays whole.
  std::string preview = first_characters(message.text, kPreviewCharacters);
  std::string title =
      message.channel ? fmt::format("#{}: {}", *message.channel, message.sender) : message.sender;
  // Passed without a move, since the notification below still needs both strings.
  v.toasts.push(ToastLevel::Info, title, preview, cx.app().now());
  if (!v.window_active) {
    v.pages.get<ChatWindow>().badge_pending = true;
    // Adds this message to the stored unread total: 5 unread give a badge of 6. The sum is made in
    // 64 bits, so a total already at the limit stays there instead of wrapping to 0.
    const std::uint64_t badge = std::min<std::uint64_t>(
        std::uint64_t{chat_unread_total(v.chat_social.get())} + 1, kBadgeMax);
    v.shell.ports().notifications->post(NotificationRequest{
        .identifier = fmt::format("tolka-{}", message.conversation_key),
        .title = std::move(title),
        .body = std::move(preview),
        .target_scope = "tolka",
        .target_id = message.conversation_key,
        .badge = static_cast<std::uint32_t>(badge),
    });
  }
  return true;
}

}  // namespace

std::optional<ChatEvent> chat_event_of(const korvo_client::tolka::peer::Event& event) {
  namespace peer = korvo_client::tolka::peer;
  if (const auto* line = std::get_if<peer::Line>(&event)) {
    // A contact saved without a name speaks with an empty one: its ID still tells who it is.
    std::string sender =
        line->who.empty() ? first_characters(line->from, kDeviceIdCharacters) : line->who;
    return ChatMessage{line->thread, line->channel, std::move(sender), line->text};
  }
  if (const auto* knock = std::get_if<peer::Knock>(&event)) return ChatContactRequest{knock->id};
  return std::nullopt;
}

std::uint32_t chat_unread_total(const ChatSocial* social) {
  if (social == nullptr) return 0;
  std::uint64_t total = 0;
  // Clamps both the counter and the sum. Without the inner clamp a counter of 2^64 − 1 plus 5
  // would wrap to 4.
  auto add = [&](std::uint64_t n) { total = std::min(kBadgeMax, total + std::min(n, kBadgeMax)); };
  for (const auto& person : social->people) add(person.unread);
  for (const auto& channel : social->channels) add(channel.unread);
  return static_cast<std::uint32_t>(total);
}

bool show_chat_events(KorvoView& v, korvo_ui::Context& cx) {
  for (const auto& heard : tolka_social::take_peer_events()) {
    if (auto event = chat_event_of(heard)) post_chat_event(std::move(*event));
  }
  bool changed = false;
  // Taken after the loop above, so that what the peer heard shows in this same step. Events of
  // other kinds are dropped without a change.
  for (const ChatEvent& event : take_chat_events()) {
    if (const auto* request = std::get_if<ChatContactRequest>(&event)) {
      v.toasts.push(ToastLevel::Info, std::string("Someone wants to talk"),
                    fmt::format("Device {}… asked to message you. Open tolka to add them.",
                                first_characters(request->device_id, kDeviceIdCharacters)),
                    cx.app().now());
      changed = true;
    } else if (const auto* message = std::get_if<ChatMessage>(&event)) {
      if (announce(v, cx, *message)) changed = true;
    }
  }
  // Checked on each step, even one without events, because focus and unread counts change on their
  // own. The pending flag keeps the badge from being set again on every step.
  if (v.pages.get<ChatWindow>().badge_pending && v.window_active && chat_unread_total(v.chat_social.get()) == 0) {
    v.pages.get<ChatWindow>().badge_pending = false;
    v.shell.ports().notifications->set_badge(0);
  }
  return changed;
}

}  // namespace korvo::gui::tolka_chat
