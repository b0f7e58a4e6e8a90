// korvo_client/log.h — the library's one way to write a log event: a target (the module path that
// speaks), a fixed sentence, and named fields. Events go to spdlog's default logger; where that
// logger writes and which levels it keeps is the program's business, not the library's.
//   log::warn("korvo_client::surface", "refused to open a URL that is not http, https or mailto",
//             {{"url", url}});
// writes "korvo_client::surface: refused to open a URL that is not http, https or mailto url=..."
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace korvo_client::log {

// One named value of an event, written as key=value after the message.
using Field = std::pair<std::string_view, std::string>;

enum class Level { Debug, Info, Warn, Error };

// Writes "<target>: <message> key=value ..." at `level` through spdlog's default logger. Nothing is
// formatted when the logger drops the level. A value that is empty or holds a space, '"', '=' or
// ASCII control characters is written in double quotes with '"', '\\' and control characters
// escaped, so that text from a peer cannot forge further fields or lines. Any thread.
void write(Level level, std::string_view target, std::string_view message,
           std::initializer_list<Field> fields = {});

inline void debug(std::string_view target, std::string_view message,
                  std::initializer_list<Field> fields = {}) {
  write(Level::Debug, target, message, fields);
}
inline void info(std::string_view target, std::string_view message,
                 std::initializer_list<Field> fields = {}) {
  write(Level::Info, target, message, fields);
}
inline void warn(std::string_view target, std::string_view message,
                 std::initializer_list<Field> fields = {}) {
  write(Level::Warn, target, message, fields);
}
inline void error(std::string_view target, std::string_view message,
                  std::initializer_list<Field> fields = {}) {
  write(Level::Error, target, message, fields);
}

}  // namespace korvo_client::log
