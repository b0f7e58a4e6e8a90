#include "korvo/gui/tolka_chat/chat_window.h"

#include <string>
#include <utility>

#include "korvo/gui/tolka_chat/chat_page_state.h"
#include "korvo/gui/tolka_chat/chat_window_state.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::tolka_chat {
namespace {

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<ChatWindow>().open ? "korvo-page-tolka" : "";
}

korvo_ui::Element render(KorvoView&, korvo_ui::Window&, const PageLayout&) {
  return korvo_ui::div();
}

// The page's own inputs take its keys.
void ignore_key(KorvoView&, const korvo_ui::KeyDownEvent&, korvo_ui::Context&) {}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) {
  pages.make<ChatPageState>();
  pages.make<ChatWindow>();
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id, .render = &render, .frame = PageFrame::Plain, .keys = &ignore_key};
}

void reset_window(KorvoView& v) { v.pages.get<ChatWindow>().open = false; }

void open_chat_from_notification(KorvoView& v, korvo_ui::Context& cx, std::string_view name) {
  v.shell.ports().notifications->withdraw("tolka-" + std::string(name));
  ChatThread thread;
  if (name.starts_with('#')) {
    thread = ChatThread{ChatThread::Kind::Channel, std::string(name.substr(1)), {}};
  } else {
    thread = ChatThread{ChatThread::Kind::Contact, std::string(name), {}};
  }
  v.pages.get<ChatPageState>().thread = std::move(thread);
  v.pages.get<ChatWindow>().open = true;
  cx.notify();
}

void open_chat_thread(KorvoView& v, korvo_ui::Context& cx, const ChatThread& thread) {
  close_transient_ui(v);
  v.pages.get<ChatPageState>().thread = thread;
  v.pages.get<ChatWindow>().open = true;
  cx.notify();
}

bool chat_thread_shown(const KorvoView& v, const ChatThread& thread) {
  return v.pages.get<ChatWindow>().open && v.pages.get<ChatPageState>().thread == thread;
}

}  // namespace korvo::gui::tolka_chat
