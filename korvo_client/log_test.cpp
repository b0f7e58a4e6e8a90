#include "korvo_client/log.h"
#include "testing/captured_log.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace korvo_client::log {
namespace {

// Routes the default logger into a string for the life of the test, then puts the old one back.
using korvo_testing::CapturedLog;

TEST(Log, WritesTargetMessageAndFields) {
  CapturedLog log;
  warn("korvo_client::surface", "refused to open a URL", {{"url", "ftp://x"}, {"read", "3"}});
  error("korvo::settings", "could not save");
  EXPECT_EQ(log.text(),
            "warning korvo_client::surface: refused to open a URL url=ftp://x read=3\n"
            "error korvo::settings: could not save\n");
}

TEST(Log, LevelsBelowTheLoggersAreDropped) {
  CapturedLog log;
  debug("t", "hidden");
  info("t", "shown");
  EXPECT_EQ(log.text(), "info t: shown\n");
}

TEST(Log, QuotesValuesThatCouldForgeFieldsOrLines) {
  const struct {
    std::string value;
    std::string written;
  } kCases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"{}", "{}"},
      {"", R"("")"},
      {"a b", R"("a b")"},
      {"x url=evil", R"("x url=evil")"},
      {"say \"hi\"\\", R"("say \"hi\"\\")"},
      {"one\ninfo two", R"("one\ninfo two")"},
      {std::string("\x01\t\r\x7F", 4), R"("\x01\t\r\x7f")"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    CapturedLog log;
    info("t", "m", {{"v", c.value}});
    EXPECT_EQ(log.text(), "info t: m v=" + c.written + "\n");
  }
}

TEST(LogDeathTest, DetachedThreadsLoggingWhileTheProgramExitsDoNotTouchFreedLoggers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        spdlog::set_default_logger(std::make_shared<spdlog::logger>(
            "exit", std::make_shared<spdlog::sinks::null_sink_mt>()));
        std::atomic<int> started = 0;
        for (int i = 0; i < 4; ++i) {
          std::thread([&started] {
            started.fetch_add(1);
            while (true) warn("t", "still here", {{"n", "1"}});
          }).detach();
        }
        while (started.load() < 4) std::this_thread::yield();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvo_client::log
