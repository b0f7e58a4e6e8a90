// testing/fake_dasko/api_server.cpp — accepting API connections and answering each one request.
// A connection is one thread doing blocking reads and writes; ending it shuts its socket down,
// which wakes a read or write in progress, so a silent connection never holds the server up.
#include "testing/fake_dasko/api_server.h"

#include "testing/fake_dasko/unix_listener.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <system_error>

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

// One API connection. run() owns the socket's reading and writing; end() may be called from any
// thread to make run() finish soon, as a closed peer would.
class ApiConnection {
 public:
  ApiConnection(UniqueFd fd, std::uint64_t number, const ApiScript& api, const EventLog& log)
      : socket_(std::move(fd)), fd_(socket_.get()), number_(number), api_(api), log_(log) {}

  void run() {
    korvo_client::thread_name::set_current("fake-dasko-api-conn");
    if (auto line = read_request()) {
      log_.line(fmt::format("api {} {}", number_, *line));
      const ApiAnswer answer = answer_request(api_, *line);
      if (write_all(answer.bytes) && answer.keep_open) wait_for_close();
    }
    {
      std::scoped_lock lock(mu_);
      socket_ = UniqueFd();
    }
    finished_.store(true, std::memory_order_release);
  }

  void end() {
    std::scoped_lock lock(mu_);
    if (socket_.get() >= 0) ::shutdown(socket_.get(), SHUT_RDWR);
  }

  bool finished() const { return finished_.load(std::memory_order_acquire); }

 private:
  static constexpr std::size_t kReadChunk = 64 * 1024;

  // The bytes before the first line feed, or all of them when the client ends the stream without
  // one. None when the client sent nothing, the read failed, or the line is over the limit.
  std::optional<std::string> read_request() {
    std::string in;
    char chunk[kReadChunk];
    for (;;) {
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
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

  // Reads and drops whatever the client still sends, until it closes or the server ends.
  void wait_for_close() {
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
    }
  }

  bool write_all(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  std::mutex mu_;  // guards socket_ against end() while run() closes it
  UniqueFd socket_;
  const int fd_;  // socket_'s descriptor, used by run() while socket_ is open
  const std::uint64_t number_;
  const ApiScript& api_;
  const EventLog& log_;
  std::atomic<bool> finished_{false};
};

std::expected<std::unique_ptr<ApiServer>, std::string> ApiServer::start(UniqueFd listener,
                                                                        ApiScript api,
                                                                        const EventLog& log) {
  UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (wake.get() < 0) return std::unexpected(std::string("cannot make an eventfd"));
  std::unique_ptr<ApiServer> server(
      new ApiServer(std::move(listener), std::move(wake), std::move(api), log));
  try {
    server->acceptor_ = std::thread([s = server.get()] { s->accept_loop(); });
  } catch (const std::system_error& e) {
    return std::unexpected(fmt::format("cannot start the API accept thread: {}", e.what()));
  }
  return server;
}

ApiServer::ApiServer(UniqueFd listener, UniqueFd wake, ApiScript api, const EventLog& log)
    : listener_(std::move(listener)), wake_(std::move(wake)), api_(std::move(api)), log_(log) {}

ApiServer::~ApiServer() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_.get(), &one, sizeof one);
  if (acceptor_.joinable()) acceptor_.join();
  // The accept thread is gone: nothing else touches the list now.
  for (auto& served : connections_) served.connection->end();
  for (auto& served : connections_) served.thread.join();
}

void ApiServer::accept_loop() {
  korvo_client::thread_name::set_current("fake-dasko-api");
  accept_until_woken(listener_.get(), wake_.get(), [this](UniqueFd fd) {
    reap_finished();
    const std::uint64_t number = next_number_++;
    auto& served = connections_.emplace_back();
    served.connection = std::make_unique<ApiConnection>(std::move(fd), number, api_, log_);
    try {
      served.thread = std::thread([c = served.connection.get()] { c->run(); });
    } catch (const std::system_error&) {
      log_.line(fmt::format("api {} refused: cannot start a thread", number));
      connections_.pop_back();
    }
  });
}

void ApiServer::reap_finished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (it->connection->finished()) {
      it->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace korvo_testing::fake_dasko
