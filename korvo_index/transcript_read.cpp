// korvo_index/transcript_read.cpp — reading a transcript's tail and turning its records into
// conversation entries, with one parser for Claude Code and Pi.
#include "korvo_index/transcript_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "korvo_client/io_error.h"
#include "korvo_client/json.h"
#include "korvo_client/json_depth.h"
#include "korvo_client/unicode.h"
#include "korvo_client/unique_fd.h"
#include "korvo_index/internal/text.h"
#include "korvo_index/remote_scan.h"
#include "korvo_index/timestamp.h"

namespace korvo_index::transcript {
namespace {

using korvo_client::Json;
namespace unicode = korvo_client::unicode;

// Agents write records a few levels deep; a line nested deeper than this is not one of theirs,
// and the compact text of a tool call's arguments is written by recursion.
constexpr std::size_t kMaxJsonDepth = 256;

// The keys whose text, in this order, says best what a tool call does.
constexpr std::string_view kSummaryKeys[] = {"command", "file_path", "path",        "pattern",
                                             "url",     "query",     "description", "prompt"};

const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const std::string* text_member(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

bool true_member(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value && value->is_boolean() && value->get<bool>();
}

std::string trimmed(std::string_view text) { return std::string(unicode::trim_white_space(text)); }

// The "text" texts of an array's items of type "text", joined with line feeds.
std::string content_texts(const Json& content) {
  std::string out;
  bool first = true;
  for (const Json& item : content) {
    const std::string* type = text_member(item, "type");
    const std::string* text = text_member(item, "text");
    if (!type || *type != "text" || !text) continue;
    if (!first) out.push_back('\n');
    out += *text;
    first = false;
  }
  return out;
}

std::string tool_summary(const Json& arguments) {
  if (arguments.is_object()) {
    for (const std::string_view key : kSummaryKeys) {
      if (const std::string* text = text_member(arguments, key))
        return cut_chars(internal::collapse_white_space(*text), kSummaryMaxChars);
    }
  }
  const std::string compact = arguments.dump(-1, ' ', false, Json::error_handler_t::replace);
  return cut_chars(internal::collapse_white_space(compact), kSummaryMaxChars);
}

class Builder {
 public:
  void push_user_text(std::string_view text, std::int64_t at) {
    std::string t = trimmed(text);
    if (t.empty() || t.front() == '<') return;
    entries_.push_back({TranscriptEntry::User{cut_chars(t, kTextMaxChars), at}});
  }

  void push_assistant_text(std::string_view text, std::int64_t at) {
    std::string t = trimmed(text);
    if (t.empty()) return;
    entries_.push_back({TranscriptEntry::Assistant{cut_chars(t, kTextMaxChars), at}});
  }

  void push_tool_call(const Json& item, std::int64_t at) {
    const Json* name = member(item, "name");
    const Json* arguments = member(item, "input");
    if (!arguments) arguments = member(item, "arguments");
    TranscriptEntry::Tool tool;
    tool.name = name && name->is_string() ? name->get<std::string>() : "tool";
    if (arguments) tool.summary = tool_summary(*arguments);
    tool.at = at;
    if (const std::string* id = text_member(item, "id")) calls_[*id] = entries_.size();
    entries_.push_back({std::move(tool)});
  }

  void attach_tool_result(const std::string& id, std::string_view result, bool is_error) {
    auto it = calls_.find(id);
    if (it == calls_.end()) return;
    auto* tool = std::get_if<TranscriptEntry::Tool>(&entries_[it->second].value);
    if (!tool) return;
    tool->output = cut_chars(trimmed(result), kOutputMaxChars);
    tool->is_error = is_error;
  }

  void add_line(model::Agent agent, const Json& line) {
    if (!line.is_object()) return;
    if (true_member(line, "isSidechain") || true_member(line, "isMeta")) return;
    const std::string* type = text_member(line, "type");
    if (!type) return;
    const bool kept_type =
        agent == model::Agent::Pi ? *type == "message" : (*type == "assistant" || *type == "user");
    if (!kept_type) return;
    const Json* message = member(line, "message");
    if (!message || !message->is_object()) return;
    const std::string* role = text_member(*message, "role");
    const Json* content = member(*message, "content");
    if (!role || !content) return;
    std::int64_t at = 0;
    if (const std::string* stamp = text_member(line, "timestamp"))
      at = scan::parse_timestamp(*stamp).value_or(0);

    if (content->is_string()) {
      if (*role == "assistant") {
        push_assistant_text(content->get_ref<const std::string&>(), at);
        return;
      }
      if (*role == "user") {
        push_user_text(content->get_ref<const std::string&>(), at);
        return;
      }
    }
    if (content->is_array()) {
      for (const Json& item : *content) add_item(*role, item, at);
    }
    if (*role == "toolResult") {
      const std::string* id = text_member(*message, "toolCallId");
      if (id && content->is_array())
        attach_tool_result(*id, content_texts(*content), true_member(*message, "isError"));
    }
  }

  std::vector<TranscriptEntry> take() { return std::move(entries_); }

 private:
  void add_item(const std::string& role, const Json& item, std::int64_t at) {
    if (!item.is_object()) return;
    const std::string* type = text_member(item, "type");
    if (!type) return;
    if (*type == "tool_result") {
      const Json* result = member(item, "content");
      std::string text;
      if (result && result->is_string()) {
        text = result->get<std::string>();
      } else if (result && result->is_array()) {
        text = content_texts(*result);
      }
      if (const std::string* id = text_member(item, "tool_use_id"))
        attach_tool_result(*id, text, true_member(item, "is_error"));
    } else if (*type == "tool_use" || *type == "toolCall") {
      push_tool_call(item, at);
    } else if (*type == "text") {
      const std::string* text = text_member(item, "text");
      const std::string_view t = text ? std::string_view(*text) : std::string_view();
      if (role == "assistant") {
        push_assistant_text(t, at);
      } else if (role == "user") {
        push_user_text(t, at);
      }
    }
  }

  std::vector<TranscriptEntry> entries_;
  // Tool-call id → position of its entry; a later call with the same id takes the id over.
  std::map<std::string, std::size_t, std::less<>> calls_;
};

// The tail to read of a file of `size` bytes for a limit of `limit` bytes. One byte more than the
// limit is read when the file is longer: when that byte is a line end, the line that follows is
// whole and kept, so the reading starts at the first whole line of the last `limit` bytes.
struct TailWindow {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  bool truncated = false;
};

TailWindow tail_window(std::uint64_t size, std::uint64_t limit) {
  if (size <= limit) return {0, size, false};
  return {size - limit - 1, limit + 1, true};
}

std::uint64_t capped(std::uint64_t max_bytes) { return std::min(max_bytes, kTranscriptMaxBytes); }

}  // namespace

std::string cut_chars(std::string_view text, std::size_t n) { return internal::cut_chars(text, n); }

SessionTranscript parse_transcript(model::Agent agent, std::string_view bytes, bool truncated) {
  const std::string text = unicode::from_utf8_lossy(bytes);
  std::string_view rest = text;
  Builder builder;
  bool first = true;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::exchange(first, false) && truncated) continue;
    if (!korvo_client::nests_at_most(line, kMaxJsonDepth)) continue;
    const Json parsed = korvo_client::parse_json_or_discarded(line);
    if (parsed.is_discarded()) continue;
    builder.add_line(agent, parsed);
  }
  return SessionTranscript{builder.take(), truncated};
}

std::expected<SessionTranscript, Error> read_transcript_local(const std::filesystem::path& path,
                                                              model::Agent agent,
                                                              std::uint64_t max_bytes) {
  using korvo_client::IoError;
  korvo_client::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(Error(IoError::last_os_error()));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(Error(IoError::last_os_error()));
  const TailWindow window = tail_window(static_cast<std::uint64_t>(st.st_size), capped(max_bytes));
  std::string bytes(window.length, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd.get(), bytes.data() + got, bytes.size() - got,
                              static_cast<off_t>(window.offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(Error(IoError::last_os_error()));
    if (n == 0) break;  // the file shrank since it was measured
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return parse_transcript(agent, bytes, window.truncated);
}

std::expected<SessionTranscript, Error> read_transcript_remote(
    const korvo_client::transport::SshTarget& target, std::string_view path, model::Agent agent,
    std::uint64_t max_bytes) {
  if (path.find('\n') != std::string_view::npos)
    return std::unexpected(Error::message_text("a path with a line break"));
  const std::uint64_t limit = capped(max_bytes);
  // One byte more than the limit tells a file of exactly `limit` bytes (whole) from a longer one;
  // "--" keeps a path that begins with "-" from being read as an option.
  const std::string script = "IFS= read -r p; tail -c " + std::to_string(limit + 1) + " -- \"$p\"";
  std::string input(path);
  input.push_back('\n');
  auto output = scan::run_remote(target, script, input, limit + 1);
  if (!output) return std::unexpected(output.error());
  return parse_transcript(agent, *output, output->size() > limit);
}

}  // namespace korvo_index::transcript
