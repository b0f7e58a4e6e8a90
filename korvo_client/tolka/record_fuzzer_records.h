// korvo_client/tolka/record_fuzzer_records.h — the record fuzzer's check of one record type:
// read from text by each source and from a peer's reply, a record read must write text that
// reads back to the same record. Instantiated once for each record the fuzzer reads, in
// record_fuzzer_documents.cpp and record_fuzzer_results.cpp, so that the round trips compile
// in parts beside the fuzzer's other checks.
#pragma once

#include <string_view>
#include <variant>

#include "korvo_client/json.h"
#include "korvo_client/tolka/contacts_file.h"
#include "korvo_client/tolka/offline_file.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/record_io.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_client/tolka/watch_event.h"
#include "korvo_client/tolka/wire.h"
#include "korvo_client/tolka/work.h"

namespace korvo_client::tolka::fuzzing {

template <class T>
void expect_written_reads_back(const T& record) {
  auto back = read_text<T>(write_text(record), Source::Stored);
  if (!back || !(*back == record)) __builtin_trap();
}

// A record as each source reads it from text, and as it arrives inside a peer's reply.
template <class T>
void check_record(std::string_view text) {
  for (Source source : {Source::Reply, Source::Watch, Source::Stored}) {
    auto record = read_text<T>(text, source);
    if (!record) {
      (void)record.error().to_string();
      continue;
    }
    expect_written_reads_back(*record);
  }
  auto reply = wire::parse_reply(text);
  if (!reply) return;
  const auto* result = std::get_if<korvo_client::Json>(&*reply);
  if (result == nullptr) return;
  auto record = read_json<T>(*result);
  if (!record) return;
  expect_written_reads_back(*record);
  auto again = read_json<T>(write_json(*record));
  if (!again || !(*again == *record)) __builtin_trap();
}

// record_fuzzer_documents.cpp: the stored documents and the conversation records.
extern template void check_record<contacts::File>(std::string_view);
extern template void check_record<channels::File>(std::string_view);
extern template void check_record<offline::File>(std::string_view);
extern template void check_record<watch::Snapshot>(std::string_view);
extern template void check_record<Transcript>(std::string_view);
extern template void check_record<TranscriptItem>(std::string_view);
extern template void check_record<ConversationInfo>(std::string_view);
extern template void check_record<Quote>(std::string_view);
// record_fuzzer_results.cpp: the other results of the agents' calls.
extern template void check_record<Health>(std::string_view);
extern template void check_record<About>(std::string_view);
extern template void check_record<Agents>(std::string_view);
extern template void check_record<Sessions>(std::string_view);
extern template void check_record<Session>(std::string_view);
extern template void check_record<Ack>(std::string_view);
extern template void check_record<WorkBoard>(std::string_view);
extern template void check_record<Routines>(std::string_view);

}  // namespace korvo_client::tolka::fuzzing
