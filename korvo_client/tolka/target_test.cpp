// Tests of reading a pasted target, of wording a failed node call and of the errors' texts.
#include "korvo_client/tolka/target.h"

#include <gtest/gtest.h>

#include <asio/ip/address_v4.hpp>
#include <asio/ip/udp.hpp>
#include <cctype>
#include <optional>
#include <string>

#include "korvo_client/tolka/node/call_error.h"
#include "korvo_p2p/keys.h"
#include "korvo_p2p/ticket.h"

namespace korvo_client::tolka {
namespace {

// Checks the path from pasted text to Target, then from a failed node call to a TolkaError and its
// sentence. Each test walks a table of inputs with their expected results. Keys are generated on
// each run, so the expected IDs, short IDs and tickets are computed from the key instead of being
// written out.
std::string upper(std::string text) {
  // The inner cast matters because std::toupper is undefined for negative values, which a plain
  // char can hold.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(TolkaTarget, PastedTextsInOrderOfTheChecks) {
  const auto key = korvo_p2p::SecretKey::generate().public_id();
  const std::string id = key.to_string();
  // Carries a relay and a direct address, so that the ticket made from it has something to lose if
  // reading drops a part.
  const korvo_p2p::EndpointAddr addr{
      key,
      korvo_p2p::RelayUrl::parse("http://127.0.0.1:3340").value(),
      {asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 9000)}};
  const std::string ticket = korvo_p2p::to_ticket(addr);
  // (0, -1): a point of order 2, which no key may be; in capitals, to show it is quoted as typed.
  const std::string small_order = "EC" + std::string(60, 'F') + "7F";
  const std::string not_an_id = "That is not a device ID (64 hexadecimal characters).";
  const std::string by_address =
      "tolka is reached by device ID now, not by address. Paste the device ID or ticket it "
      "printed.";

  // A row with a text expects success and leaves its error empty; a row without one expects
  // failure with exactly that message.
  const struct {
    std::string pasted;
    std::optional<std::string> text;    // the target's text when it reads
    std::optional<std::string> ticket;  // and its ticket
    std::string error;                  // else the message
  } kCases[] = {
      {" \t\n\u3000 ", {}, {}, "Enter the device ID or ticket of the tolka."},
      {"  " + upper(id) + " \n", id, {}, ""},
      {"https://x", {}, {}, by_address},
      {"a b", {}, {}, by_address},
      {"a\u00a0b", {}, {}, by_address},
      {"endpoint://" + id, {}, {}, by_address},
      {id.substr(1), {}, {}, not_an_id},
      {id + "0", {}, {}, not_an_id},
      {id.substr(1) + "g", {}, {}, not_an_id},
      {"127.0.0.1:9000", {}, {}, not_an_id},
      {"\n" + ticket + "\t", ticket, ticket, ""},
      {ticket + "x", {}, {}, not_an_id},
      // U+205F is white space and is trimmed; U+001C is not, so it stays and the id is no id.
      {"\u205f" + id + "\u205f", id, {}, ""},
      {"\u001c" + id, {}, {}, not_an_id},
      {" " + small_order + " ", {}, {}, small_order + " is not a device ID."},
  };
  for (const auto& c : kCases) {
    // Names the pasted text in a failure, since the rows share the same assertions.
    SCOPED_TRACE(c.pasted);
    auto target = parse_target(c.pasted);
    if (!c.text) {
      ASSERT_FALSE(target.has_value()) << target->text;
      // Compares the whole error, so the right sentence under another alternative than Message
      // would still fail.
      EXPECT_EQ(target.error(), TolkaError(TolkaError::Message{c.error}));
      // The checks below read the target, which a failed row does not have.
      continue;
    }
    ASSERT_TRUE(target.has_value()) << target.error().message();
    EXPECT_EQ(target->text, *c.text);
    // For a device ID row the expected ticket is empty, so this also checks that an ID is not
    // taken for a ticket.
    EXPECT_EQ(target->ticket(), c.ticket);
    // Holds for the ticket row too, because that ticket was made from the same key.
    EXPECT_EQ(target->id(), id);
    EXPECT_EQ(target->short_id(), id.substr(0, 8));
    EXPECT_EQ(target->addr.id, key);
  }
  // A ticket's addresses come with it; a device ID has none.
  EXPECT_EQ(parse_target(ticket)->addr, addr);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(parse_target(id)->addr, (korvo_p2p::EndpointAddr{key, std::nullopt, {}}));
}

TEST(TolkaTarget, FailedCallsNameTheTarget) {
  const Target target =
      parse_target(korvo_p2p::SecretKey::generate().public_id().to_string()).value();
  const std::string short_id = target.short_id();
  // Each row gives the node's failure, the error it becomes and the sentence shown for it.
  const struct {
    node::CallError call;
    TolkaError error;
    std::string text;
  } kCases[] = {
      {node::CallError::unreachable("handshake failed: x"),
       TolkaError::Unreachable{short_id, "handshake failed: x"},
       "Could not reach " + short_id + ": handshake failed: x"},
      {node::CallError::timed_out(), TolkaError::Unreachable{short_id, "no answer"},
       "Could not reach " + short_id + ": no answer"},
      {node::CallError::refused(wire::WireError("not_found", "No such conversation.")),
       TolkaError::Refused{"not_found", "No such conversation."}, "No such conversation."},
      {node::CallError::unreadable(), TolkaError::Unreadable{},
       "That tolka sent an answer korvo could not read"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const TolkaError error = call_error(target, c.call);
    // The refusal's code "not_found" does not appear in the sentence, so only this comparison
    // notices if it is lost.
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(error.message(), c.text);
  }
}

// Covers the alternatives that call_error does not produce. The 3 in the ApiMismatch sentence
// comes from kTolkaApi, so that row has to follow the constant when it changes.
TEST(TolkaError, DisplayTexts) {
  const struct {
    TolkaError error;
    std::string text;
  } kCases[] = {
      {TolkaError::Message{"Enter it."}, "Enter it."},
      {TolkaError::Start{"could not start the chat endpoint: x"},
       "could not start the chat endpoint: x"},
      {TolkaError::NotTolka{"0a1b2c3d"}, "0a1b2c3d answered, but it is not a tolka"},
      {TolkaError::NotAnAgent{"Another korvo."}, "Another korvo."},
      {TolkaError::ApiMismatch{4}, "That tolka speaks API 4, but this korvo needs 3"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.error.message(), c.text);
}

}  // namespace
}  // namespace korvo_client::tolka
