// korvo_agent/admin.cpp — the admin socket's replies: status, new pairing codes, revocations and
// levels. Binding agent.sock and reading its connections is admin_socket.cpp's.
#include "korvo_agent/admin.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include <mutex>

#include "korvo_agent/device_store.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"

namespace korvo_agent::admin {
namespace {

namespace fs = std::filesystem;
namespace strict_json = korvo_client::strict_json;
using korvo_client::Json;
using strict_json::Value;

// A level request member: one of the three words, or the error.
constexpr std::string_view kLevelError = "level must be view, control, or operate";

const Value* member(const Value& object, std::string_view key) {
  const auto* members = object.as_object();
  return members ? strict_json::find_last(*members, key) : nullptr;
}

const std::string* string_member(const Value& object, std::string_view key) {
  const Value* v = member(object, key);
  return v ? v->as_string() : nullptr;
}

Json status_reply(const Admin& admin) {
  Json gateway = Json::object();
  gateway["up"] = admin.link->is_up();
  if (auto e = admin.link->error()) {
    gateway["error"] = *e;
  } else {
    gateway["error"] = nullptr;
  }
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  Json reply = Json::object();
  reply["type"] = "status";
  reply["version"] = kAgentVersion;
  reply["label"] = admin.label;
  reply["endpoint_id"] = admin.endpoint.id;
  reply["ticket"] = admin.endpoint.ticket;
  reply["gateway"] = std::move(gateway);
  reply["strict"] = admin.auth->is_strict();
  reply["restart_needed"] = !ec && modified_after(exe, started());
  reply["linger"] = nullptr;
  reply["devices"] = enroll::devices_json(admin.auth->devices());
  return reply;
}

Json new_code_reply(const Admin& admin, const Value& request) {
  enroll::Level level = enroll::Level::Control;
  if (const std::string* word = string_member(request, "level")) {
    auto parsed = enroll::parse_level(*word);
    if (!parsed) return error(kLevelError);
    level = *parsed;
  }
  auto minted = admin.auth->mint_enrollment(level);
  if (!minted) return error("enrollment is disabled by --allow");
  Json reply = Json::object();
  reply["type"] = "code";
  reply["level"] = enroll::level_word(level);
  reply["code"] = minted->code;
  reply["expires_at"] = minted->expires_at;
  reply["link"] = pairing_link(admin.endpoint.ticket, minted->code);
  return reply;
}

Json revoke_reply(const Admin& admin, const Value& request) {
  const std::string* id = string_member(request, "endpoint_id");
  auto removed = admin.auth->revoke_device(id ? *id : "");
  if (!removed) return error("revocation is disabled by --allow");
  if (!*removed) return error(removed->error().message());
  Json reply = Json::object();
  reply["type"] = "revoked";
  reply["removed"] = **removed;
  return reply;
}

Json set_level_reply(const Admin& admin, const Value& request) {
  const std::string* id_member = string_member(request, "endpoint_id");
  const std::string id = id_member ? *id_member : "";
  const std::string* word = string_member(request, "level");
  const auto level = word ? enroll::parse_level(*word) : std::nullopt;
  if (!level) return error(kLevelError);
  const auto current = admin.auth->level_of(id);
  if (!current) return error("no such device");
  if (*level > *current) {
    return error(
        "a level can only be lowered here; add the device again with a new code to "
        "raise it");
  }
  auto changed = admin.auth->lower_level(id, *level);
  if (!changed) return error("levels are fixed by --allow");
  if (!*changed) return error(changed->error().message());
  Json reply = Json::object();
  reply["type"] = "level";
  reply["changed"] = **changed;
  reply["level"] = enroll::level_word(*level);
  return reply;
}

}  // namespace

Json error(std::string_view text) {
  Json reply = Json::object();
  reply["type"] = "error";
  reply["message"] = text;
  return reply;
}

std::string pairing_link(std::string_view ticket, std::string_view code) {
  std::string link = "korvo://pair/";
  link += ticket;
  link += "?code=";
  for (unsigned char c : code) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      link += static_cast<char>(c);
    } else {
      link += fmt::format("%{:02X}", c);
    }
  }
  return link;
}

std::chrono::system_clock::time_point started() {
  static const std::chrono::system_clock::time_point at = std::chrono::system_clock::now();
  return at;
}

bool modified_after(const fs::path& exe, std::chrono::system_clock::time_point since) {
  struct stat info {};
  if (::stat(exe.c_str(), &info) != 0) return false;
  const auto modified = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(info.st_mtim.tv_sec) +
          std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
  return modified > since + std::chrono::seconds(2);
}

Json Admin::dispatch(const Value& request) const {
  const std::string* type = string_member(request, "type");
  if (!type) return error("unknown request");
  if (*type == "retry") {
    link->wake.store(true);
    Json reply = Json::object();
    reply["type"] = "retrying";
    return reply;
  }
  if (*type == "status") return status_reply(*this);
  if (*type == "new_code") return new_code_reply(*this, request);
  if (*type == "revoke") return revoke_reply(*this, request);
  if (*type == "set_level") return set_level_reply(*this, request);
  return error("unknown request");
}

std::string answer(const Admin& admin, std::optional<std::string_view> request_line) {
  if (!request_line) return error("no request received").dump();
  auto request = strict_json::parse(korvo_client::internal::trim_white_space(*request_line));
  if (!request) return error(request.error().to_string()).dump();
  return admin.dispatch(*request).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace korvo_agent::admin
