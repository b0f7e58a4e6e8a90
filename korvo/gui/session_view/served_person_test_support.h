// korvo/gui/session_view/served_person_test_support.h — a person's device for the person side's
// peer tests: `tolka-cli serve` in a home of its own on 127.0.0.1, which knows this device as
// "A". Compiled once (served_person_test_support.cpp).
//   Person b(homes.path() / "b", f.id());
//   ASSERT_TRUE(f.stores.contacts->add(b.id, "B", b.ticket));
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace tolka_cli::testing {
class ServedPeer;
}  // namespace tolka_cli::testing

namespace korvo::gui::session_view::testing {

// A person's device served in `home`, which knows this device (`a_id`) as "A".
struct Person {
  Person(const std::filesystem::path& home, const std::string& a_id);
  ~Person();
  // Sends a command and skips printed lines up to its answer.
  void command(const std::string& line);
  // Ends the server; reading its output to the end lets it finish its writes.
  void stop();

  std::unique_ptr<tolka_cli::testing::ServedPeer> served;
  std::string id;
  std::string ticket;
};

}  // namespace korvo::gui::session_view::testing
