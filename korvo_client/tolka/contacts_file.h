// korvo_client/tolka/contacts_file.h — the two stored chat documents of this installation: the
// contacts document (paired devices and waiting pairing requests) and the channels document
// (group chats and their bookkeeping). Both are read straight from stored text or the bytes of a
// legacy file, so a key given twice refuses the document.
//   auto doc = contacts::read_file(body);           // expected<contacts::File, ReadError>
//   std::string body = contacts::write_file(*doc);  // {"contacts":[…],"requests":[…]}
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tolka/record_io.h"

namespace korvo_client::tolka::contacts {

// A paired device.
struct Contact {
  std::string id;  // its device ID
  std::string name;
  std::optional<std::string> ticket;
  std::uint64_t added = 0;  // whole seconds since 1970
  bool daemon = false;      // a tolka agent rather than a person

  static const Table<Contact>& table();
  friend bool operator==(const Contact&, const Contact&) = default;
};

// A pairing request waiting for the user.
struct Request {
  std::string id;
  std::uint64_t at = 0;  // whole seconds since 1970
  std::optional<std::string> label;
  std::optional<std::string> ticket;
  bool daemon = false;

  static const Table<Request>& table();
  friend bool operator==(const Request&, const Request&) = default;
};

// The contacts document, the body of the row "contacts".
struct File {
  std::vector<Contact> contacts;
  std::vector<Request> requests;  // newest first

  static const Table<File>& table();
  friend bool operator==(const File&, const File&) = default;
};

Read<File> read_file(std::string_view text);
std::string write_file(const File& file);

}  // namespace korvo_client::tolka::contacts

namespace korvo_client::tolka::channels {

// A group chat.
struct Channel {
  std::string id;
  std::string name;
  std::string owner;  // the device ID of its creator
  std::vector<std::string> members;
  std::uint64_t created = 0;  // whole seconds since 1970

  static const Table<Channel>& table();
  friend bool operator==(const Channel&, const Channel&) = default;
};

// The channels document, the body of the row "channels". In "removed" and "agents" the member
// names are channel ids; their order carries no meaning.
struct File {
  std::vector<Channel> channels;
  std::vector<std::string> left;
  std::map<std::string, std::vector<std::string>> removed;
  std::map<std::string, std::vector<std::string>> agents;

  static const Table<File>& table();
  friend bool operator==(const File&, const File&) = default;
};

Read<File> read_file(std::string_view text);
std::string write_file(const File& file);

}  // namespace korvo_client::tolka::channels

// Each record's reader and writer are compiled once, in contacts_file.cpp or (the channels
// document) channels_file.cpp.
namespace korvo_client::tolka {

extern template class Table<contacts::Contact>;
extern template class Table<contacts::Request>;
extern template class Table<contacts::File>;
extern template class Table<channels::Channel>;
extern template class Table<channels::File>;

}  // namespace korvo_client::tolka
