// korvo_client/tolka/channels.cpp — the channels store: its rules (the channel name, the member
// list, the hex form of a channel ID) and its operations.
#include "korvo_client/tolka/channels.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <utility>

#include "korvo_client/private_files.h"
#include "korvo_client/tolka/node/identity.h"
#include "korvo_client/unicode.h"

namespace korvo_client::tolka::channels {
namespace {

constexpr std::string_view kDocument = "channels";
constexpr std::string_view kLegacyFile = "channels.json";
// A channel ID is this many random bytes, in hex.
constexpr std::size_t kChannelIdBytes = 8;

constexpr std::size_t kDeviceIdLength = 64;

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool is_device_id_form(std::string_view id) {
  return id.size() == kDeviceIdLength && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

std::uint64_t created_now() { return static_cast<std::uint64_t>(private_files::now()); }

bool contains_id(const std::vector<std::string>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void erase_ids(std::vector<std::string>& ids, std::span<const std::string> gone) {
  std::erase_if(ids, [&](const std::string& id) {
    return std::find(gone.begin(), gone.end(), id) != gone.end();
  });
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string clean_name(std::string_view name) {
  const std::string text = unicode::from_utf8_lossy(name);
  std::string_view rest = unicode::trim_white_space(text);
  while (!rest.empty() && rest.front() == '#') rest.remove_prefix(1);

  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < rest.size() && count < kChannelNameLimit;) {
    const auto ch = unicode::decode_at(rest, i);
    const std::string_view bytes = rest.substr(i, ch.length);
    i += ch.length;
    const char32_t c = ch.code_point;
    if (unicode::is_white_space(c)) {
      out += '-';
      ++count;
    } else if (is_control(c) || c == U':' || c == U'@') {
      continue;
    } else if (c >= U'A' && c <= U'Z') {
      out += static_cast<char>(c - U'A' + U'a');
      ++count;
    } else if (c < 0xC0) {
      out += bytes;
      ++count;
    } else {
      // The full mapping may give several characters; the limit counts what it gives.
      const std::string lower = unicode::to_lower(bytes);
      for (std::size_t j = 0; j < lower.size() && count < kChannelNameLimit; ++count) {
        const std::size_t length = unicode::decode_at(lower, j).length;
        out.append(lower, j, length);
        j += length;
      }
    }
  }
  return out.empty() ? std::string("channel") : out;
}

std::vector<std::string> member_list(std::span<const std::string> candidates,
                                     std::span<const std::string> excluded) {
  // IDs are compared in lower case: an upper-case copy of a kept or an excluded ID is the same
  // device, and letting it in would repeat a member or make this device its own member.
  std::vector<std::string> out;
  for (const auto& candidate : candidates) {
    if (out.size() == kMemberLimit) break;
    if (!is_device_id_form(candidate)) continue;
    std::string id = lower_ascii(candidate);
    const bool is_excluded = std::any_of(excluded.begin(), excluded.end(), [&](const auto& e) {
      return e.size() == kDeviceIdLength && lower_ascii(e) == id;
    });
    if (is_excluded || std::find(out.begin(), out.end(), id) != out.end()) continue;
    out.push_back(std::move(id));
  }
  return out;
}

void hex_string(std::span<const std::uint8_t> bytes, std::string& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out.reserve(out.size() + 2 * bytes.size());
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xf];
  }
}

std::shared_ptr<Channels> Channels::open(korvo_db::Db db, const std::filesystem::path& tolka_dir) {
  auto opened = store::open_doc<File>(db, kDocument, tolka_dir / kLegacyFile);
  return std::shared_ptr<Channels>(new Channels(tolka_dir, std::move(opened)));
}

Channels::Channels(std::filesystem::path tolka_dir, store::Opened<File> opened)
    : tolka_dir_(std::move(tolka_dir)),
      file_(std::move(opened.doc)),
      writer_(std::move(opened.writer)) {}

std::expected<void, IoError> Channels::save_locked() {
  changes_.fetch_add(1);
  if (auto written = writer_.write(file_); !written) {
    return std::unexpected(written.error().to_io_error());
  }
  return {};
}

Channel* Channels::find_locked(std::string_view channel) {
  auto it = std::find_if(file_.channels.begin(), file_.channels.end(),
                         [&](const Channel& c) { return c.id == channel; });
  return it == file_.channels.end() ? nullptr : &*it;
}

std::expected<Channel, IoError> Channels::create(std::string_view name,
                                                 std::span<const std::string> members) {
  auto self = node::device_id(tolka_dir_);
  if (!self) {
    return std::unexpected(IoError::custom(IoError::Kind::Other, self.error().message()));
  }
  if (sodium_init() < 0) {
    return std::unexpected(
        IoError::custom(IoError::Kind::Other, "the system has no secure random source"));
  }
  std::array<std::uint8_t, kChannelIdBytes> random{};
  randombytes_buf(random.data(), random.size());
  Channel channel;
  hex_string(random, channel.id);
  channel.name = clean_name(name);
  channel.owner = std::move(*self);
  channel.members = member_list(members, {});
  channel.created = created_now();

  std::scoped_lock lock(mu_);
  file_.channels.push_back(channel);
  if (auto saved = save_locked(); !saved) return std::unexpected(saved.error());
  return channel;
}

bool Channels::invite(std::string_view channel, std::string_view member) {
  std::scoped_lock lock(mu_);
  Channel* found = find_locked(channel);
  if (found) {
    if (auto removed = file_.removed.find(std::string(channel)); removed != file_.removed.end()) {
      std::erase(removed->second, member);
    }
    std::vector<std::string> candidates = found->members;
    candidates.emplace_back(member);
    found->members = member_list(candidates, {});
  }
  (void)save_locked();
  return found != nullptr;
}

bool Channels::remove_members(std::string_view channel, std::span<const std::string> ids) {
  std::scoped_lock lock(mu_);
  Channel* found = find_locked(channel);
  if (found) {
    erase_ids(found->members, ids);
    auto& removed = file_.removed[std::string(channel)];
    for (const auto& id : ids) {
      if (!contains_id(removed, id)) removed.push_back(lower_ascii(id));
    }
  }
  (void)save_locked();
  return found != nullptr;
}

Learned Channels::learn(std::string_view channel, std::string_view name,
                        std::span<const std::string> members, std::string_view self,
                        std::string_view sender, std::string_view owner) {
  // One hold from the left test to the save: a channel left in between must not come back.
  std::scoped_lock lock(mu_);
  if (contains_id(file_.left, channel)) return Learned::Left;
  const std::string self_id(self);
  Learned result = Learned::Known;
  if (Channel* known = find_locked(channel)) {
    if (!known->owner.empty() && known->owner == sender) {
      std::vector<std::string> candidates = known->members;
      candidates.insert(candidates.end(), members.begin(), members.end());
      std::vector<std::string> excluded{self_id};
      if (auto removed = file_.removed.find(std::string(channel)); removed != file_.removed.end()) {
        excluded.insert(excluded.end(), removed->second.begin(), removed->second.end());
      }
      known->members = member_list(candidates, excluded);
    }
  } else {
    const std::string announced(owner);
    auto owner_ok = member_list(std::span(&announced, 1), {});
    file_.channels.push_back(Channel{std::string(channel), clean_name(name),
                                     owner_ok.empty() ? std::string() : std::move(owner_ok[0]),
                                     member_list(members, std::span(&self_id, 1)), created_now()});
    result = Learned::New;
  }
  (void)save_locked();
  return result;
}

void Channels::rejoin(std::string_view channel) {
  std::scoped_lock lock(mu_);
  std::erase(file_.left, channel);
  (void)save_locked();
}

std::expected<void, IoError> Channels::remove(std::string_view channel) {
  std::scoped_lock lock(mu_);
  std::erase_if(file_.channels, [&](const Channel& c) { return c.id == channel; });
  file_.agents.erase(std::string(channel));
  if (!contains_id(file_.left, channel)) file_.left.emplace_back(channel);
  return save_locked();
}

void Channels::restore(std::string_view channel, std::span<const std::string> ids) {
  std::scoped_lock lock(mu_);
  if (auto removed = file_.removed.find(std::string(channel)); removed != file_.removed.end()) {
    erase_ids(removed->second, ids);
  }
  (void)save_locked();
}

bool Channels::set_agent(std::string_view channel, std::string_view agent, bool attach) {
  std::scoped_lock lock(mu_);
  if (!find_locked(channel)) return false;
  const std::string key(channel);
  auto& attached = file_.agents[key];
  std::erase(attached, agent);
  if (attach) {
    attached.emplace_back(agent);
  } else if (attached.empty()) {
    file_.agents.erase(key);
  }
  (void)save_locked();
  return true;
}

std::vector<std::string> Channels::agents(std::string_view channel) const {
  std::scoped_lock lock(mu_);
  auto it = file_.agents.find(std::string(channel));
  return it == file_.agents.end() ? std::vector<std::string>() : it->second;
}

std::optional<Channel> Channels::get(std::string_view channel) const {
  std::scoped_lock lock(mu_);
  for (const auto& c : file_.channels) {
    if (c.id == channel) return c;
  }
  return std::nullopt;
}

std::vector<Channel> Channels::list() const {
  std::scoped_lock lock(mu_);
  return file_.channels;
}

File Channels::document() const {
  std::scoped_lock lock(mu_);
  return file_;
}

}  // namespace korvo_client::tolka::channels
