/*
 * Forwards the calls of the RemoteAccess interface, arguments unchanged, to a single control
 * object shared by the process. Calls go from the holder of the port to the control, while the
 * control learns whether the application is active through the callback it is given when it is
 * made.
 */
#include "korvo/gui/window/shell/remote_access_port.h"

#include "korvo/gui/remote_access/clock.h"
#include "korvo/gui/remote_access/control.h"
#include "korvo/gui/window/shell/process_values.h"

namespace korvo::gui {
namespace {

class ControlPort final : public RemoteAccess {
 public:
  // Borrows the control, which must outlive the port.
  explicit ControlPort(remote_access::Control& control) : control_(control) {}

  void start_poll(bool connector) override { control_.start_poll(connector); }
  RemoteAccessSnapshot poll() override { return control_.snapshot(); }
  void turn_on(bool check_restart) override { control_.turn_on(check_restart); }
  void turn_off() override { control_.turn_off(); }
  void restart() override { control_.restart(); }
  void retry() override { control_.retry(); }
  void lower_level(std::string endpoint_id, Level level) override {
    control_.lower_level(std::move(endpoint_id), level);
  }
  void revoke(std::string endpoint_id) override { control_.revoke(std::move(endpoint_id)); }
  void new_code(Level level) override { control_.new_code(level); }
  void clear_code() override { control_.clear_code(); }

 private:
  remote_access::Control& control_;
};

}  // namespace

std::shared_ptr<RemoteAccess> remote_access_control() {
  // Never destroyed: the poll thread runs until the process ends, and workers that finish after
  // the last window still write their results.
  static remote_access::Control* const control =
      new remote_access::Control(remote_access::system_clock(), [] { return app_active(); });
  // Initialised after `control`, which it refers to. Local statics are made once even when threads
  // race for the first call, so callers share one port.
  static const auto port = std::make_shared<ControlPort>(*control);
  return port;
}

}  // namespace korvo::gui
