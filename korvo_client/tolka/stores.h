// korvo_client/tolka/stores.h — the chat's four stores, opened once per process on one client
// database: the contacts directory, the chat store, the channels and the offline state, in that
// order, all with the legacy folder "tolka" of the configuration directory.
//   const auto& stores = tolka::tolka_stores(discovery::korvo_config_dir());
//   stores.chats->mark_read(thread);
#pragma once

#include <filesystem>
#include <memory>

namespace korvo_client::tolka {

namespace contacts {
class Directory;
}  // namespace contacts
namespace chat {
class Chats;
}  // namespace chat
namespace channels {
class Channels;
}  // namespace channels
namespace offline {
class Offline;
}  // namespace offline

struct Stores {
  std::shared_ptr<contacts::Directory> contacts;
  std::shared_ptr<chat::Chats> chats;
  std::shared_ptr<channels::Channels> channels;
  std::shared_ptr<offline::Offline> offline;
};

// Opens the four stores on `Db::at(config_dir)` and the folder `config_dir / "tolka"`, in the
// order above (each imports its legacy file there once). Never fails: each store stands on its
// own when its rows cannot be read.
Stores open_stores(const std::filesystem::path& config_dir);

// The process's stores: the first call opens them with open_stores; every later call, from any
// thread and whatever directory it names, hands out the same ones. They live until the process
// ends.
const Stores& tolka_stores(const std::filesystem::path& config_dir);

}  // namespace korvo_client::tolka
