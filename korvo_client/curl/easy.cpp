// korvo_client/curl/easy.cpp — the global set-up, run once for the process.
#include "korvo_client/curl/easy.h"

#include <mutex>

namespace korvo_client::curl {

std::expected<Easy, std::string> make_easy() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  if (!ready) return std::unexpected(std::string("libcurl could not be initialised"));
  Easy easy(curl_easy_init());
  if (!easy) return std::unexpected(std::string("libcurl could not make a transfer"));
  return easy;
}

}  // namespace korvo_client::curl
