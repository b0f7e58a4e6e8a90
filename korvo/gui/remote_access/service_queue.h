// korvo/gui/remote_access/service_queue.h — the order in which the control's service commands
// (`korvo-agent service install`, `uninstall`, `restart`) run: one at a time, in the order they
// were asked for, whatever thread runs each. Without it an install that ends after the uninstall
// of a later turn-off would leave the service running behind a switch that shows Off.
//   auto turn = queue.ask();            // where the order is decided (under the control's lock)
//   spawn_job([turn] { turn->wait(); run_agent("service", "install"); });
#pragma once

#include <cstdint>
#include <memory>

namespace korvo::gui::remote_access {

class ServiceQueue {
 public:
  // One place in the line. Dropping it, run or not, lets the next command go.
  class Turn {
   public:
    struct Line;
    Turn(std::shared_ptr<Line> line, std::uint64_t number);
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn();
    // Blocks until every command asked for earlier has finished or was dropped.
    void wait();

   private:
    std::shared_ptr<Line> line_;
    std::uint64_t number_;
  };

  ServiceQueue();
  // The next place in the line. Any thread.
  std::shared_ptr<Turn> ask();

 private:
  std::shared_ptr<Turn::Line> line_;
};

}  // namespace korvo::gui::remote_access
