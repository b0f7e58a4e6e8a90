#include "korvo/gui/remote_access/service_queue.h"

#include <condition_variable>
#include <mutex>
#include <set>

namespace korvo::gui::remote_access {

struct ServiceQueue::Turn::Line {
  std::mutex mu;
  std::condition_variable moved;
  std::uint64_t next = 0;            // guarded by mu: the number the next ask gets
  std::uint64_t serving = 0;         // guarded by mu: the turn that may run now
  std::set<std::uint64_t> dropped;   // guarded by mu: turns given up before they came

  // Moves past `serving` and every dropped turn right behind it. mu held.
  void advance() {
    ++serving;
    while (dropped.erase(serving) > 0) ++serving;
    moved.notify_all();
  }
};

ServiceQueue::Turn::Turn(std::shared_ptr<Line> line, std::uint64_t number)
    : line_(std::move(line)), number_(number) {}

ServiceQueue::Turn::~Turn() {
  std::scoped_lock lock(line_->mu);
  if (line_->serving == number_) {
    line_->advance();
  } else {
    line_->dropped.insert(number_);
  }
}

void ServiceQueue::Turn::wait() {
  std::unique_lock lock(line_->mu);
  line_->moved.wait(lock, [&] { return line_->serving == number_; });
}

ServiceQueue::ServiceQueue() : line_(std::make_shared<Turn::Line>()) {}

std::shared_ptr<ServiceQueue::Turn> ServiceQueue::ask() {
  std::scoped_lock lock(line_->mu);
  return std::make_shared<Turn>(line_, line_->next++);
}

}  // namespace korvo::gui::remote_access
