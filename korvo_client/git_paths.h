// korvo_client/git_paths.h — paths as git writes them in its output, and as a view shows one.
// Git writes a path that holds a control character, a double quote or a backslash between double
// quotes, with C escapes and octal bytes ("a/new\nline"), also with core.quotepath=off. A view
// shows every path the same way, so that a name with a line feed stays on its row, bytes that
// are not UTF-8 stay visible, and two names that differ never look alike.
//   auto path = git_paths::unquote(R"("a/new\nline")");   // a/new, a line feed, line
//   row.child(text(git_paths::shown(*path)));             // "a/new\nline"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvo_client::git_paths {

// The path a word of git's output names: the bytes between the quotes with the escapes resolved
// when `word` is quoted, else `word` as it is. None for a quoted word without its closing quote
// or with an escape git does not write. `rest` (when given) gets what follows the word.
std::optional<std::string> unquote(std::string_view word, std::string_view* rest = nullptr);

// `path` as a view shows it: as it is when it is UTF-8 without control characters, double quotes
// or backslashes; else as git quotes it: in double quotes, with \a \b \t \n \v \f \r \" \\ and
// every other control byte and every byte that is not UTF-8 as a three-digit octal escape.
std::string shown(std::string_view path);

}  // namespace korvo_client::git_paths
