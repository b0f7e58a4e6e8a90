// korvo/gui/jobs/ports_listing_test.cpp — the agents' port listings answered on a kept
// `korvo ctl` slot, against a real sshd on 127.0.0.1 whose "remote" machine runs
// `python3 -m http.server`: a listing that fails, for a listing and a forward alike, and a
// listing that names the machine and the forwarded ports' addresses.
#include "korvo/gui/jobs/ports_jobs.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <string>

#include "korvo/gui/jobs/ports_jobs_test_support.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo_client/json.h"

namespace korvo::gui::jobs {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;
using testing::AgentPorts;
using testing::unused_port;

TEST_F(AgentPorts, AFailedListingIsAnsweredAndPosted) {
  korvo_testing::write_file(dir_.path() / "bad-ssh", "#!/bin/sh\necho 'no route to m1' >&2\nexit 255\n");
  fs::permissions(dir_.path() / "bad-ssh", fs::perms::owner_all);
  env_.set("DASKO_SSH", (dir_.path() / "bad-ssh").string());
  serve([this](auto slot) { agent_forward_port(*tx_, sshd_->target(), "m1", port_, slot); });
  const auto reply = ask(fmt::format(R"({{"cmd":"ports_forward","port":{}}})", port_));
  EXPECT_FALSE(reply.ok);
  ASSERT_TRUE(reply.error.has_value());
  EXPECT_NE(reply.error->find("no route to m1"), std::string::npos) << *reply.error;

  auto messages = posted();
  ASSERT_EQ(messages.size(), 2u);
  const auto* listing = std::get_if<Listing>(&messages[0]);
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->machine, "m1");
  EXPECT_EQ(listing->ports.error(), *reply.error);
  EXPECT_TRUE(std::holds_alternative<Abandoned>(messages[1]));

  serve([this](auto slot) { agent_list_ports(sshd_->target(), "box", {}, slot); });
  const auto listed = ask(R"({"cmd":"ports_list"})");
  EXPECT_FALSE(listed.ok);
  EXPECT_EQ(listed.error, reply.error);
}

TEST_F(AgentPorts, AListingNamesTheMachineAndOnlyForwardedPortsHaveAnAddress) {
  for (const bool forwarded : {false, true}) {
    SCOPED_TRACE(forwarded ? "forwarded" : "not forwarded");
    ports_tab::ForwardedPorts forwards;
    if (forwarded) forwards[port_] = 4242;
    serve([this, forwards](auto slot) { agent_list_ports(sshd_->target(), "box", forwards, slot); });
    const auto reply = ask(R"({"cmd":"ports_list"})");
    ASSERT_TRUE(reply.ok) << reply.error.value_or("");
    EXPECT_EQ((*reply.data)["machine"], "box");
    const Json* row = nullptr;
    for (const auto& r : (*reply.data)["ports"]) {
      if (r["port"] == port_) row = &r;
    }
    ASSERT_NE(row, nullptr) << reply.data->dump();
    EXPECT_EQ((*row)["url"], forwarded ? Json("http://localhost:4242") : Json(nullptr));
    EXPECT_FALSE((*row)["process"].get<std::string>().empty());
  }
}

}  // namespace
}  // namespace korvo::gui::jobs
