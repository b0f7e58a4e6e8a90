// korvo/gui/browser/browser_test_support.h — for the browser's tests: a web view that records
// what the tab asked of it, and a reply slot whose answer the test can read.
//   auto probe = SlotProbe::make();
//   state.wait_for_load(probe.slot, 1);
//   EXPECT_EQ(probe.answer(), R"({"ok":false,"error":"the tab was closed"})");
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "korvo/ctl/reply.h"
#include "korvo/ctl/server.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo_client/channel.h"

namespace korvo::gui::browser::testing {

class RecordingWebView final : public WebView {
 public:
  std::vector<std::string> calls;  // "load about:blank", "script ...", "release", "edit 0"
  bool keyboard = false;

  void load(std::string_view address) override { calls.push_back("load " + std::string(address)); }
  void run_script(std::string_view script) override {
    calls.push_back("script " + std::string(script));
  }
  void release_keyboard() override { calls.push_back("release"); }
  bool has_keyboard() const override { return keyboard; }
  void edit(EditAction action) override {
    calls.push_back("edit " + std::to_string(static_cast<int>(action)));
  }
};

// A reply slot as the control server makes one, with its receiving end.
struct SlotProbe {
  std::shared_ptr<ctl::ReplySlot> slot;
  korvo_client::channel::Receiver<ctl::Reply> reply;

  static SlotProbe make() {
    auto [tx, rx] = korvo_client::channel::bounded<ctl::Reply>(1);
    return SlotProbe{std::make_shared<ctl::ReplySlot>(std::move(tx)), std::move(rx)};
  }
  // The reply line, "open" while nobody answered, "dropped" once every holder let go unanswered.
  std::string answer() const {
    auto got = reply.try_recv();
    if (got) return ctl::write_reply(*got);
    return got.error() == korvo_client::channel::ChannelError::Empty ? "open" : "dropped";
  }
};

}  // namespace korvo::gui::browser::testing
