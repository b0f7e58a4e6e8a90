// korvo/gui/updater/http.cpp — the GET on libcurl's easy interface.
#include "korvo/gui/updater/http.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <memory>
#include <mutex>

#include "korvo/gui/updater/feed.h"

namespace korvo::gui::updater {
namespace {

// Long enough for a slow link to a release host, short enough that a hung server does not keep a
// check running for ever.
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kTotalTimeoutSeconds = 60;
constexpr long kMaxRedirects = 5;

// curl_global_init is not safe to run on two threads at once; the easy handles created after it
// are.
bool curl_ready() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

struct Sink {
  std::string body;
  std::size_t limit = 0;
  bool overflow = false;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (n > sink->limit - sink->body.size()) {
    sink->overflow = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  sink->body.append(data, n);
  return n;
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

std::expected<std::string, std::string> http_get(const std::string& url, std::size_t max_bytes) {
  if (!curl_ready()) return std::unexpected(std::string("libcurl could not be initialised"));
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return std::unexpected(std::string("libcurl could not make a transfer"));
  CURL* c = easy.get();
  Sink sink;
  sink.limit = max_bytes;
  char error_text[CURL_ERROR_SIZE] = {};
  const std::string agent = fmt::format("korvo/{}", kRunningVersion);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
  // Signals cannot time out a resolver on a worker thread; curl must not use them.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);

  const CURLcode done = curl_easy_perform(c);
  if (sink.overflow || done == CURLE_FILESIZE_EXCEEDED) {
    return std::unexpected(fmt::format("the answer is larger than {} bytes", max_bytes));
  }
  if (done != CURLE_OK) {
    return std::unexpected(
        std::string(error_text[0] != '\0' ? error_text : curl_easy_strerror(done)));
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return std::unexpected(fmt::format("HTTP status {}", status));
  return std::move(sink.body);
}

}  // namespace korvo::gui::updater
