// korvo/gui/jobs/slot_host_test_support.h — a `korvo ctl` test host for the agents' requests:
// its handler hands each request's reply slot to the test's job and answers nothing itself.
// Compiled once (slot_host_test_support.cpp), so that the tests need not include the host.
//   SlotHost host(dir.path() / "ctl" / "korvo.sock");
//   host.serve([](auto slot) { agent_list_ports(target, "box", {}, slot); });
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace korvo::ctl {
class ReplySlot;
class TestHost;
}  // namespace korvo::ctl

namespace korvo::gui::jobs::testing {

class SlotHost {
 public:
  explicit SlotHost(const std::filesystem::path& socket);
  ~SlotHost();
  SlotHost(const SlotHost&) = delete;
  SlotHost& operator=(const SlotHost&) = delete;

  // Empty when the host serves; else why it does not.
  const std::string& error() const;
  // Serves every request with `job` on the kept slot.
  void serve(std::function<void(std::shared_ptr<korvo::ctl::ReplySlot>)> job);

 private:
  std::unique_ptr<korvo::ctl::TestHost> host_;
};

}  // namespace korvo::gui::jobs::testing
