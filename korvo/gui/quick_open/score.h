// korvo/gui/quick_open/score.h — how quick open ranks the files of a folder against a query: a
// byte-wise fuzzy score that favours matches at the start, after a separator or at a lower to
// upper case step, and runs of consecutive bytes; a file name that matches counts three times
// and more when it starts with or contains the query. Also the part of a path below a root.
//   auto s = quick_open::score_candidate("rd", 0, "lib/board.txt");  // 43
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvo::gui::quick_open {

// The query as it is matched: ASCII white space removed, A to Z lowered.
std::string normalize_query(std::string_view query);
// `q` against `s`, ASCII case-insensitive; none when a byte of `q` is not found in order.
std::optional<std::int32_t> score(std::string_view q, std::string_view s);
// A file's score for the normalised query `q`; none when the path does not match.
std::optional<std::int32_t> score_candidate(std::string_view q, std::size_t index,
                                            std::string_view path);
// The part of `path` below `root` (trailing slashes of the root ignored); none when it is not
// below it or is the root itself.
std::optional<std::string_view> path_under_root(std::string_view root, std::string_view path);

}  // namespace korvo::gui::quick_open
