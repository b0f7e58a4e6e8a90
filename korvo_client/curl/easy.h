// korvo_client/curl/easy.h — a libcurl transfer handle that cleans itself up, made only after the
// library's one global set-up, which must not run on two threads at once.
//   auto easy = korvo_client::curl::make_easy();
//   if (!easy) return fail(easy.error());
#pragma once

#include <expected>
#include <memory>
#include <string>

#include <curl/curl.h>

namespace korvo_client::curl {

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// A new transfer handle, or "libcurl could not be initialised" / "libcurl could not make a
// transfer". Safe from any thread.
std::expected<Easy, std::string> make_easy();

}  // namespace korvo_client::curl
