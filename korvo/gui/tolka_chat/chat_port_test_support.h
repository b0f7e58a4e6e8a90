// korvo/gui/tolka_chat/chat_port_test_support.h — a main window whose Chat port is the person
// side on test stores (a fresh folder, a hand-moved clock, recording links), so a test sees what
// the chat page asked of the chat in its snapshot; snapshots may also be published by hand.
//   ChatPageWindow w;
//   w.publish([](tolka_social::SocialSnapshot& s) { s.lines = {...}; });
//   w.tick();  // the pump takes the snapshot, the page's step runs
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "korvo/gui/session_view/contact_ops.h"
#include "korvo/gui/session_view/person_test_support.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/recording_notices_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"

namespace korvo::gui::tolka_chat::testing {

class PersonChatPort final : public Chat {
 public:
  void start_worker(const settings::Settings&) override {}
  std::shared_ptr<const ChatSocial> snapshot() override { return f.snap(); }
  void remove_contact(const std::string& id) override {
    session_view::remove_contact(*f.chat, id);
  }
  std::shared_ptr<session_view::PersonChat> person() override { return f.chat; }

  session_view::testing::PersonFixture f;
};

struct ChatPageWindow {
  ChatPageWindow();
  void publish(const std::function<void(tolka_social::SocialSnapshot&)>& change);
  // One pump tick and a frame.
  void tick();
  ChatState& page();
  std::shared_ptr<const ChatSocial> snap() const { return port->f.snap(); }
  void key(const std::string& name);

  std::shared_ptr<PersonChatPort> port = std::make_shared<PersonChatPort>();
  std::shared_ptr<gui::testing::RecordingNotices> notices =
      std::make_shared<gui::testing::RecordingNotices>();
  gui::testing::ShellFixture shell;
  gui::testing::RootWindow w;
};

}  // namespace korvo::gui::tolka_chat::testing
