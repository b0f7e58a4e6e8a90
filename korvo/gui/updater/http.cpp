// korvo/gui/updater/http.cpp — the GETs on libcurl's easy interface, one set of settings for both.
#include "korvo/gui/updater/http.h"

#include <curl/curl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "korvo/gui/updater/feed.h"
#include "korvo_client/curl/easy.h"
#include "korvo_client/io_error.h"

namespace korvo::gui::updater {
namespace {

// Long enough for a slow link to a release host, short enough that a hung server does not keep a
// check running for ever.
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kTotalTimeoutSeconds = 60;
// A release archive is large and a link may be slow: a download may run long, but one that
// moves less than a byte a second for a minute has stalled.
constexpr long kDownloadTimeoutSeconds = 3600;
constexpr long kStallSeconds = 60;
constexpr long kMaxRedirects = 5;

using korvo_client::curl::Easy;

// A transfer of `url` with the settings that every request of the engine shares. curl copies
// the texts it is given; `error_text` must outlive the transfer.
std::expected<Easy, std::string> open_transfer(const std::string& url,
                                               char (&error_text)[CURL_ERROR_SIZE]) {
  auto easy = korvo_client::curl::make_easy();
  if (!easy) return easy;
  CURL* c = easy->get();
  const std::string agent = fmt::format("korvo/{}", kRunningVersion);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  // Signals cannot time out a resolver on a worker thread; curl must not use them.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  return easy;
}

std::string curl_failure(CURLcode done, const char* error_text) {
  return std::string(error_text[0] != '\0' ? error_text : curl_easy_strerror(done));
}

long response_status(CURL* c) {
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool is_success(long status) { return status >= 200 && status <= 299; }

struct MemorySink {
  std::string body;
  std::size_t limit = 0;
  bool overflow = false;
};

std::size_t on_memory_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<MemorySink*>(user);
  const std::size_t n = size * count;
  if (n > sink->limit - sink->body.size()) {
    sink->overflow = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  sink->body.append(data, n);
  return n;
}

struct FileSink {
  CURL* easy = nullptr;
  int fd = -1;
  std::uint64_t limit = 0;
  const TransferProgress* progress = nullptr;
  bool started = false;  // the status was checked and the length read
  long refused_status = 0;
  std::uint64_t received = 0;
  std::uint64_t total = 0;
  bool overflow = false;
  int write_errno = 0;
};

bool write_all(int fd, const char* data, std::size_t n, int& failure) {
  while (n > 0) {
    const ssize_t written = ::write(fd, data, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failure = written < 0 ? errno : EIO;
      return false;
    }
    data += written;
    n -= static_cast<std::size_t>(written);
  }
  return true;
}

std::size_t on_file_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const std::size_t n = size * count;
  if (!sink->started) {
    // The first piece of the final answer: an error page is never written to the file.
    const long status = response_status(sink->easy);
    if (!is_success(status)) {
      sink->refused_status = status;
      return 0;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(sink->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    sink->total = length > 0 ? static_cast<std::uint64_t>(length) : 0;
    sink->started = true;
  }
  if (n > sink->limit - sink->received) {
    sink->overflow = true;
    return 0;
  }
  if (!write_all(sink->fd, data, n, sink->write_errno)) return 0;
  sink->received += n;
  if (*sink->progress) (*sink->progress)(sink->received, sink->total);
  return n;
}

}  // namespace

std::expected<std::string, std::string> http_get(const std::string& url, std::size_t max_bytes) {
  char error_text[CURL_ERROR_SIZE] = {};
  auto easy = open_transfer(url, error_text);
  if (!easy) return std::unexpected(std::move(easy.error()));
  CURL* c = easy->get();
  MemorySink sink;
  sink.limit = max_bytes;
  curl_easy_setopt(c, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_memory_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

  const CURLcode done = curl_easy_perform(c);
  if (sink.overflow || done == CURLE_FILESIZE_EXCEEDED) {
    return std::unexpected(fmt::format("the answer is larger than {} bytes", max_bytes));
  }
  if (done != CURLE_OK) return std::unexpected(curl_failure(done, error_text));
  const long status = response_status(c);
  if (!is_success(status)) return std::unexpected(fmt::format("HTTP status {}", status));
  return std::move(sink.body);
}

std::expected<void, EngineError> http_get_to_file(const std::string& url, int fd,
                                                  std::uint64_t max_bytes,
                                                  const TransferProgress& progress) {
  char error_text[CURL_ERROR_SIZE] = {};
  auto easy = open_transfer(url, error_text);
  if (!easy) return std::unexpected(EngineError::http(std::move(easy.error())));
  CURL* c = easy->get();
  FileSink sink;
  sink.easy = c;
  sink.fd = fd;
  sink.limit = max_bytes;
  sink.progress = &progress;
  curl_easy_setopt(c, CURLOPT_TIMEOUT, kDownloadTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_file_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

  const CURLcode done = curl_easy_perform(c);
  if (sink.write_errno != 0) {
    return std::unexpected(
        EngineError::os(korvo_client::IoError::from_errno(sink.write_errno).message()));
  }
  if (sink.overflow || done == CURLE_FILESIZE_EXCEEDED) {
    return std::unexpected(
        EngineError::http(fmt::format("the answer is larger than {} bytes", max_bytes)));
  }
  const long status = sink.refused_status != 0 ? sink.refused_status : response_status(c);
  if (sink.refused_status != 0 || (done == CURLE_OK && !is_success(status))) {
    return std::unexpected(EngineError::http(fmt::format("HTTP status {}", status)));
  }
  if (done != CURLE_OK) return std::unexpected(EngineError::http(curl_failure(done, error_text)));
  // An empty body calls no write: its progress is reported here.
  if (!sink.started && progress) progress(0, 0);
  return {};
}

}  // namespace korvo::gui::updater
