// A person's served device, compiled once for the peer tests (served_person_test_support.h).
#include "korvo/gui/session_view/served_person_test_support.h"

#include <gtest/gtest.h>

#include <thread>

#include "korvo_client/json.h"
#include "tools/tolka_cli/served_peer_test_support.h"

namespace korvo::gui::session_view::testing {

using korvo_client::Json;

Person::Person(const std::filesystem::path& home, const std::string& a_id)
    : served(std::make_unique<tolka_cli::testing::ServedPeer>(home.string())) {
  // The greeting has to be read before the first command, since `command` would skip it as a line
  // that is no answer, and the ID and ticket would be lost.
  const Json hello = served->next();
  EXPECT_TRUE(hello.is_object()) << served->err();
  id = hello["id"].get<std::string>();
  ticket = hello["ticket"].get<std::string>();
  command(R"({"command":"add","id":")" + a_id + R"(","name":"A"})");
}

// Defined here because the header only declares `ServedPeer`, and the `unique_ptr` needs the full
// type to delete it.
Person::~Person() = default;

void Person::command(const std::string& line) {
  served->send(line);
  // A discarded value marks the end of the output, so a server that quits fails the test instead
  // of looping forever.
  for (Json out = served->next(); !out.is_discarded(); out = served->next()) {
    if (out.contains("done") || out.contains("error")) {
      EXPECT_TRUE(out.contains("done")) << out.dump();
      return;
    }
  }
  ADD_FAILURE() << "the served peer ended";
}

void Person::stop() {
  // Reads alongside `finish`, so the server is not stuck on unread output while its exit is
  // awaited. The thread uses `this` and must be joined before returning.
  std::thread drain([this] {
    while (!served->next().is_discarded()) {
    }
  });
  EXPECT_EQ(served->finish(), 0);
  drain.join();
}

}  // namespace korvo::gui::session_view::testing
