// korvo/gui/jobs/ports_jobs_test.cpp — forwards of a port against a real sshd on 127.0.0.1 whose
// "remote" machine runs `python3 -m http.server`: an agent's request answered on a kept
// `korvo ctl` slot with one answer line, the page behind the forward, a request that gives up,
// and the tab's own forward and kill. The listings are in ports_listing_test.cpp.
#include "korvo/gui/jobs/ports_jobs.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <string>
#include <thread>

#include "korvo/ctl/reply.h"
#include "korvo/ctl/server.h"
#include "korvo/gui/jobs/ports_jobs_test_support.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo_client/child_process.h"
#include "korvo_client/json.h"

namespace korvo::gui::jobs {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
using testing::AgentPorts;
using testing::answers;
using testing::unused_port;

TEST_F(AgentPorts, AForwardAnswersItsLocalAddressAndCarriesThePage) {
  // The forward that started carries the slot to the window, which answers once it has recorded
  // the forward; here the handler plays the window's part.
  std::vector<PortsMessage> kept;
  serve([this, &kept](auto slot) {
    agent_forward_port(*tx_, sshd_->target(), "m1", port_, slot);
    kept = posted();
    auto* started = kept.empty() ? nullptr : std::get_if<Forwarded>(&kept[0]);
    if (started == nullptr || !started->slot || !started->result) return;
    korvo::ctl::answer(
        started->slot,
        {.ok = true, .data = ports_tab::forward_reply(port_, started->result->local_port, false)});
  });
  const auto reply = ask(fmt::format(R"({{"cmd":"ports_forward","port":{}}})", port_));
  ASSERT_TRUE(reply.ok) << reply.error.value_or("");
  const Json& data = *reply.data;
  const auto local = data["local_port"].get<std::uint16_t>();
  EXPECT_NE(local, port_) << "the port's own number is taken here by the same server";
  EXPECT_EQ(data.dump(), fmt::format(R"({{"port":{},"local_port":{},"url":"http://localhost:{}",)"
                                     R"("already_forwarded":false}})",
                                     port_, local, local));

  auto messages = std::move(kept);
  ASSERT_EQ(messages.size(), 1u);
  auto* forwarded = std::get_if<Forwarded>(&messages[0]);
  ASSERT_NE(forwarded, nullptr);
  EXPECT_EQ(forwarded->machine, "m1");
  EXPECT_TRUE(forwarded->slot) << "the window answers the agent";
  EXPECT_EQ(forwarded->port, port_);
  ASSERT_TRUE(forwarded->result.has_value()) << forwarded->result.error();
  EXPECT_EQ(forwarded->result->local_port, local);

  auto page = korvo_client::child_process::run(
      korvo_client::Command("curl").arg("-s").arg("--max-time").arg("10").arg(
          data["url"].get<std::string>() + "/index.html"));
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->stdout_bytes, "hello from the machine\n");
}

TEST_F(AgentPorts, APortNothingListensOnGivesUpAndAbandonsTheEntry) {
  const std::uint16_t idle = unused_port();
  serve([this, idle](auto slot) { agent_forward_port(*tx_, sshd_->target(), "m1", idle, slot); });
  const auto reply = ask(fmt::format(R"({{"cmd":"ports_forward","port":{}}})", idle));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, fmt::format("nothing is listening on port {} on that machine", idle));
  auto messages = posted();
  ASSERT_EQ(messages.size(), 1u);
  const auto* abandoned = std::get_if<Abandoned>(&messages[0]);
  ASSERT_NE(abandoned, nullptr);
  EXPECT_EQ(abandoned->port, idle);
}

TEST_F(AgentPorts, TheTabsForwardCarriesThePageAndItsKillStopsTheServer) {
  auto message = forward_port_job(sshd_->target(), "m1", "localhost", port_);
  auto* forwarded = std::get_if<Forwarded>(&message);
  ASSERT_NE(forwarded, nullptr);
  ASSERT_TRUE(forwarded->result.has_value()) << forwarded->result.error();
  const auto local = forwarded->result->local_port;
  EXPECT_NE(local, port_);
  EXPECT_TRUE(answers(local));
  forwarded->result = std::unexpected(std::string("dropped"));  // drops the forward and its ssh
  for (int i = 0; i < 100 && answers(local); ++i) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(answers(local));

  auto wrong_port = kill_port_job(std::nullopt, std::nullopt, "python3", web_->pid(), unused_port());
  EXPECT_FALSE(std::get<Killed>(wrong_port).result.has_value()) << "the pid no longer holds it";
  EXPECT_TRUE(answers(port_));
  auto killed = std::get<Killed>(kill_port_job(std::nullopt, "m1", "python3", web_->pid(), port_));
  EXPECT_TRUE(killed.result.has_value()) << killed.result.error();
  EXPECT_EQ(killed.command, "python3");
  EXPECT_EQ(killed.machine, "m1");
  EXPECT_EQ(killed.port, port_);
}

}  // namespace
}  // namespace korvo::gui::jobs
