// korvo/gui/highlight/textmate/internal/oniguruma_library.cpp — loading Oniguruma privately.
#include "korvo/gui/highlight/textmate/internal/oniguruma_library.h"

#include <dlfcn.h>

#include <cassert>
#include <string>

namespace korvo::gui::highlight::textmate::internal {

namespace {

// Sets `out` to the library's symbol `name`; false when it has none.
template <class T>
bool find(void* library, const char* name, T& out) {
  // dlsym returns a void* for functions and data alike. T is deduced from `out`, so the
  // declaration in oniguruma.h decides the type.
  out = reinterpret_cast<T>(::dlsym(library, name));
  return out != nullptr;
}

std::expected<Oniguruma, std::string> load() {
  // Never closed: compiled patterns live until the process ends.
  void* library = ::dlopen(KORVO_ONIGURUMA_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::unexpected(std::string(::dlerror()));
  Oniguruma o{};
  decltype(&onig_initialize) initialize = nullptr;
  // This symbol is data, not a function: dlsym gives the address of the encoding object, which is
  // what an OnigEncoding holds.
  OnigEncodingType* utf8 = nullptr;
  // The chain stops at the first missing symbol, so the dlerror text below tells of that one.
  const bool found =
      find(library, "onig_initialize", initialize) && find(library, "onig_new", o.new_regex) &&
      find(library, "onig_free", o.free) &&
      find(library, "onig_error_code_to_str", o.error_code_to_str) &&
      find(library, "onig_new_match_param", o.new_match_param) &&
      find(library, "onig_free_match_param", o.free_match_param) &&
      find(library, "onig_initialize_match_param", o.initialize_match_param) &&
      find(library, "onig_set_retry_limit_in_match_of_match_param", o.set_retry_limit_in_match) &&
      find(library, "onig_set_retry_limit_in_search_of_match_param", o.set_retry_limit_in_search) &&
      find(library, "onig_regset_new", o.regset_new) &&
      find(library, "onig_regset_replace", o.regset_replace) &&
      find(library, "onig_regset_free", o.regset_free) &&
      find(library, "onig_regset_search_with_param", o.regset_search_with_param) &&
      find(library, "onig_regset_get_region", o.regset_get_region) &&
      find(library, "OnigEncodingUTF8", utf8) && find(library, "OnigSyntaxOniguruma", o.syntax);
  if (!found) return std::unexpected(std::string(::dlerror()));
  o.utf8 = utf8;
  OnigEncoding encodings[] = {o.utf8};
  // Runs before the table is handed out, so no pattern is compiled before the library is set up.
  initialize(encodings, 1);
  return o;
}

}  // namespace

std::expected<const Oniguruma*, Error> oniguruma() {
  // The language initialises a local static once, and other threads wait for it. A failure is
  // stored as well, so loading is not tried again.
  static const std::expected<Oniguruma, std::string> loaded = load();
  if (!loaded) {
    return std::unexpected(
        Error{ErrorKind::BadPattern, "Oniguruma is not loaded: " + loaded.error()});
  }
  return &*loaded;
}

const Oniguruma& loaded_oniguruma() {
  auto onig = oniguruma();
  assert(onig && "an Oniguruma object exists only once the library loaded");
  // The caller must already hold an object made through the library. The first * takes the pointer
  // out of the result, the second gives the table itself.
  return **onig;
}

}  // namespace korvo::gui::highlight::textmate::internal
