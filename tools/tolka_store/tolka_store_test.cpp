// Tests of `tolka-store`: commands against a configuration directory, what they print, and the
// program itself racing for the identity key.
#include "tools/tolka_store/tolka_store.h"

#include <gtest/gtest.h>

#include <latch>
#include <sstream>
#include <thread>

#include "korvo_client/child_process.h"
#include "korvo_client/json.h"
#include "korvo_db/db.h"
#include "korvo_p2p/keys.h"
#include "testing/temp_dir.h"

namespace tolka_store {
namespace {

namespace fs = std::filesystem;
using korvo_testing::file_mode;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;

// `lines` suits the store commands; the output of `device-id` is a bare ID, so tests read it from
// `out`.
struct Outcome {
  int status;
  std::vector<korvo_client::Json> lines;  // stdout, one JSON value per line
  std::string out;
  std::string err;
};

// Runs one command in process and opens the stores anew each time, so state passes between calls
// only through `home`. The views in `args` point into `home` and `words`, which both live until
// the function returns.
Outcome tool(const fs::path& home, std::vector<std::string> words) {
  std::vector<std::string_view> args = {"--home", home.native()};
  args.insert(args.end(), words.begin(), words.end());
  std::ostringstream out;
  std::ostringstream err;
  Outcome o{run(args, out, err), {}, out.str(), err.str()};
  std::istringstream lines(o.out);
  for (std::string line; std::getline(lines, line);) {
    o.lines.push_back(korvo_client::parse_json_or_discarded(line));
  }
  return o;
}

// Reads the database directly, without the tool, to show what was really stored. A missing row and
// a failed read both give no value.
std::optional<std::string> stored_row(const fs::path& home, const std::string& name) {
  auto db = korvo_db::Db::at(home);
  auto held = db.conn();
  auto body = korvo_db::get_text(held.connection(), name);
  return body ? *body : std::nullopt;
}

// Works out the ID from the key file independently of the tool. A file of the wrong size gives a
// descriptive text instead, which matches no ID and shows the size in the test's failure message.
std::string id_in_file(const fs::path& file) {
  const std::string bytes = read_file(file);
  korvo_p2p::SecretKey::Seed seed{};
  if (bytes.size() != seed.size())
    return "a key file of " + std::to_string(bytes.size()) + " bytes";
  std::copy(bytes.begin(), bytes.end(), seed.begin());
  return korvo_p2p::SecretKey::from_seed(seed).public_id().to_string();
}

// As long as a printed device ID, which is 64 characters.
const std::string kAnn(64, 'a');

TEST(TolkaStoreTool, PrintsTheResultThenBothStores) {
  TempDir tmp;
  const fs::path home = tmp.path() / "home";
  auto opened = tool(home, {"open"});
  ASSERT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(opened.out,
            "{\"result\":\"ok\"}\n"
            "{\"contacts\":[],\"requests\":[]}\n"
            "{\"channels\":[],\"left\":[],\"removed\":{},\"agents\":{}}\n");
  EXPECT_EQ(stored_row(home, "contacts"), std::nullopt);  // opening writes nothing

  // The outer spaces are dropped and the inner run of space and tab becomes one space.
  auto added = tool(home, {"add", kAnn, "  Ann \t Lee "});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.lines[1]["contacts"][0]["name"], "Ann Lee");
  // A new process reads what the last one stored.
  EXPECT_EQ(tool(home, {"contact", kAnn}).lines[0]["result"]["name"], "Ann Lee");
  EXPECT_EQ(tool(home, {"pair", std::string(64, 'b'), "box"}).lines[0]["result"],
            korvo_client::parse_json_or_discarded(R"({"outcome":"pending","new":true})"));

  auto made = tool(home, {"create", "##Release  Crew", kAnn});
  ASSERT_EQ(made.status, 0) << made.err;
  const auto channel = made.lines[0]["result"];
  // The leading # signs go, the letters become lower case, and each of the two spaces becomes its
  // own hyphen.
  EXPECT_EQ(channel["name"], "release--crew");
  // The channel belongs to the device that created it; substr cuts off the line feed after the ID.
  EXPECT_EQ(channel["owner"], tool(home, {"device-id"}).out.substr(0, 64));
  EXPECT_EQ(made.lines[2]["channels"][0], channel);
  const std::string id = channel["id"];
  EXPECT_EQ(tool(home, {"set-agent", id, std::string(64, 'c'), "attach"}).lines[2]["agents"][id],
            korvo_client::Json::array({std::string(64, 'c')}));
}

TEST(TolkaStoreTool, RefusesBadUsageAndReportsFailures) {
  TempDir tmp;
  std::ostringstream out;
  std::ostringstream err;
  // Calls run() directly because tool() always puts `--home` in front.
  EXPECT_EQ(run({"open"}, out, err), 2);
  EXPECT_NE(err.str().find("usage: tolka-store --home DIR COMMAND"), std::string::npos);
  EXPECT_EQ(tool(tmp.path(), {"nope"}).status, 2);
  // `knock` has one word too few here and `rename` below has one too many, so both bounds are
  // covered.
  EXPECT_EQ(tool(tmp.path(), {"knock"}).status, 2);
  EXPECT_EQ(tool(tmp.path(), {"rename", "a", "b", "c"}).status, 2);
  // Three words satisfy the count, so the refusal comes from the command itself, with status 1 and
  // nothing on `out`.
  auto bad_flag = tool(tmp.path(), {"set-agent", "c", "a", "maybe"});
  EXPECT_EQ(bad_flag.status, 1);
  EXPECT_EQ(bad_flag.err, "tolka-store: set-agent takes attach or detach, not maybe\n");
  EXPECT_EQ(bad_flag.out, "");
}

TEST(TolkaStoreTool, ACorruptChannelsRowIsKeptAsBadWhenTheNextChangeIsWritten) {
  TempDir tmp;
  const fs::path home = tmp.path();
  // Cut off after a key, so it cannot be parsed as JSON.
  const std::string corrupt = "{\"channels\":[{\"id\":\"x\",\"name\":";
  {
    // The inner scope gives up the connection and the database handle before the tool opens the
    // same database.
    auto db = korvo_db::Db::at(home);
    auto held = db.conn();
    ASSERT_TRUE(korvo_db::put_text(held.connection(), "channels", corrupt).has_value());
  }
  auto made = tool(home, {"create", "ops"});
  ASSERT_EQ(made.status, 0) << made.err;
  // The "warning: " prefix comes from the pattern that the tool's temporary logger sets.
  EXPECT_NE(made.err.find("warning: korvo_client::tolka::store: could not read channels from "
                          "the database: stored document: "),
            std::string::npos)
      << made.err;
  EXPECT_NE(made.err.find("kept the unreadable channels document as channels.bad"),
            std::string::npos)
      << made.err;
  // The old text must survive byte for byte under the new name, while the `channels` row now
  // equals the document the tool printed.
  EXPECT_EQ(stored_row(home, "channels.bad"), corrupt);
  auto stored = korvo_client::parse_json_or_discarded(stored_row(home, "channels").value_or(""));
  EXPECT_EQ(stored, made.lines[2]);
}

TEST(TolkaStoreTool, ImportsTheLegacyContactsFileOnce) {
  TempDir tmp;
  const fs::path home = tmp.path();
  const fs::path legacy = home / "tolka" / "contacts.json";
  // The import goes through the record reader: the unknown `colour` is dropped and the missing
  // `requests` is written as an empty list.
  write_file(legacy, R"({"contacts":[{"id":"aa","name":"Ann","added":5,"colour":"red"}]})");
  ASSERT_EQ(tool(home, {"open"}).status, 0);
  EXPECT_EQ(stored_row(home, "contacts"),
            R"({"contacts":[{"id":"aa","name":"Ann","added":5}],"requests":[]})");
  // The renamed file is no longer at the path the import reads, so the same contacts are not
  // brought in again.
  EXPECT_FALSE(fs::exists(legacy));
  EXPECT_TRUE(fs::exists(home / "tolka" / "contacts.json.migrated"));
}

// Starts the built program as a real process, which the race below needs. If it cannot start, the
// check fails and an empty output is returned, so the calling thread can carry on.
korvo_client::child_process::Output device_id_process(const fs::path& home) {
  auto done = korvo_client::child_process::run(
      korvo_client::Command(TOLKA_STORE_PATH).arg("--home").arg(home.string()).arg("device-id"));
  EXPECT_TRUE(done.has_value()) << done.error().message();
  return done ? *done : korvo_client::child_process::Output{};
}

TEST(TolkaStoreProgram, ProcessesStartedTogetherPrintTheOneIdInTheKeyFile) {
  TempDir tmp;
  // Each round uses a fresh directory, so the key has to be created again under the same race.
  for (int round = 0; round < 3; ++round) {
    const fs::path home = tmp.path() / std::to_string(round);
    constexpr int kProcesses = 8;
    std::vector<std::string> printed(kProcesses);
    // Holds all eight threads until the last one arrives, so that the processes start as close
    // together as possible.
    std::latch start(kProcesses);
    std::vector<std::thread> threads;
    for (int p = 0; p < kProcesses; ++p) {
      // `p` is captured by value because the loop goes on changing it. Each thread writes only its
      // own element of a vector that was sized beforehand, so no lock is needed.
      threads.emplace_back([&, p] {
        start.arrive_and_wait();
        auto done = device_id_process(home);
        printed[p] = done.success() ? done.stdout_bytes : "failed: " + done.stderr_text();
      });
    }
    for (auto& t : threads) t.join();
    const fs::path key = home / "tolka" / "identity.key";
    // Comparing with the file, not just with each other, also catches a process that printed the
    // ID of a key that was not kept.
    for (const auto& id : printed) EXPECT_EQ(id, id_in_file(key) + "\n") << round;
    // The folder and the key must be accessible to their owner only.
    EXPECT_EQ(file_mode(home / "tolka"), 0700);
    EXPECT_EQ(file_mode(key), 0600);
  }
}

TEST(TolkaStoreProgram, AShortKeyFileIsRefusedAndLeftAsItIs) {
  TempDir tmp;
  const fs::path key = tmp.path() / "tolka" / "identity.key";
  // One byte short of the 32 that a key needs.
  const std::string short_key(31, '\x07');
  write_file(key, short_key);
  auto done = device_id_process(tmp.path());
  EXPECT_FALSE(done.success());
  EXPECT_EQ(done.stdout_bytes, "");
  EXPECT_EQ(done.stderr_bytes,
            "tolka-store: could not use the identity key: " + key.string() + " is not 32 bytes\n");
  // The file must stay as it was: writing a new key over it would give the device another ID.
  EXPECT_EQ(read_file(key), short_key);
}

}  // namespace
}  // namespace tolka_store
