// korvo/gui/highlight/textmate/internal/oniguruma_library.h — Oniguruma, loaded for this engine
// alone. libonig also exports the POSIX regcomp, regexec and regfree under libc's names: linked
// into the program it came before libc and answered every library's POSIX regex calls, Mesa's
// among them. Under a sanitizer, whose regexec is bound to libc's by symbol version, Mesa's
// regex from libonig's regcomp went to libc's regexec, and the program hung in its first GL
// context. Loaded with RTLD_LOCAL, the library's names stay out of the process's lookup.
//   auto onig = oniguruma();  if (!onig) return std::unexpected(onig.error());
//   (*onig)->new_regex(&regex, begin, end, options, (*onig)->utf8, (*onig)->syntax, &info);
#pragma once

#include <oniguruma.h>

#include <expected>

#include "korvo/gui/highlight/textmate/error.h"

namespace korvo::gui::highlight::textmate::internal {

// The library's functions and data that the engine uses.
struct Oniguruma {
  decltype(&onig_new) new_regex;
  decltype(&onig_free) free;
  decltype(&onig_error_code_to_str) error_code_to_str;
  decltype(&onig_new_match_param) new_match_param;
  decltype(&onig_free_match_param) free_match_param;
  decltype(&onig_initialize_match_param) initialize_match_param;
  decltype(&onig_set_retry_limit_in_match_of_match_param) set_retry_limit_in_match;
  decltype(&onig_set_retry_limit_in_search_of_match_param) set_retry_limit_in_search;
  decltype(&onig_regset_new) regset_new;
  decltype(&onig_regset_replace) regset_replace;
  decltype(&onig_regset_free) regset_free;
  decltype(&onig_regset_search_with_param) regset_search_with_param;
  decltype(&onig_regset_get_region) regset_get_region;
  OnigEncoding utf8;
  OnigSyntaxType* syntax;  // Oniguruma's own: Ruby's, with Oniguruma's extensions
};

// The library, loaded and set up for UTF-8 by the first call (any thread) and kept until the
// process ends. When it cannot be loaded, every call gives the same BadPattern error.
std::expected<const Oniguruma*, Error> oniguruma();

// The library, for code that holds one of its objects (a regex exists only once it loaded).
const Oniguruma& loaded_oniguruma();

}  // namespace korvo::gui::highlight::textmate::internal
