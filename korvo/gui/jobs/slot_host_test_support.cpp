// The agents' requests' test host, compiled once (slot_host_test_support.h).
#include "korvo/gui/jobs/slot_host_test_support.h"

#include "korvo/ctl/server.h"
#include "korvo/ctl/test_host.h"

namespace korvo::gui::jobs::testing {

SlotHost::SlotHost(const std::filesystem::path& socket)
    : host_(std::make_unique<korvo::ctl::TestHost>(socket)) {}

SlotHost::~SlotHost() = default;

const std::string& SlotHost::error() const { return host_->error(); }

void SlotHost::serve(std::function<void(std::shared_ptr<korvo::ctl::ReplySlot>)> job) {
  host_->set_handler([job = std::move(job)](const korvo::ctl::Request&, auto slot) {
    job(std::move(slot));
    return korvo::ctl::HandlerOutcome{};
  });
}

}  // namespace korvo::gui::jobs::testing
