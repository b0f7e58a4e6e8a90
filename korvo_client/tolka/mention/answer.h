// korvo_client/tolka/mention/answer.h — a mentioned agent's answer: the thread's lines since
// the agent last looked go to its conversation for this thread (a new one on the first
// mention), then its transcript and sessions are read once a second until it has replied and
// stopped working, or has taken too long. Blocks for up to about ten minutes.
//   auto text = mention::answer(mention::Job{.chats = chats, .agent = mention::agent_of(tolka),
//                                            .key = id, .name = "bot", .thread = "#" + channel,
//                                            .place = "the channel #ops", .request = request},
//                               speaker);
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tolka/mention/prompt.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/tolka_error.h"
#include "korvo_client/tolka/transcript.h"

namespace korvo_client::tolka {
struct Tolka;
namespace chat {
class Chats;
}
}  // namespace korvo_client::tolka

namespace korvo_client::tolka::mention {

// The four calls of the agent's chat API that an answer makes.
class Agent {
 public:
  virtual ~Agent() = default;
  virtual std::expected<Session, TolkaError> create_session() const = 0;
  virtual std::expected<std::vector<TranscriptItem>, TolkaError> transcript(
      std::string_view conversation) const = 0;
  virtual std::expected<void, TolkaError> send_message(std::string_view conversation,
                                                       std::string_view content,
                                                       std::string_view request_id) const = 0;
  virtual std::expected<std::vector<Session>, TolkaError> sessions() const = 0;
};

// The client of a connected agent as an `Agent`.
std::shared_ptr<const Agent> agent_of(Tolka agent);

struct Job {
  std::shared_ptr<chat::Chats> chats;
  std::shared_ptr<const Agent> agent;
  std::string key;      // the agent's device ID, the cursor's key
  std::string name;     // the agent's name, in the prompt and the error messages
  std::string thread;   // "#" and the channel ID
  std::string place;    // how the prompt names the conversation
  std::string request;  // sent with the prompt
};

// The clock the wait is measured on and its pause between polls; tests step a clock of their
// own.
struct Pacing {
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::steady_clock::duration)> sleep;
  static Pacing real();
};

// The pause between two polls of the agent.
inline constexpr std::chrono::seconds kPollEvery{1};
// The longest wait while the agent works.
inline constexpr std::chrono::seconds kWorkingLimit{600};
// The longest wait while the agent neither works nor has replied.
inline constexpr std::chrono::seconds kIdleLimit{45};

// The answer, trimmed; the agent's own errors as they came, or a refusal: "agent_failed"
// ("<name> could not answer: <error>"), "agent_timeout" ("<name> did not answer in time."),
// "agent_silent" ("<name> finished without saying anything."). The agent's cursor for the thread
// is set once the prompt was sent, whatever comes after.
std::expected<std::string, TolkaError> answer(const Job& job, const SpeakerName& speaker,
                                              const Pacing& pacing = Pacing::real());

}  // namespace korvo_client::tolka::mention
