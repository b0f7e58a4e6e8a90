// korvo_client/tolka/peer/sending_test_support.h — a device for the sending tests: a local peer
// on QUIC over 127.0.0.1 with stores of its own, which logs the method and params of every request
// it answered.
//   Device a("A"), b("B");
//   a.befriend(b);
//   EXPECT_EQ(b.answered->take(), (std::vector<std::string>{R"(chat.send {...})"}));
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "korvo_client/json_fwd.h"
#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/peer/peer_test_support.h"

namespace korvo_client::tolka::peer::testing {

// The method and params of every request a device answered, in order.
class AnsweredLog {
 public:
  void push(const std::string& method, const Json& params);
  std::vector<std::string> take();

 private:
  std::mutex mu_;
  std::vector<std::string> entries_;
};

// One device: its stores in its own chat folder and, while it runs, its peer.
struct Device {
  korvo_testing::TempDir tmp;
  std::filesystem::path dir;
  korvo_db::Db db;
  std::shared_ptr<contacts::Directory> directory;
  std::shared_ptr<chat::Chats> chats;
  std::shared_ptr<channels::Channels> channels;
  std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
  std::shared_ptr<AnsweredLog> answered = std::make_shared<AnsweredLog>();
  std::string name;
  std::shared_ptr<Local> peer;

  explicit Device(std::string nickname);
  ~Device();

  const std::string& id() const;
  contacts::Contact as_contact() const;
  // Each adds the other, `this` by ticket.
  void befriend(Device& other);
  std::string query(const std::string& sql);
};

}  // namespace korvo_client::tolka::peer::testing
