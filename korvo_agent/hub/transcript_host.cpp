// korvo_agent/hub/transcript_host.cpp — the transcript source of a request's machine, the
// failure object for an index error, and the number params of "hub.sessions" and
// "hub.transcript".
#include "korvo_agent/hub/transcript_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "korvo_client/json.h"

namespace korvo_agent::hub {
namespace {

using korvo_index::Error;
using Source = korvo_index::refresh::Source;

}  // namespace

std::expected<TranscriptHost, Json> transcript_host(const Hub& hub, std::string_view machine,
                                                    std::stop_token stop) {
  const char* home = std::getenv("HOME");
  auto work = hub.host_work(machine, stop);
  if (!work) return std::unexpected(work.error());
  if (work->target) {
    Source source{Source::Remote{*work->target}};
    return TranscriptHost{std::move(*work), std::move(source)};
  }
  if (home == nullptr || *home == '\0') {
    return std::unexpected(failure("unavailable", "no home directory"));
  }
  return TranscriptHost{std::move(*work), Source{Source::Local{std::filesystem::path(home)}}};
}

Json index_failure(const Error& error) {
  if (error.is<Error::NotTranscript>()) return failure("forbidden", error.message());
  if (const auto* io = error.get_if<Error::Io>();
      io != nullptr && io->error.kind() == korvo_client::IoError::Kind::Os &&
      io->error.os_error() == ENOENT) {
    return failure("not_found", "that session's transcript is gone");
  }
  return failure("unavailable", error.message());
}

const Json* member_of(const Json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  const auto it = params.find(key);
  return it == params.end() ? nullptr : &*it;
}

std::optional<std::uint64_t> unsigned_param(const Json& params, std::string_view key) {
  const Json* value = member_of(params, key);
  if (value == nullptr || !value->is_number_unsigned()) return std::nullopt;
  return value->get<std::uint64_t>();
}

std::size_t count_param(const Json& params, std::string_view key, std::size_t fallback,
                        std::size_t most) {
  const auto value = unsigned_param(params, key);
  if (!value) return fallback;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(*value, 1, most));
}

}  // namespace korvo_agent::hub
