// korvo_client/tolka/record_test_support.h — reading a record as a peer sends it and as this client
// stores it, and the writer → reader round trips, for the record tests.
//   auto h = from_peer<Health>(R"({"name":"tolka"})");
//   expect_round_trip(record);         // stored text and peer value
//   expect_stored_round_trip(entry);   // stored text only
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvo_client/json.h"
#include "korvo_client/tolka/record_io.h"

namespace korvo_client::tolka {

// A record as it arrives from a peer: parsed whole first, as the wire layer does.
template <class T>
Read<T> from_peer(std::string_view text) {
  return read_json<T>(parse_json(text).value());
}

template <class T>
Read<T> from_store(std::string_view text) {
  return read_text<T>(text, Source::Stored);
}

// What a writer emits reads back to the same record from stored text.
template <class T>
void expect_stored_round_trip(const T& record) {
  const std::string text = write_text(record);
  SCOPED_TRACE(text);
  auto stored = from_store<T>(text);
  ASSERT_TRUE(stored) << stored.error().to_string();
  EXPECT_EQ(*stored, record);
}

// The same, and also as a peer's value.
template <class T>
void expect_round_trip(const T& record) {
  expect_stored_round_trip(record);
  auto peer = read_json<T>(write_json(record));
  ASSERT_TRUE(peer) << peer.error().to_string();
  EXPECT_EQ(*peer, record);
}

}  // namespace korvo_client::tolka
