// korvo_client/reply_memory_test.cpp — what the daemon's replies cost in memory, measured by
// counting every heap block (heap_count_test_support.h): the largest valid replies the window
// asks for peak within a few times their size, hostile shapes within their budget, and several
// clients receiving huge replies at once within the budget they share.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_client/control.h"
#include "korvo_client/heap_count_test_support.h"
#include "korvo_client/json.h"
#include "korvo_client/json_depth.h"
#include "korvo_client/reply_budget.h"
#include "testing/instrumented.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::control {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// The reply envelope around a result.
std::string reply_of(const std::string& result) { return R"({"id":"1","result":)" + result + "}"; }

// "diff.get" of a whole new file: every line an addition (Part of the changes view's reply).
std::string big_diff(std::size_t lines) {
  std::string out = R"({"file":{"path":"src/generated/table.cpp","layer":"untracked",)"
                    R"("status":"added","additions":)" +
                    std::to_string(lines) + R"(,"deletions":0},"hunks":[{"header":"@@ -0,0 +1,)" +
                    std::to_string(lines) + R"( @@","lines":[)";
  for (std::size_t i = 1; i <= lines; ++i) {
    if (i > 1) out += ',';
    out += fmt::format(
        R"({{"kind":"addition","new_line":{},"text":"  table[{}] = mix(table[{}], 0x5f3759df);"}})",
        i, i, i - 1);
  }
  return reply_of(out + R"(]}],"truncated":false,"omitted_lines":0})");
}

// A whole file's text in one member, as "agent.read" gives a pane's.
std::string big_file(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    text += fmt::format("    let row_{} = frame.rows[{}].clone(); // \\\"copied\\\"\\n", i, i);
  }
  return reply_of(R"({"text":")" + text + "\"}");
}

// "agent.list" of a busy daemon: every agent with all its members.
std::string long_agent_list(std::size_t agents) {
  std::string out = R"({"agents":[)";
  for (std::size_t i = 0; i < agents; ++i) {
    if (i > 0) out += ',';
    out += fmt::format(
        R"({{"pane":"%{}","tab":"{}","agent":"claude","name":"agent {}","status":"working",)"
        R"("workspace_id":"ws-{}","workspace_name":"workspace {}","cwd":"/home/dev/src/project-{}",)"
        R"("branch":"feature/{}","session":"{:08x}-1c2d-4e5f","agent_session_title":"Fix the build",)"
        R"("title":"claude: fixing the build"}})",
        i, i % 100, i, i % 12, i % 12, i, i, i * 7919);
  }
  return reply_of(out + "]}");
}

// "files.tree" of a large checkout, every folder expanded.
std::string big_tree(std::size_t rows) {
  std::string out = R"({"root":"/home/dev/src/project","rows":[)";
  for (std::size_t i = 0; i < rows; ++i) {
    if (i > 0) out += ',';
    out += fmt::format(
        R"({{"name":"file_{}.rs","path":"/home/dev/src/project/crates/c{}/src/file_{}.rs",)"
        R"("depth":{},"dir":{},"expanded":false}})",
        i, i % 50, i, 1 + i % 6, i % 10 == 0 ? "true" : "false");
  }
  return reply_of(out + "]}");
}

struct Measured {
  std::size_t peak = 0;       // the most held at once above the text, by the heap's count
  std::size_t estimated = 0;  // the most the reply's hold took of its budget, the text included
  bool ok = false;
};

Measured measure(std::string text, reply_budget::Budget& budget) {
  Measured m;
  heap_count::Peak peak;
  {
    reply_budget::Hold hold(budget);
    if (!hold.resize(text.capacity())) return m;
    auto read = read_reply(std::move(text), hold);
    m.ok = read.has_value();
  }
  m.peak = peak.bytes();
  m.estimated = budget.peak();
  return m;
}

// The factor the window's bound rests on (reply_budget.h): the largest replies it takes cost a few
// times their text while parsed.
constexpr double kValidPeakPerByte = 8.0;

TEST(ReplyMemory, TheLargestValidRepliesPeakWithinAFewTimesTheirSize) {
  // Tens of MiB each; a tenth of that in an instrumented build, which is ten times slower.
  constexpr std::size_t kScale = korvo_testing::kInstrumentedSlowdown;
  const struct {
    const char* name;
    std::string text;
  } kCases[] = {
      {"a whole file's diff", big_diff(300'000 / kScale)},
      {"a file's text", big_file(400'000 / kScale)},
      {"a long agent list", long_agent_list(50'000 / kScale)},
      {"a large files tree", big_tree(150'000 / kScale)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    reply_budget::Budget budget(reply_budget::kSharedLimit);
    const std::size_t size = c.text.size();
    const Measured m = measure(c.text, budget);
    ASSERT_TRUE(m.ok);
    const double per_byte = static_cast<double>(m.peak) / static_cast<double>(size);
    std::printf("%-22s %6.1f MiB text: peak %6.1f MiB above it (%.2f per byte), held %6.1f MiB\n",
                c.name, size / double(kMiB), m.peak / double(kMiB), per_byte,
                m.estimated / double(kMiB));
    EXPECT_LE(per_byte, kValidPeakPerByte);
    // The budget's estimate is what the reply really held, or more: the text and the peak.
    EXPECT_GE(m.estimated + kMiB, size + m.peak);
  }
}

// Shapes that cost the parser the most per byte, about a MiB each. With room enough, each
// costs at most kValuePerTextByte times its size beside its text, or is refused; with little
// room, none holds more than its budget allows.
TEST(ReplyMemory, HostileShapesStayWithinTheirBoundAndTheirBudget) {
  const auto repeat = [](std::string_view unit, std::size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
  };
  const std::size_t n = 256 * 1024;
  const struct {
    const char* name;
    std::string text;
  } kCases[] = {
      {"empty arrays", reply_of("[" + repeat("[],", n) + "[]]")},
      {"empty objects", reply_of("[" + repeat("{},", n) + "{}]")},
      {"empty texts", reply_of("[" + repeat("\"\",", n) + "\"\"]")},
      {"small numbers", reply_of("[" + repeat("0,", n) + "0]")},
      {"repeated keys", reply_of("{" + repeat("\"a\":{},", n) + "\"a\":1}")},
      {"small objects", reply_of("[" + repeat("{\"a\":[0]},", n) + "{}]")},
      {"literals and space", reply_of("[" + repeat("true,  ", n) + "null]")},
      {"one long number", reply_of(std::string(kMaxJsonNumber + 1, '7'))},
      {"a cut line", reply_of("[" + repeat("[[],{}],", n))},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::size_t size = c.text.size();
    reply_budget::Budget ample(reply_budget::kSharedLimit);
    const Measured m = measure(c.text, ample);
    std::printf("%-20s %5.2f MiB text: peak %5.2f per byte above it, held %5.2f per byte, %s\n",
                c.name, size / double(kMiB), double(m.peak) / double(size),
                double(m.estimated) / double(size), m.ok ? "read" : "refused");
    EXPECT_LE(m.peak, kValuePerTextByte * size);
    EXPECT_GE(m.estimated + kMiB, size + m.peak);

    reply_budget::Budget tight(4 * kMiB);
    const Measured t = measure(c.text, tight);
    EXPECT_LE(size + t.peak, tight.limit() + kMiB);
    EXPECT_EQ(tight.in_use(), 0u);
  }
}

std::filesystem::path fake_ssh(const korvo_testing::TempDir& dir, const std::string& body) {
  const auto path = dir.path() / "ssh";
  korvo_testing::write_file(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

// Six clients receive one valid reply each at the same time. Each fits the budget alone, all six
// do not: what they hold together stays within it, and those that do not fit are refused.
TEST(ReplyBudget, SeveralClientsReceivingHugeRepliesAtOnceStayWithinTheirBudget) {
  korvo_testing::TempDir dir;
  const std::string reply = big_diff(80'000);  // about 7 MiB, about 40 MiB held while parsed
  korvo_testing::write_file(dir.path() / "reply", reply + "\n");
  korvo_testing::ScopedEnv env(
      {{"DASKO_SSH", fake_ssh(dir, "cat '" + (dir.path() / "reply").string() + "'").string()}});
  reply_budget::Budget budget(96 * kMiB);
  constexpr int kClients = 6;
  std::vector<std::string> failures(kClients);  // empty for a reply that was read
  heap_count::Peak peak;
  {
    std::vector<std::jthread> clients;
    for (int i = 0; i < kClients; ++i) {
      clients.emplace_back([&, i] {
        ControlClient client(Endpoint(SshEndpoint{transport::SshTarget{"box", "dasko", "work"}}),
                             budget);
        auto result = client.request("diff.get", Json::object());
        if (!result) failures[i] = result.error().message();
      });
    }
  }
  std::printf("%d clients at once: peak %.1f MiB, budget %.0f MiB\n", kClients,
              peak.bytes() / double(kMiB), budget.limit() / double(kMiB));
  int read = 0;
  for (const auto& failure : failures) {
    if (failure.empty()) {
      ++read;
    } else {
      EXPECT_EQ(failure, "control API error: diff.get: reply too large");
    }
  }
  EXPECT_GE(read, 1);
  EXPECT_LT(read, kClients);
  EXPECT_LE(peak.bytes(), budget.limit() + 2 * kMiB);
  EXPECT_EQ(budget.in_use(), 0u);
}

}  // namespace
}  // namespace korvo_client::control
