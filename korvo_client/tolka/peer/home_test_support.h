// korvo_client/tolka/peer/home_test_support.h — a device's home for the tests of a whole local
// peer: its stores, and the options of a local peer on them.
//   Home a;
//   auto peer = a.build("A");
#pragma once

#include <memory>
#include <string>

#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/peer/peer_test_support.h"

namespace korvo_client::tolka::peer::testing {

// One device's configuration directory: its stores, and the options of a local peer on them,
// bound to 127.0.0.1 without relays.
struct Home {
  Home();
  ~Home();

  korvo_testing::TempDir tmp;
  korvo_db::Db db;
  std::shared_ptr<contacts::Directory> directory;
  std::shared_ptr<chat::Chats> chats;
  std::shared_ptr<channels::Channels> channels;
  std::shared_ptr<EventLog> events;

  Options options(std::string nickname) const;

  std::shared_ptr<Local> build(std::string nickname) const;
};

}  // namespace korvo_client::tolka::peer::testing
