// korvo/gui/ports_tab/port_rows_test.cpp — the rows and the forward answer the agents read, as
// their compact JSON text: member order, unknown pids, and which ports have an address here.
#include "korvo/gui/ports_tab/port_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "korvo_client/json.h"

namespace korvo::gui::ports_tab {
namespace {

using korvo_client::ports::ListeningPort;

// The second row covers the missing values: no process name, no command and no pid, which must
// come out as two empty strings and a null.
const std::vector<ListeningPort> kListed = {
    {"node", "node server.js", "localhost", 41, 3000},
    {"", "", "[::1]", std::nullopt, 5432},
};

TEST(PortFields, RowsKeepTheirMemberOrderAndOnlyForwardedRemotePortsHaveAnAddress) {
  // In the second case 3000 is listed and forwarded, so it shows 3001. 5432 is listed without a
  // forward and gets null. 8080 is forwarded but not listed, and adds no row, because rows come
  // from the listing alone.
  const struct {
    const char* name;
    bool this_computer;
    ForwardedPorts forwards;
    const char* json;
  } kCases[] = {
      {"this computer: every port", true, {},
       R"([{"port":3000,"process":"node","pid":41,"command":"node server.js","url":"http://localhost:3000"},)"
       R"({"port":5432,"process":"","pid":null,"command":"","url":"http://localhost:5432"}])"},
      {"a machine: the forward's local port, null without one", false, {{3000, 3001}, {8080, 8081}},
       R"([{"port":3000,"process":"node","pid":41,"command":"node server.js","url":"http://localhost:3001"},)"
       R"({"port":5432,"process":"","pid":null,"command":"","url":null}])"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Comparing the dumped text checks the member order as well as the values.
    EXPECT_EQ(port_fields(kListed, c.forwards, c.this_computer).dump(), c.json);
  }
  // No ports still gives an array, since the result starts as one, not as null.
  EXPECT_EQ(port_fields({}, {}, true).dump(), "[]");
}

TEST(ForwardReply, NamesBothPortsAndTheLocalAddress) {
  EXPECT_EQ(forward_reply(3000, 3001, false).dump(),
            R"({"port":3000,"local_port":3001,"url":"http://localhost:3001","already_forwarded":false})");
  EXPECT_EQ(forward_reply(80, 80, true).dump(),
            R"({"port":80,"local_port":80,"url":"http://localhost:80","already_forwarded":true})");
}

}  // namespace
}  // namespace korvo::gui::ports_tab
