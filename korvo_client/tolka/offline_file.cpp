// korvo_client/tolka/offline_file.cpp — the key tables of the offline document and of the relay
// settings.
#include "korvo_client/tolka/offline_file.h"

namespace korvo_client::tolka::offline {

const Table<Queued>& Queued::table() {
  static const auto t = Table<Queued>()
                            .required("conversation", &Queued::conversation)
                            .required("request", &Queued::request)
                            .required("text", &Queued::text)
                            .optional("reply", &Queued::reply, Write::WhenPresent)
                            .required("at", &Queued::at);
  return t;
}

const Table<RememberedAgent>& RememberedAgent::table() {
  static const auto t = Table<RememberedAgent>()
                            .required("id", &RememberedAgent::id)
                            .required("name", &RememberedAgent::name);
  return t;
}

const Table<Remembered>& Remembered::table() {
  static const auto t = Table<Remembered>()
                            .defaulted("label", &Remembered::label)
                            .optional("agent", &Remembered::agent, Write::Always)
                            .defaulted("conversations", &Remembered::conversations)
                            .defaulted("outbox", &Remembered::outbox);
  return t;
}

const Table<File>& File::table() {
  static const auto t = Table<File>().defaulted("daemons", &File::daemons);
  return t;
}

Read<File> read_file(std::string_view text) { return read_text<File>(text, Source::Stored); }
std::string write_file(const File& file) { return write_text(file); }

}  // namespace korvo_client::tolka::offline

namespace korvo_client::tolka {

namespace {

// settings.json as far as the relay settings go.
struct SettingsRelay {
  RelaySettings relay;
  static const Table<SettingsRelay>& table() {
    static const auto t = Table<SettingsRelay>().defaulted("relay", &SettingsRelay::relay);
    return t;
  }
};

}  // namespace

Read<std::vector<std::string>> UrlsCodec::read(const Value& v, Source s) {
  if (const auto* one = v.as_string()) return std::vector<std::string>{*one};
  if (v.as_array()) {
    auto list = Codec<std::vector<std::string>>::read(v, s);
    if (list) return list;
  }
  return std::unexpected(ReadError{
      "invalid value: " + strict_json::describe(v) + ", expected a text or a list of texts", {}});
}

void UrlsCodec::write(std::string& out, const std::vector<std::string>& urls) {
  Codec<std::vector<std::string>>::write(out, urls);
}

const Table<RelaySettings>& RelaySettings::table() {
  static const auto t =
      Table<RelaySettings>()
          .optional("secret", &RelaySettings::secret, Write::WhenPresent)
          .defaulted("url", &RelaySettings::url, Write::UnlessDefault, UrlsCodec{});
  return t;
}

Read<RelaySettings> read_relay_settings(std::string_view settings_text) {
  auto value = parse_text(settings_text);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!value->as_object()) return std::unexpected(invalid_type(*value, "a map"));
  auto settings = Codec<SettingsRelay>::read(*value, Source::Stored);
  if (!settings) return std::unexpected(std::move(settings.error()));
  return std::move(settings->relay);
}

}  // namespace korvo_client::tolka

namespace korvo_client::tolka {

template class Table<offline::Queued>;
template class Table<offline::RememberedAgent>;
template class Table<offline::Remembered>;
template class Table<offline::File>;
template class Table<RelaySettings>;

}  // namespace korvo_client::tolka
