// korvo_client/tolka/peer/channel_test_support.h — a device for the "chan.send" tests: B, with
// the channel's owner, a member and a contact outside it as contacts, and the params of a line
// in B's channel "crew".
//   ChannelFixture b;
//   EXPECT_EQ(b.call(b.a, "chan.send", b.line("hi")), empty_answer());
#pragma once

#include <string>

#include "korvo_client/json.h"
#include "korvo_client/tolka/peer/peer_test_support.h"

namespace korvo_client::tolka::peer::testing {

inline constexpr const char* kChannel = "0123456789abcdef";
inline constexpr const char* kThread = "#0123456789abcdef";

// B, with A (the channel's owner), C (a member) and D (a contact outside it) as contacts.
struct ChannelFixture : PeerFixture {
  std::string a = new_device_id();
  std::string c = new_device_id();
  std::string d = new_device_id();

  ChannelFixture();
  ~ChannelFixture();

  // The params of A's line `content` in the channel of B and C, with `extra`'s members added.
  Json line(std::string content, Json extra = Json::object()) const;

  // The channel thread's texts here, oldest first, one a line.
  std::string thread_texts();
};

}  // namespace korvo_client::tolka::peer::testing
