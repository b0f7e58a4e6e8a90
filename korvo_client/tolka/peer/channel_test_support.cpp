// korvo_client/tolka/peer/channel_test_support.cpp — the "chan.send" tests' device.
#include "korvo_client/tolka/peer/channel_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace korvo_client::tolka::peer::testing {

ChannelFixture::ChannelFixture() {
  for (const auto& [id, name] : {std::pair{a, "A"}, {c, "C"}, {d, "D"}}) {
    EXPECT_TRUE(directory->add(id, name, std::nullopt).has_value());
  }
}

ChannelFixture::~ChannelFixture() = default;

Json ChannelFixture::line(std::string content, Json extra) const {
  Json params{{"channel", kChannel},
              {"name", "crew"},
              {"members", {self, c}},
              {"owner", a},
              {"content", content}};
  for (const auto& [key, value] : extra.items()) params[key] = value;
  return params;
}

std::string ChannelFixture::thread_texts() {
  return query(std::string("select text from chat_lines where thread = '") + kThread +
               "' order by id");
}

}  // namespace korvo_client::tolka::peer::testing
