// testing/fake_dasko/live/state_reader.h — reading the saved document of the session's state,
// shared by state_read.cpp (the document, workspaces and tabs) and state_read_records.cpp (the
// agents and the work). Each reader names the first fault it finds in `error`.
#pragma once

#include <filesystem>
#include <string>

#include "korvo_client/json.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/session_state.h"

namespace korvo_testing::fake_dasko::live {

struct StateReader {
  std::string error;

  // A member into `out`; an absent one keeps its default, one of another type fails.
  template <class T>
  bool take(const korvo_client::Json& object, const char* key, T& out) {
    return read_member(object, key, out) || wrong_type(key);
  }
  bool path(const korvo_client::Json& object, const char* key, std::filesystem::path& out);
  // The member's list; an absent one is empty, one that is no list fails.
  const korvo_client::Json& list(const korvo_client::Json& object, const char* key);
  bool fail(std::string why);
  bool wrong_type(const char* key);
};

bool read_agent(StateReader& r, const korvo_client::Json& j, AgentRecord& a);
bool read_task(StateReader& r, const korvo_client::Json& j, TaskRecord& t);
bool read_automation(StateReader& r, const korvo_client::Json& j, AutomationRecord& a);
bool read_note(StateReader& r, const korvo_client::Json& j, NoteRecord& n);

}  // namespace korvo_testing::fake_dasko::live
