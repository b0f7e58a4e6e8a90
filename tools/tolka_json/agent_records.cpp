// tools/tolka_json/agent_records.cpp — the agent service's records of `tolka-json`.
#include "tools/tolka_json/record_table.h"

#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_client/tolka/work.h"

namespace tolka_json {

// Appends to the table and leaves the entries already in it alone; a name that is there twice is
// not noticed here. Each reader parses a value as its type and answers either the read error or
// the record written back as text.
void add_agent_records(std::vector<NamedRecord>& all) {
  namespace tolka = korvo_client::tolka;
  // NamedRecord keeps only a view of the name, so a name has to outlive the table, as these
  // literals do. The name is plain text: renaming a C++ type does not change it.
  all.insert(all.end(), {
      {"Health", record<tolka::Health>()},
      {"About", record<tolka::About>()},
      {"AgentDetail", record<tolka::AgentDetail>()},
      {"ModelDetail", record<tolka::ModelDetail>()},
      {"Agents", record<tolka::Agents>()},
      {"Agent", record<tolka::Agent>()},
      {"ModelRef", record<tolka::ModelRef>()},
      {"Sessions", record<tolka::Sessions>()},
      {"Session", record<tolka::Session>()},
      {"Ack", record<tolka::Ack>()},
      {"WorkBoard", record<tolka::WorkBoard>()},
      {"WorkItem", record<tolka::WorkItem>()},
      {"ClosedWork", record<tolka::ClosedWork>()},
      {"Routines", record<tolka::Routines>()},
      {"Routine", record<tolka::Routine>()},
      {"Quote", record<tolka::Quote>()},
      {"ToolCall", record<tolka::ToolCall>()},
      {"RunningTool", record<tolka::RunningTool>()},
      {"TranscriptItem", record<tolka::TranscriptItem>()},
      {"ConversationInfo", record<tolka::ConversationInfo>()},
      {"Transcript", record<tolka::Transcript>()},
  });
}

}  // namespace tolka_json
