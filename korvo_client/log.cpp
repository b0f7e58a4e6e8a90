// korvo_client/log.cpp — formatting a log event and handing it to spdlog's default logger.
#include "korvo_client/log.h"

#include <spdlog/spdlog.h>

#include <fmt/format.h>

namespace korvo_client::log {
namespace {

spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::Debug:
      return spdlog::level::debug;
    case Level::Info:
      return spdlog::level::info;
    case Level::Warn:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
  }
  return spdlog::level::err;
}

bool needs_quotes(std::string_view value) {
  if (value.empty()) return true;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '=') return true;
  }
  return false;
}

// Values often come from the daemon or a file; quoting keeps one event on one line whatever they
// hold. Bytes of 0x80 and above pass unchanged so that UTF-8 text stays readable.
void append_value(std::string& out, std::string_view value) {
  if (!needs_quotes(value)) {
    out.append(value);
    return;
  }
  out.push_back('"');
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out.append(fmt::format("\\x{:02x}", byte));
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

void write(Level level, std::string_view target, std::string_view message,
           std::initializer_list<Field> fields) {
  spdlog::logger* logger = spdlog::default_logger_raw();
  const auto spd_level = to_spdlog(level);
  if (logger == nullptr || !logger->should_log(spd_level)) return;
  std::string line;
  line.append(target).append(": ").append(message);
  for (const auto& [key, value] : fields) {
    line.push_back(' ');
    line.append(key).push_back('=');
    append_value(line, value);
  }
  // Passed as a ready string: braces inside a value must not be read as a format.
  logger->log(spd_level, spdlog::string_view_t(line.data(), line.size()));
}

}  // namespace korvo_client::log
