// The console and network records a page posts to its tab, and the reads that answer from them.
#include "korvo/gui/browser/inspect_state.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "korvo_client/json.h"

namespace korvo::gui::browser {
namespace {

using korvo_client::Json;

void post_logs(InspectState& state, int count, std::string_view text = "line") {
  for (int i = 1; i <= count; ++i) {
    state.on_message(
        fmt::format(R"({{"t":"log","level":"info","at":{},"text":"{} {}"}})", i, text, i));
  }
}

// The data of a read as compact JSON.
std::string read(InspectState& state, ctl::PageOp op) {
  auto reply = state.read_capture(op);
  if (!reply) return "none";
  return reply->data ? reply->data->dump() : "no data";
}

// Gives the text of the oldest record shown, or an empty string when none is. It dereferences the
// reply unchecked, which holds because a console read always returns data.
std::string first_text(InspectState& state, ctl::op::Console op) {
  auto reply = state.read_capture(op);
  const Json& messages = (*reply->data)["messages"];
  return messages.empty() ? "" : messages[0]["text"].get<std::string>();
}

// Each block has its own InspectState, so no records carry over between scenarios.
TEST(InspectStateCapture, RecordsAreNormalisedBoundedAndRead) {
  {
    SCOPED_TRACE("the 501st console record drops the first");
    InspectState state;
    post_logs(state, 501);
    const auto data = *state.read_capture(ctl::op::Console{.limit = 10000})->data;
    EXPECT_EQ(data["total"], 500);
    EXPECT_EQ(data["shown"], 500);
    EXPECT_EQ(data["messages"][0]["text"], "line 2");
  }
  {
    SCOPED_TRACE("levels, a missing at and a capped text");
    InspectState state;
    // An unknown level becomes "log" and an absent `at` becomes 0.
    state.on_message(R"({"t":"log","level":"trace","text":"t"})");
    // The right keys with unusable values: the negative `at` becomes 0 and the numeric text
    // becomes an empty string.
    state.on_message(R"({"t":"log","level":"warn","at":-4,"text":5})");
    state.on_message(
        fmt::format(R"({{"t":"log","level":"error","at":7,"text":"{}"}})", std::string(2001, 'x')));
    EXPECT_EQ(read(state, ctl::op::Console{}),
              fmt::format(R"({{"total":3,"shown":3,"messages":[)"
                          R"({{"at":0,"level":"log","text":"t"}},)"
                          R"({{"at":0,"level":"warn","text":""}},)"
                          R"({{"at":7,"level":"error","text":"{}…"}}]}})",
                          std::string(2000, 'x')));
  }
  {
    SCOPED_TRACE("network statuses and optional keys");
    InspectState state;
    // 1000 is the lowest status that is turned into null; 404 in the third message passes through.
    state.on_message(R"({"t":"net","at":1,"kind":"fetch","method":"GET","url":"https://A/x",)"
                     R"("status":1000,"ms":3,"type":"text/html","size":10})");
    // Fields treat bad values differently: `status` and `ms` stay in the record as null, while the
    // negative `size` is left out altogether.
    state.on_message(R"({"t":"net","kind":"xhr","method":"POST","url":"https://b/",)"
                     R"("status":"x","ms":-1,"error":"failed","size":-2})");
    state.on_message(R"({"t":"net","url":"https://c/","status":404})");
    // Comparing whole strings pins the order of the keys as well as their values, so reordering
    // the assignments in `network_record` would fail here.
    EXPECT_EQ(read(state, ctl::op::Network{}),
              R"({"total":3,"shown":3,"requests":[)"
              R"({"at":1,"kind":"fetch","method":"GET","url":"https://A/x","status":null,"ms":3,)"
              R"("type":"text/html","size":10},)"
              R"({"at":0,"kind":"xhr","method":"POST","url":"https://b/","status":null,"ms":null,)"
              R"("error":"failed"},)"
              R"({"at":0,"kind":"","method":"","url":"https://c/","status":404,"ms":null}]})");
  }
  {
    SCOPED_TRACE("limits show the newest, oldest first");
    InspectState state;
    post_logs(state, 150);
    const struct {
      std::optional<std::uint32_t> limit;
      std::string shown;
      std::string first;
    } kLimits[] = {{0, "1", "line 150"},
                   {std::nullopt, "100", "line 51"},
                   {10000, "150", "line 1"},
                   {3, "3", "line 148"}};
    for (const auto& l : kLimits) {
      const auto data = *state.read_capture(ctl::op::Console{.limit = l.limit})->data;
      EXPECT_EQ(data["shown"].dump(), l.shown);
      EXPECT_EQ(first_text(state, ctl::op::Console{.limit = l.limit}), l.first);
    }
  }
  {
    SCOPED_TRACE("an upper-case filter matches a lower-case url; clear empties everything");
    InspectState state;
    state.on_message(R"({"t":"net","url":"https://api.example/users"})");
    state.on_message(R"({"t":"net","url":"https://cdn.example/app.js"})");
    // The reply holds only the matching record, but clearing empties the whole list. That is why
    // the next read finds nothing, not even the cdn record that the filter had left out.
    EXPECT_EQ(read(state, ctl::op::Network{.clear = true, .filter = "API"}),
              R"({"total":1,"shown":1,"requests":[{"at":0,"kind":"","method":"",)"
              R"("url":"https://api.example/users","status":null,"ms":null}]})");
    EXPECT_EQ(read(state, ctl::op::Network{}), R"({"total":0,"shown":0,"requests":[]})");
  }
  {
    SCOPED_TRACE("other operations are not read here; junk is ignored");
    InspectState state;
    EXPECT_EQ(read(state, ctl::op::Snapshot{}), "none");
    // In turn: an empty body, JSON that is not an object, a `t` that is not a string, a truncated
    // object and an unknown type.
    for (std::string_view junk : {"", "[1]", "{\"t\":5}", "{\"t\":\"log\"", "{\"t\":\"what\"}"}) {
      state.on_message(junk);
    }
    state.on_message(std::string(kMaxMessageBytes + 1, ' '));
    EXPECT_EQ(read(state, ctl::op::Console{}), R"({"total":0,"shown":0,"messages":[]})");
  }
  {
    SCOPED_TRACE("a body over the limit changes nothing");
    InspectState state;
    // Apart from its length this is a valid log message, so a record would appear if the size
    // check were lost. The body of spaces above can't show that, as it would be ignored anyway.
    std::string body = R"({"t":"log","text":")";
    body += std::string(kMaxMessageBytes, 'x') + "\"}";
    state.on_message(body);
    // Key and button presses raise a flag and leave no record, so the console read stays empty
    // while `touched` turns true.
    state.on_message(R"({"t":"user"})");
    EXPECT_EQ(read(state, ctl::op::Console{}), R"({"total":0,"shown":0,"messages":[]})");
    EXPECT_TRUE(state.touched.exchange(false));
  }
}

}  // namespace
}  // namespace korvo::gui::browser
