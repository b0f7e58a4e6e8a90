// korvo_client/uhp_queries.cpp — the UHP inventory and capabilities requests and the readers of
// their results.
#include "korvo_client/uhp.h"

#include <fmt/format.h>

#include "korvo_client/internal/json_read.h"

namespace korvo_client::uhp {
namespace {

namespace json_read = internal::json_read;

constexpr std::string_view kInventoryMethod = "terminal.backend.inventory";

std::optional<TerminalInfo> read_terminal(const Json& item) {
  auto terminal_id = json_read::optional_text(item, "terminal_id");
  auto pane_id = json_read::optional_text(item, "pane_id");
  if (!terminal_id || !pane_id) return std::nullopt;
  const Json* workspace = json_read::member(item, "workspace");
  return TerminalInfo{
      .terminal_id = std::move(*terminal_id),
      .pane_id = std::move(*pane_id),
      .terminal_title = json_read::text(item, "terminal_title"),
      .cwd = json_read::text(item, "cwd"),
      .workspace = workspace == nullptr ? "" : json_read::text(*workspace, "name"),
  };
}

}  // namespace

std::expected<Inventory, Error> UhpClient::inventory() {
  auto result = request(kInventoryMethod, Json::object());
  if (!result) return std::unexpected(result.error());
  Inventory inventory;
  inventory.server_generation = json_read::text(*result, "server_generation");
  inventory.terminals = json_read::object_rows(*result, "terminals", read_terminal);
  return inventory;
}

Capabilities read_capabilities(const Json& result) {
  Capabilities out;
  if (!result.is_object()) return out;
  const Json* protocol = json_read::member(result, "protocol");
  const auto major = protocol ? json_read::unsigned_int<std::uint64_t>(*protocol, "major")
                              : std::nullopt;
  const auto minor = protocol ? json_read::unsigned_int<std::uint64_t>(*protocol, "minor")
                              : std::nullopt;
  if (protocol && protocol->is_object() && major && minor) {
    out.version = fmt::format("{} {}.{}", json_read::text(*protocol, "name", "dasko-uhp"), *major,
                              *minor);
  } else {
    for (const char* key : {"protocol_version", "uhp_version", "version"}) {
      if (auto text = json_read::optional_text(result, key)) {
        out.version = std::move(*text);
        break;
      }
    }
  }
  out.methods = json_read::strings(result, "methods");
  if (const Json* access = json_read::member(result, "access"); access && access->is_object()) {
    out.mode = json_read::optional_text(*access, "mode");
    out.allowed_methods = json_read::strings(*access, "allowed_methods");
  }
  return out;
}

std::expected<Capabilities, Error> UhpClient::capabilities() {
  auto result = request("uhp.capabilities", Json::object());
  if (!result) return std::unexpected(result.error());
  return read_capabilities(*result);
}

}  // namespace korvo_client::uhp
