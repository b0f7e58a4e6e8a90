// testing/fake_dasko/api_server.cpp — reading each API connection's one request and answering it
// with the script's reply. A connection is one thread doing blocking reads and writes; ending it
// shuts its socket down, which wakes a read or write in progress, so a silent connection never
// holds the server up.
#include "testing/fake_dasko/api_server.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "korvo_client/overloaded.h"
#include "korvo_client/thread_name.h"

namespace korvo_testing::fake_dasko {

using korvo_client::Json;
using korvo_client::UniqueFd;

namespace {

// Replies come from the script or echo a parsed request, so they are valid UTF-8; replacing is a
// guard that keeps dump() from throwing, never a path a test relies on.
std::string compact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string with_id(const Json& id, std::string_view member, Json body) {
  Json out = Json::object();
  out["id"] = id;
  out[std::string(member)] = std::move(body);
  return compact(out) + "\n";
}

std::string error_line(const Json& id, std::string_view code, std::string_view message) {
  Json error = Json::object();
  error["code"] = code;
  error["message"] = message;
  return with_id(id, "error", std::move(error));
}

}  // namespace

ApiAnswer answer_request(const ApiScript& api, std::string_view line) {
  const Json request = korvo_client::parse_json_or_discarded(line);
  Json id;
  if (request.is_object()) {
    if (auto it = request.find("id"); it != request.end()) id = *it;
  }
  const auto method = request.is_object() ? request.find("method") : request.end();
  if (!request.is_object() || method == request.end() || !method->is_string()) {
    return {error_line(id, "bad_request", "expected a JSON object with a text \"method\""), false};
  }
  return std::visit(
      korvo_client::Overloaded{
          [&](const api_reply::Result& r) { return ApiAnswer{with_id(id, "result", r.value)}; },
          [&](const api_reply::Failure& f) { return ApiAnswer{error_line(id, f.code, f.message)}; },
          [](const api_reply::Line& l) { return ApiAnswer{l.text + "\n"}; },
          [](const api_reply::Raw& r) { return ApiAnswer{r.text}; },
          [](const api_reply::Silence&) {
            return ApiAnswer{"", true};
          },
          [](const api_reply::Lines& l) {
            ApiAnswer answer{"", l.keep_open};
            for (const auto& text : l.lines) answer.bytes += text + "\n";
            return answer;
          },
      },
      api_reply_for(api, method->get_ref<const std::string&>()));
}

namespace {

// One API connection. run() owns the socket's reading and writing; end() may be called from any
// thread to make run() finish soon, as a closed peer would.
class ApiConnection final : public ServedConnection, private ApiReplyStream {
 public:
  ApiConnection(UniqueFd fd, std::uint64_t number, std::shared_ptr<const ApiResponder> responder,
                const EventLog& log)
      : socket_(std::move(fd)), number_(number), responder_(std::move(responder)), log_(log) {}

  void run() override {
    korvo_client::thread_name::set_current("fake-dasko-api-conn");
    if (auto line = read_request()) {
      log_.line(fmt::format("api {} {}", number_, *line));
      responder_->respond(number_, *line, *this);
    }
    socket_.close();
  }

  void end() override { socket_.shutdown(); }

 private:
  static constexpr std::size_t kReadChunk = 64 * 1024;

  // The bytes before the first line feed, or all of them when the client ends the stream without
  // one. None when the client sent nothing, the read failed, or the line is over the limit.
  std::optional<std::string> read_request() {
    std::string in;
    char chunk[kReadChunk];
    for (;;) {
      const ssize_t n = ::read(socket_.fd(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) {
        if (in.empty()) return std::nullopt;
        break;
      }
      const std::size_t before = in.size();
      in.append(chunk, static_cast<std::size_t>(n));
      if (const auto end = in.find('\n', before); end != std::string::npos) {
        in.resize(end);
        break;
      }
      if (in.size() > kMaxRequestLine) break;
    }
    if (in.size() > kMaxRequestLine) {
      log_.line(fmt::format("api {} refused: request line longer than {} bytes", number_,
                            kMaxRequestLine));
      return std::nullopt;
    }
    return in;
  }

  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::send(socket_.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  bool closed_within(std::chrono::milliseconds timeout) override {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char chunk[4096];
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{socket_.fd(), POLLIN, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return true;
      if (ready == 0) return false;
      const ssize_t n = ::read(socket_.fd(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return true;
    }
  }

  ConnectionSocket socket_;
  const std::uint64_t number_;
  const std::shared_ptr<const ApiResponder> responder_;
  const EventLog& log_;
};

class ScriptedResponder final : public ApiResponder {
 public:
  explicit ScriptedResponder(ApiScript api) : api_(std::move(api)) {}
  void respond(std::uint64_t, std::string_view line, ApiReplyStream& out) const override {
    const ApiAnswer answer = answer_request(api_, line);
    if (!out.write(answer.bytes) || !answer.keep_open) return;
    while (!out.closed_within(std::chrono::hours(1))) {
    }
  }

 private:
  const ApiScript api_;
};

}  // namespace

std::shared_ptr<const ApiResponder> scripted_responder(ApiScript api) {
  return std::make_shared<ScriptedResponder>(std::move(api));
}

std::expected<std::unique_ptr<ConnectionServer>, std::string> serve_api(
    UniqueFd listener, std::shared_ptr<const ApiResponder> responder, const EventLog& log) {
  return ConnectionServer::start(
      std::move(listener), "fake-dasko-api", "api",
      [responder = std::move(responder), &log](UniqueFd fd,
                                               std::uint64_t number) -> std::unique_ptr<ServedConnection> {
        return std::make_unique<ApiConnection>(std::move(fd), number, responder, log);
      },
      log);
}

}  // namespace korvo_testing::fake_dasko
