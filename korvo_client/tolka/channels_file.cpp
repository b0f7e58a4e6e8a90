// korvo_client/tolka/channels_file.cpp — the key tables of the channels document, compiled apart
// from the contacts document's so that neither file is slow to build.
#include "korvo_client/tolka/contacts_file.h"

namespace korvo_client::tolka::channels {

const Table<Channel>& Channel::table() {
  static const auto t = Table<Channel>()
                            .required("id", &Channel::id)
                            .required("name", &Channel::name)
                            .defaulted("owner", &Channel::owner)
                            .required("members", &Channel::members)
                            .defaulted("created", &Channel::created);
  return t;
}

const Table<File>& File::table() {
  static const auto t = Table<File>()
                            .defaulted("channels", &File::channels)
                            .defaulted("left", &File::left)
                            .defaulted("removed", &File::removed)
                            .defaulted("agents", &File::agents);
  return t;
}

Read<File> read_file(std::string_view text) { return read_text<File>(text, Source::Stored); }
std::string write_file(const File& file) { return write_text(file); }

}  // namespace korvo_client::tolka::channels

namespace korvo_client::tolka {

template class Table<channels::Channel>;
template class Table<channels::File>;

}  // namespace korvo_client::tolka
