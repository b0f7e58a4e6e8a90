#include "korvo_client/relay.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <fmt/format.h>

#include "korvo_client/io_error.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::relay {

std::expected<std::vector<std::string>, std::string> Urls::read(const strict_json::Value& value) {
  if (const auto* one = value.as_string()) return std::vector<std::string>{*one};
  if (const auto* array = value.as_array()) {
    std::vector<std::string> urls;
    urls.reserve(array->size());
    for (const auto& element : *array) {
      const auto* text = element.as_string();
      if (text == nullptr) return std::unexpected(std::string(kUrlsMismatch));
      urls.push_back(*text);
    }
    return urls;
  }
  return std::unexpected(std::string(kUrlsMismatch));
}

std::expected<RelaySettings, std::string> read_settings(const strict_json::Value& value) {
  const auto* object = value.as_object();
  if (object == nullptr) {
    return std::unexpected(fmt::format("invalid type: {}, expected struct RelaySettings",
                                       strict_json::describe_kind(value)));
  }
  RelaySettings relay;
  bool seen_secret = false;
  bool seen_url = false;
  for (const auto& member : *object) {
    if (member.key == "secret") {
      if (std::exchange(seen_secret, true)) return std::unexpected("duplicate field `secret`");
      if (member.value.is_null()) continue;
      const auto* text = member.value.as_string();
      if (text == nullptr) {
        return std::unexpected(fmt::format("invalid type: {}, expected a string",
                                           strict_json::describe_kind(member.value)));
      }
      relay.secret = *text;
    } else if (member.key == "url") {
      if (std::exchange(seen_url, true)) return std::unexpected("duplicate field `url`");
      auto urls = Urls::read(member.value);
      if (!urls) return std::unexpected(std::move(urls.error()));
      relay.url = std::move(*urls);
    }
  }
  return relay;
}

Json to_json(const RelaySettings& relay) {
  Json out = Json::object();
  if (relay.secret) out["secret"] = *relay.secret;
  if (!relay.url.empty()) out["url"] = relay.url;
  return out;
}

std::expected<RelaySettings, strict_json::ParseError> settings_from_text(std::string_view text) {
  auto value = strict_json::parse(text);
  if (!value) return std::unexpected(std::move(value.error()));
  const auto* object = value->as_object();
  if (!object) {
    return std::unexpected(strict_json::error_at(
        text, value->end,
        fmt::format("invalid type: {}, expected a map", strict_json::describe_kind(*value))));
  }
  RelaySettings relay;
  bool seen = false;
  for (const auto& member : *object) {
    if (member.key != "relay") continue;
    if (std::exchange(seen, true)) {
      return std::unexpected(
          strict_json::error_at(text, member.key_end, "duplicate field `relay`"));
    }
    if (member.value.is_null()) continue;
    auto read = read_settings(member.value);
    if (!read) return std::unexpected(strict_json::error_at(text, member.value.end, read.error()));
    relay = std::move(*read);
  }
  std::erase_if(relay.url, [](std::string& url) {
    url = std::string(unicode::trim_white_space(url));
    return url.empty();
  });
  if (relay.secret) {
    relay.secret = std::string(unicode::trim_white_space(*relay.secret));
    if (relay.secret->empty()) relay.secret.reset();
  }
  return relay;
}

std::expected<RelaySettings, std::string> load_settings(const std::filesystem::path& dir) {
  const auto path = dir / "settings.json";
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return RelaySettings{};
    return std::unexpected(
        fmt::format("could not read {}: {}", path.string(), IoError::last_os_error().message()));
  }
  std::string text;
  char buf[8192];
  while (true) {
    const auto n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      return std::unexpected(
          fmt::format("could not read {}: {}", path.string(), IoError::last_os_error().message()));
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  auto relay = settings_from_text(text);
  if (!relay) {
    return std::unexpected(
        fmt::format("could not parse {}: {}", path.string(), relay.error().to_string()));
  }
  return std::move(*relay);
}

std::expected<std::vector<std::string>, std::string> parse_urls(std::string_view text) {
  std::vector<std::string> urls;
  const auto take = [&](std::string_view piece) -> std::expected<void, std::string> {
    if (piece.empty()) return {};
    if (!piece.starts_with("https://") && !piece.starts_with("http://")) {
      return std::unexpected(fmt::format("`{}` is not an http(s) URL", piece));
    }
    urls.emplace_back(piece);
    return {};
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = unicode::decode_at(text, i);
    if (c.code_point == U',' || unicode::is_white_space(c.code_point)) {
      if (auto ok = take(text.substr(start, i - start)); !ok) return std::unexpected(ok.error());
      start = i + c.length;
    }
    i += c.length;
  }
  if (auto ok = take(text.substr(start)); !ok) return std::unexpected(ok.error());
  return urls;
}

}  // namespace korvo_client::relay
