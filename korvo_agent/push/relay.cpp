// korvo_agent/push/relay.cpp — the push endpoint and the POST on libcurl's easy interface.
#include "korvo_agent/push/relay.h"

#include <curl/curl.h>

#include <cstdlib>

#include <fmt/format.h>

#include "korvo_agent/push/notice.h"
#include "korvo_agent/push/store.h"
#include "korvo_client/curl/easy.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"
#include "korvo_protocol/utf8.h"

#ifndef KORVO_PUSH_DEFAULT_URL
#error "KORVO_PUSH_DEFAULT_URL must be defined by the build"
#endif

namespace korvo_agent::push {
namespace {

using korvo_client::Json;

// Reports the whole chunk as consumed, since libcurl fails the transfer when the count is smaller.
// Without a callback libcurl would write the answer to standard output.
std::size_t discard_body(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// libcurl calls this during the transfer, and a result other than zero aborts it. `user` is the
// address of post's own stop token.
int stop_if_asked(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::stop_token*>(user)->stop_requested() ? 1 : 0;
}

}  // namespace

// A variable that is set but blank turns push off even when the build has a default, whereas one
// that is not valid UTF-8 is passed over as if unset.
std::optional<std::string> relay_url() {
  const char* set = std::getenv("KORVO_PUSH_URL");
  if (set != nullptr && !korvo_protocol::first_invalid_utf8(set)) {
    const std::string_view url = korvo_client::internal::trim_white_space(set);
    if (url.empty()) return std::nullopt;
    return std::string(url);
  }
  const std::string_view built_in = KORVO_PUSH_DEFAULT_URL;
  if (built_in.empty()) return std::nullopt;
  return std::string(built_in);
}

// The members are added in the order the tests expect to find them in the text, so moving a line
// changes the body.
std::string post_body(const Registration& registration, const Notice& notice) {
  Json body = Json::object();
  body["token"] = registration.token;
  body["sandbox"] = registration.sandbox;
  body["title"] = notice.title;
  body["body"] = notice.body;
  body["collapse_id"] = notice.collapse_id;
  // The replace handler puts a substitution character where a text holds invalid UTF-8; the
  // default handler would throw.
  return body.dump(2, ' ', false, Json::error_handler_t::replace);
}

PostOutcome post(std::string_view endpoint, const Registration& registration, const Notice& notice,
                 std::stop_token stop) {
  // Each call makes its own handle, so posts on different threads share no transfer state.
  auto easy = korvo_client::curl::make_easy();
  if (!easy) return PostOutcome::failed(std::move(easy.error()));
  CURL* c = easy->get();
  // An empty Expect keeps curl from waiting for "100 Continue" before the body.
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
  // Takes ownership before the second append, so the list is released on every return below.
  // Appending to a list that is not empty keeps its head, which is why `headers` stays valid and
  // the second result is just compared with null.
  const korvo_client::curl::Slist header_list(headers);
  if (headers == nullptr || curl_slist_append(headers, "Expect:") == nullptr) {
    return PostOutcome::failed("libcurl could not make a transfer");
  }
  const std::string url(endpoint);
  const std::string body = post_body(registration, notice);
  char error_text[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Keeps an endpoint from naming another scheme that libcurl knows, such as file.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  // libcurl does not copy these bytes, so `body` has to live until the transfer is over. The size
  // set above spares it from looking for a terminating zero.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(kPostLimit.count()));
  // Signals cannot time out a resolver on a worker thread; curl must not use them.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard_body);
  // Progress calls are off by default; left so, stop_if_asked would not run and a stop would have
  // to wait for an answer or the time limit.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, stop_if_asked);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stop);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);

  const CURLcode done = curl_easy_perform(c);
  if (done != CURLE_OK) {
    // The buffer starts out empty and libcurl does not fill it for every error; the general text
    // for the code stands in then.
    return PostOutcome::failed(error_text[0] != '\0' ? error_text : curl_easy_strerror(done));
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // Redirects are not followed, as libcurl does so only on request, so a 301 ends up as a failure.
  // A 204 counts as delivered just like a 200.
  if (status >= 200 && status <= 299) return {};
  if (status == 410) return {PostOutcome::Kind::Gone, {}};
  return PostOutcome::failed(fmt::format("the relay answered {}", status));
}

}  // namespace korvo_agent::push
