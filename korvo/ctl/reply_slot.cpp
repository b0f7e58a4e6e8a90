// korvo/ctl/reply_slot.cpp — the window's side of a request: its reply slot, the pending request,
// the receiving end of the hand-off, and the answer line a client is sent.
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/reply.h"
#include "korvo/ctl/server.h"

namespace korvo::ctl {

void ReplySlot::answer(Reply reply) {
  std::optional<korvo_client::channel::Sender<Reply>> sender;
  {
    std::scoped_lock lock(mu_);
    sender.swap(sender_);
  }
  // The client thread may have stopped waiting; its answer is then simply lost.
  if (sender) (void)sender->try_send(std::move(reply));
}

void answer(const std::shared_ptr<ReplySlot>& slot, Reply reply) {
  if (slot) slot->answer(std::move(reply));
}

void Pending::answer(Reply reply) {
  ctl::answer(slot, std::move(reply));
  slot.reset();
}

std::expected<Pending, Requests::ChannelError> Requests::recv() const { return pending_.recv(); }

std::expected<Pending, Requests::ChannelError> Requests::try_recv() const {
  return pending_.try_recv();
}

std::expected<Pending, Requests::ChannelError> Requests::recv_timeout(
    std::chrono::milliseconds timeout) const {
  return pending_.recv_timeout(timeout);
}

std::string answer_line(const Reply& reply) {
  std::string line = write_reply(reply);
  if (line.size() >= kAnswerLimit) {
    line = write_reply(Reply{.ok = false, .error = "the answer is too large to send; narrow it"});
  }
  line.push_back('\n');
  return line;
}

void refuse_client(korvo_client::UniqueFd connection, std::string_view message,
                   std::chrono::milliseconds send_timeout) {
  (void)internal::set_send_timeout(connection.get(), send_timeout);
  const std::string line = answer_line(Reply{.ok = false, .error = std::string(message)});
  (void)internal::write_all(connection.get(), line);
}

}  // namespace korvo::ctl
