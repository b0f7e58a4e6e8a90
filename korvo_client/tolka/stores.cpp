// korvo_client/tolka/stores.cpp — the process's chat stores.
#include "korvo_client/tolka/stores.h"

#include <mutex>

#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/offline.h"
#include "korvo_db/db.h"

namespace korvo_client::tolka {

Stores open_stores(const std::filesystem::path& config_dir) {
  korvo_db::Db db = korvo_db::Db::at(config_dir);
  const std::filesystem::path tolka_dir = config_dir / "tolka";
  Stores stores;
  stores.contacts = contacts::Directory::open(db, tolka_dir);
  stores.chats = chat::Chats::open(db, tolka_dir);
  stores.channels = channels::Channels::open(db, tolka_dir);
  stores.offline = offline::Offline::open(db, tolka_dir);
  return stores;
}

const Stores& tolka_stores(const std::filesystem::path& config_dir) {
  static std::once_flag opened;
  // Never destroyed: threads of the chat may still use the stores while the process exits.
  static Stores* stores = nullptr;
  std::call_once(opened, [&] { stores = new Stores(open_stores(config_dir)); });
  return *stores;
}

}  // namespace korvo_client::tolka
