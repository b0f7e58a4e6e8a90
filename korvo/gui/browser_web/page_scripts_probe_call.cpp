// korvo/gui/browser_web/page_scripts_probe_call.cpp — the page script checks' started page
// operations: the reply slot that a call answers, and waiting for its line (page_scripts_probe.h).
#include "korvo/gui/browser_web/page_scripts_probe.h"

#include <QtTest/QTest>

#include <memory>
#include <string>
#include <utility>

#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser_web/page_call.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser_web::testing {

Call::Call()
    : probe(std::make_unique<browser::testing::SlotProbe>(browser::testing::SlotProbe::make())) {}

Call::~Call() = default;

bool Call::answered() {
  if (line.empty()) {
    std::string got = probe->answer();
    if (got != "open") line = std::move(got);
  }
  return !line.empty();
}

korvo_client::Json Call::reply() {
  EXPECT_TRUE(QTest::qWaitFor([&] { return answered(); }, kWaitMs)) << "no answer";
  // The line is write_reply's, always valid JSON; the parser is compiled once, in korvo_client.
  return line.empty() ? korvo_client::Json() : korvo_client::parse_json_or_discarded(line);
}

std::unique_ptr<Call> PageScripts::start(browser::BrowserTab& tab, const ctl::PageOp& o) {
  auto call = std::make_unique<Call>();
  start_page_call(tab, o, call->probe->slot);
  return call;
}

}  // namespace korvo::gui::browser_web::testing
