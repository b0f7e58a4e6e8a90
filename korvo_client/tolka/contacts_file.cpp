// korvo_client/tolka/contacts_file.cpp — the key tables of the contacts document (the channels
// document's are in channels_file.cpp).
#include "korvo_client/tolka/contacts_file.h"

namespace korvo_client::tolka::contacts {

const Table<Contact>& Contact::table() {
  static const auto t = Table<Contact>()
                            .required("id", &Contact::id)
                            .required("name", &Contact::name)
                            .optional("ticket", &Contact::ticket, Write::WhenPresent)
                            .defaulted("added", &Contact::added)
                            .defaulted("daemon", &Contact::daemon, Write::UnlessDefault);
  return t;
}

const Table<Request>& Request::table() {
  static const auto t = Table<Request>()
                            .required("id", &Request::id)
                            .required("at", &Request::at)
                            .optional("label", &Request::label, Write::WhenPresent)
                            .optional("ticket", &Request::ticket, Write::WhenPresent)
                            .defaulted("daemon", &Request::daemon, Write::UnlessDefault);
  return t;
}

const Table<File>& File::table() {
  static const auto t =
      Table<File>().defaulted("contacts", &File::contacts).defaulted("requests", &File::requests);
  return t;
}

Read<File> read_file(std::string_view text) { return read_text<File>(text, Source::Stored); }
std::string write_file(const File& file) { return write_text(file); }

}  // namespace korvo_client::tolka::contacts

namespace korvo_client::tolka {

template class Table<contacts::Contact>;
template class Table<contacts::Request>;
template class Table<contacts::File>;

}  // namespace korvo_client::tolka
