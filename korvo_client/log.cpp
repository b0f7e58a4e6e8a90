// korvo_client/log.cpp — formatting a log event and handing it to spdlog's default logger.
#include "korvo_client/log.h"

#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <shared_mutex>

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

// Detached threads (a ctl client, a feed reader) may still log while the program ends, after
// spdlog's registry and its default logger are gone. Writers hold `mu` shared while they log; at
// exit `closed` is set under the exclusive lock before the registry is destroyed, so a late event
// is dropped instead of touching freed memory. Never freed: it must outlive every static.
struct ExitGate {
  std::shared_mutex mu;
  bool closed = false;  // guarded by mu
};

class ExitGateCloser {
 public:
  explicit ExitGateCloser(ExitGate* gate) : gate_(gate) {}
  ~ExitGateCloser() {
    std::unique_lock lock(gate_->mu);
    gate_->closed = true;
  }

 private:
  ExitGate* gate_;
};

ExitGate& exit_gate() {
  // The registry is built first, so the closer, built after it, is destroyed before it.
  static ExitGate* const gate = [] {
    (void)spdlog::default_logger_raw();
    return new ExitGate;
  }();
  static const ExitGateCloser closer(gate);
  return *gate;
}

// Set up while the program starts, before any thread can log or call exit(): made by a first event
// that races exit(), the closer would be registered after the registry's destruction had begun, and
// that event's logger freed under it.
[[maybe_unused]] const ExitGate& g_gate_at_start = exit_gate();

}  // namespace

void write(Level level, std::string_view target, std::string_view message,
           std::initializer_list<Field> fields) {
  ExitGate& gate = exit_gate();
  std::shared_lock lock(gate.mu);
  if (gate.closed) return;
  // A copy, not the raw pointer: another thread may replace the default logger meanwhile.
  const std::shared_ptr<spdlog::logger> logger = spdlog::default_logger();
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
