// korvo/gui/browser/keeping_host_test_support.h — for the browser's tests over a real control
// socket: a window whose handler keeps every request's reply slot and hands it to the test's
// thread, as the UI thread would take it. Compiled once (keeping_host_test_support.cpp).
//   KeepingHost window;
//   auto loading = window.send(ctl::cmd::BrowserOpen{.url = "https://a.b", .wait = true});
//   tab.inspect->wait_for_load(window.next_slot(), 1);
#pragma once

#include <expected>
#include <filesystem>
#include <future>
#include <memory>

#include "korvo/cli.h"
#include "korvo/ctl/reply.h"
#include "korvo/ctl/request.h"
#include "korvo/ctl/test_host.h"
#include "testing/temp_dir.h"

namespace korvo::gui::browser::testing {

struct KeepingHost {
  KeepingHost();
  ~KeepingHost();

  // Sends `request` as `korvo ctl` does, from a thread of its own.
  std::future<std::expected<ctl::Reply, cli::Failure>> send(ctl::Request request);
  // The slot of the next request that reached the handler; null (and a test failure) when none
  // came within 5 s.
  std::shared_ptr<ctl::ReplySlot> next_slot();

  struct Kept;  // the channel that carries each request and its slot to the test's thread
  korvo_testing::TempDir dir;
  std::filesystem::path socket = dir.path() / "korvo.sock";
  std::unique_ptr<Kept> kept;
  ctl::TestHost host{socket};  // last: its thread stops before the channel goes
};

}  // namespace korvo::gui::browser::testing
