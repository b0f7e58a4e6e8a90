// korvo_client/codex_models.cpp — the Codex app-server's model list: the program started with
// "app-server", asked to initialize and then for its models over JSON lines on its stdin and
// stdout. The stream owns the child, so every way out kills and reaps it.
#include "korvo_client/internal/codex_models.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "korvo_client/command.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/internal/path_lookup.h"
#include "korvo_client/transport.h"
#include "korvo_client/version.h"

namespace korvo_client::agents::internal {
namespace {

namespace json_read = korvo_client::internal::json_read;
using Clock = ProbeClock;

// Bounds on what the probe keeps of one line and reads at once: a model list is some kilobytes;
// the bound only stops a broken or hostile program from growing the client's memory without end.
constexpr std::size_t kMaxCodexLine = 16 * 1024 * 1024;
constexpr std::size_t kCodexReadChunk = 8192;

// Lines of a child's stdout, each without its "\n" or "\r\n", read on the calling thread with a
// deadline per call. Ends for good at end of output, a read error, a line that is not UTF-8 or
// one longer than kMaxCodexLine.
class LineReader {
 public:
  explicit LineReader(const transport::Stream& stream) : stream_(stream) {}

  // The next line, or nothing once the deadline passed or the output ended.
  std::optional<std::string> next(Clock::time_point deadline) {
    for (;;) {
      if (const auto nl = pending_.find('\n', scanned_); nl != std::string::npos) {
        std::string line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        scanned_ = 0;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return checked(std::move(line));
      }
      scanned_ = pending_.size();
      if (ended_) {
        if (pending_.empty()) return std::nullopt;
        return checked(std::exchange(pending_, {}));  // a last line without its line end
      }
      if (pending_.size() > kMaxCodexLine) return stop();
      const auto wait = until(deadline);
      if (wait.count() == 0) return std::nullopt;
      auto readable = stream_.wait_readable(wait);
      if (!readable) return stop();
      if (!*readable) return std::nullopt;
      std::array<std::uint8_t, kCodexReadChunk> block;
      auto n = stream_.read(block);
      if (!n || *n == 0) {
        ended_ = true;
        continue;
      }
      pending_.append(reinterpret_cast<const char*>(block.data()), *n);
    }
  }

 private:
  std::optional<std::string> checked(std::string line) {
    if (!is_valid_utf8(line)) return stop();
    return line;
  }
  std::optional<std::string> stop() {
    ended_ = true;
    pending_.clear();
    return std::nullopt;
  }

  const transport::Stream& stream_;
  std::string pending_;
  std::size_t scanned_ = 0;  // bytes of pending_ known to hold no line end
  bool ended_ = false;
};

// The result of the reply to request `id`; nothing on an error reply, a reply without result, a
// timeout or the end of output. Notifications and other replies are skipped.
std::optional<Json> wait_reply(LineReader& lines, std::uint64_t id,
                               std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    auto line = lines.next(deadline);
    if (!line) return std::nullopt;
    Json message = parse_json_or_discarded(*line);
    if (message.is_discarded() || !message.is_object()) continue;
    const auto got = json_read::unsigned_int<std::uint64_t>(message, "id");
    if (!got || *got != id) continue;
    if (message.contains("error")) return std::nullopt;
    const Json* result = json_read::member(message, "result");
    if (result == nullptr) return std::nullopt;
    return *result;
  }
}

std::optional<ModelChoice> read_codex_row(const Json& row) {
  auto model = json_read::optional_text(row, "model");
  if (!model) return std::nullopt;
  ModelChoice choice;
  choice.label = json_read::non_empty_text(row, "displayName").value_or(*model);
  if (choice.label.empty()) return std::nullopt;
  choice.model = std::move(*model);
  std::vector<std::string> efforts;
  if (const Json* supported = json_read::array(row, "supportedReasoningEfforts")) {
    for (const Json& item : *supported) {
      if (auto word = json_read::optional_text(item, "reasoningEffort")) {
        efforts.push_back(effort_label(*word));
      }
    }
  }
  choice.efforts = sort_efforts(std::move(efforts));
  if (auto word = json_read::optional_text(row, "defaultReasoningEffort")) {
    choice.default_effort = effort_label(*word);
  }
  choice.is_default = json_read::boolean(row, "isDefault");
  return choice;
}

bool write_line(const transport::Stream& stream, const Json& request) {
  const std::string line = request.dump() + "\n";
  return stream.write_all({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()})
      .has_value();
}

}  // namespace

std::vector<ModelChoice> codex_models(std::chrono::milliseconds reply_limit) {
  const auto program = korvo_client::internal::find_on_path("codex");
  if (!program) return {};
  auto stream = transport::Stream::spawn(Command(*program).arg("app-server"));
  if (!stream) return {};
  LineReader lines(*stream);

  Json initialize = Json::object();
  initialize["id"] = 1;
  initialize["method"] = "initialize";
  initialize["params"]["clientInfo"] = {
      {"name", "korvo"}, {"title", "korvo"}, {"version", kClientVersion}};
  if (!write_line(*stream, initialize)) return {};
  if (!wait_reply(lines, 1, reply_limit)) return {};

  Json list = Json::object();
  list["id"] = 2;
  list["method"] = "model/list";
  list["params"] = Json::object();
  if (!write_line(*stream, list)) return {};
  const auto result = wait_reply(lines, 2, reply_limit);
  if (!result) return {};
  return json_read::object_rows(*result, "data", read_codex_row);
}

}  // namespace korvo_client::agents::internal
