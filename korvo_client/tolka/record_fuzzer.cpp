// korvo_client/tolka/record_fuzzer.cpp — libFuzzer target for the chat records: the envelopes and
// results a peer sends, the watch stream's lines, the documents this client stores (which a
// damaged database or an older version hands back) and the relay settings. The first byte picks
// what the rest is read as. Any text must give a record or a ReadError, never a crash; a record
// read must write text that reads back to the same record, and a peer's envelope must survive
// its own writer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "korvo_client/json.h"
#include "korvo_client/relay.h"
#include "korvo_client/tolka/journal.h"
#include "korvo_client/tolka/record_fuzzer_records.h"
#include "korvo_client/tolka/record_io.h"
#include "korvo_client/tolka/watch_event.h"
#include "korvo_client/tolka/wire.h"

namespace {

using namespace korvo_client::tolka;
using fuzzing::check_record;

// Records without a writer: the journal is only imported, watch lines only arrive.
void check_journal_line(std::string_view text) {
  (void)chat::read_record(text);
  (void)read_text<chat::Record>(text, Source::Reply);
}

void check_watch_line(std::string_view text) {
  (void)watch::read_line(text);
  (void)read_text<watch::WatchEvent>(text, Source::Stored);
}

// The relay settings: a relay object read writes back the same settings, and settings.json's
// text reads as `load_settings` would.
void check_relay_object(std::string_view text) {
  auto value = korvo_client::strict_json::parse(text);
  if (!value) return;
  auto relay = korvo_client::relay::read_settings(*value);
  if (!relay) return;
  auto written = korvo_client::strict_json::parse(korvo_client::relay::to_json(*relay).dump());
  if (!written) __builtin_trap();
  auto back = korvo_client::relay::read_settings(*written);
  if (!back || !(*back == *relay)) __builtin_trap();
}

void check_relay_settings(std::string_view text) {
  (void)korvo_client::relay::settings_from_text(text);
}

// The envelopes: what was read writes out and reads back the same.
void check_envelopes(std::string_view text) {
  if (auto request = wire::parse_request(text)) {
    auto again = wire::parse_request(wire::request(request->method, request->params));
    if (!again || again->method != request->method || again->params != request->params) {
      __builtin_trap();
    }
  }
  if (auto reply = wire::parse_reply(text)) {
    auto again = wire::parse_reply(wire::reply(*reply));
    if (!again || *again != *reply) __builtin_trap();
  }
}

using Check = void (*)(std::string_view);
constexpr std::array<Check, 21> kChecks = {
    check_record<contacts::File>,
    check_record<channels::File>,
    check_record<offline::File>,
    check_record<watch::Snapshot>,
    check_relay_object,
    check_record<Health>,
    check_record<About>,
    check_record<Agents>,
    check_record<Sessions>,
    check_record<Session>,
    check_record<Ack>,
    check_record<Transcript>,
    check_record<TranscriptItem>,
    check_record<ConversationInfo>,
    check_record<Quote>,
    check_record<WorkBoard>,
    check_record<Routines>,
    check_journal_line,
    check_watch_line,
    check_relay_settings,
    check_envelopes,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  kChecks[data[0] % kChecks.size()](text);
  return 0;
}
