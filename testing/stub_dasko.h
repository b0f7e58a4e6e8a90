// testing/stub_dasko.h — a daemon binary made of a shell script, for tests of the code that runs
// the daemon's command line: it logs the words of every call with the DASKO_HOME and
// DASKO_SESSION it was given, answers "machine list --json" from a fixture, and answers any other
// call as the test scripts it (exit status, standard output, standard error).
//   korvo_testing::StubDasko dasko;  // DASKO_BIN names it while it lives
//   dasko.set_list(R"({"machines": [{"id": "m1"}]})");
//   dasko.answer("machine enable *", {.exit = 1, .err = "boom"});
//   run_the_code_under_test(dasko.home());
//   EXPECT_EQ(dasko.words(), (std::vector<std::string>{"machine enable m1"}));
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_testing {

// How the stub answers one call.
struct StubReply {
  int exit = 0;
  std::string out = {};     // written to standard output as it stands
  std::string err = {};     // written to standard error as it stands
  std::string script = {};  // shell run before the reply is written ("sleep 3")
};

// One call as the stub saw it.
struct StubCall {
  std::string words;    // all of them, "--session S" included, joined by blanks
  std::string home;     // DASKO_HOME; "" when unset
  std::string session;  // DASKO_SESSION; "unset" when unset
  friend bool operator==(const StubCall&, const StubCall&) = default;
};

class StubDasko {
 public:
  enum class Placement {
    DaskoBin,  // DASKO_BIN names the stub, and DASKO_SESSION is "elsewhere" so that a child that
               // keeps it is seen
    Remote,    // only the file: the daemon of a machine that a stand-in ssh reaches
  };

  // A stub that lists no machines and answers everything else with exit 0 and no output.
  explicit StubDasko(Placement placement = Placement::DaskoBin);
  StubDasko(const StubDasko&) = delete;
  StubDasko& operator=(const StubDasko&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A daemon home for the test to pass on; not created.
  const std::filesystem::path& home() const { return home_; }

  // The standard output of "machine list --json".
  void set_list(const std::string& json);
  // Answers the calls whose words, after a leading "--session NAME", match `pattern` ("*" stands
  // for any text, everything else for itself). The first matching pattern in the order given
  // answers; answering a pattern again replaces its reply.
  void answer(const std::string& pattern, StubReply reply);

  // Every call so far, in order.
  std::vector<StubCall> calls() const;
  // Only their words.
  std::vector<std::string> words() const;

 private:
  void write_script() const;

  TempDir dir_;
  std::filesystem::path path_ = dir_.path() / "dasko";
  std::filesystem::path home_ = dir_.path() / "home";
  std::filesystem::path log_ = dir_.path() / "calls";
  std::vector<std::pair<std::string, StubReply>> answers_;
  std::optional<ScopedEnv> env_;
};

}  // namespace korvo_testing
