// korvo_client/tolka/mention/answer.cpp — sending a mentioned agent the thread since it last
// looked, and waiting for its reply.
#include "korvo_client/tolka/mention/answer.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <thread>
#include <utility>

#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/tolka.h"
#include "korvo_client/unicode.h"

namespace korvo_client::tolka::mention {
namespace {

// The most lines a first prompt in a thread carries.
constexpr std::size_t kFirstPromptLines = 40;

// Holds its own `Tolka` and passes each call straight through, so `answer` depends only on the
// `Agent` interface and can run against another implementation.
class TolkaAgent final : public Agent {
 public:
  explicit TolkaAgent(Tolka agent) : agent_(std::move(agent)) {}
  std::expected<Session, TolkaError> create_session() const override {
    return agent_.create_session();
  }
  std::expected<std::vector<TranscriptItem>, TolkaError> transcript(
      std::string_view conversation) const override {
    return agent_.transcript(conversation);
  }
  std::expected<void, TolkaError> send_message(std::string_view conversation,
                                               std::string_view content,
                                               std::string_view request_id) const override {
    return agent_.send_message(conversation, content, request_id);
  }
  std::expected<std::vector<Session>, TolkaError> sessions() const override {
    return agent_.sessions();
  }

 private:
  Tolka agent_;
};

// Gives 0 for an empty transcript, so any later item with an id above 0 counts as fresh. Takes the
// maximum and so does not rely on the order of the items.
std::uint64_t highest_item_id(const std::vector<TranscriptItem>& items) {
  std::uint64_t highest = 0;
  for (const TranscriptItem& item : items) highest = std::max(highest, item.id);
  return highest;
}

bool is_assistant(const TranscriptItem& item) { return item.role == ItemRole::Assistant; }

TolkaError refusal(std::string code, std::string message) {
  return TolkaError::Refused{std::move(code), std::move(message)};
}

// The reply among the fresh items of a finished turn: the first error, else the newest
// assistant text that is not blank.
std::expected<std::string, TolkaError> finished_answer(const std::vector<TranscriptItem>& fresh,
                                                       const std::string& name) {
  // Errors are looked for first, so one failed item outweighs any text the turn also produced.
  for (const TranscriptItem& item : fresh) {
    if (item.error)
      return std::unexpected(refusal("agent_failed", name + " could not answer: " + *item.error));
  }
  // Goes backwards because a turn can hold several assistant texts: from "Looking", a tool item,
  // "Done" and a blank text, the answer is "Done".
  for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
    if (!is_assistant(*it)) continue;
    const std::string_view text = unicode::trim_white_space(it->text);
    if (!text.empty()) return std::string(text);
  }
  return std::unexpected(refusal("agent_silent", name + " finished without saying anything."));
}

}  // namespace

std::shared_ptr<const Agent> agent_of(Tolka agent) {
  return std::make_shared<TolkaAgent>(std::move(agent));
}

Pacing Pacing::real() {
  return Pacing{
      .now = [] { return std::chrono::steady_clock::now(); },
      .sleep = [](std::chrono::steady_clock::duration d) { std::this_thread::sleep_for(d); }};
}

std::expected<std::string, TolkaError> answer(const Job& job, const SpeakerName& speaker,
                                              const Pacing& pacing) {
  const std::optional<chat::Cursor> cursor = job.chats->cursor(job.thread, job.key);
  const std::vector<chat::Line> lines = job.chats->lines(job.thread);
  // Line ids start at 1, so 0 makes every line new when there is no cursor.
  const std::uint64_t seen = cursor ? cursor->through : 0;
  auto first_new = std::ranges::find_if(lines, [seen](const chat::Line& l) { return l.id > seen; });
  std::span<const chat::Line> fresh_lines(first_new, lines.end());

  std::string conversation;
  if (cursor) {
    conversation = cursor->session;
  } else {
    // Only a new conversation is capped: of 45 lines the last 40 go out. One with a cursor gets
    // all lines since then, however many.
    if (fresh_lines.size() > kFirstPromptLines) {
      fresh_lines = fresh_lines.last(kFirstPromptLines);
    }
    auto created = job.agent->create_session();
    if (!created) return std::unexpected(std::move(created.error()));
    conversation = std::move(created->id);
  }
  // Taken from the list read above, so a line added to the thread meanwhile stays beyond the
  // cursor and goes into the next prompt.
  const std::uint64_t newest = lines.empty() ? seen : lines.back().id;

  // Read before sending, so that replies from earlier mentions in the same conversation fall at or
  // below `mark` and are not mistaken for this answer.
  auto before = job.agent->transcript(conversation);
  if (!before) return std::unexpected(std::move(before.error()));
  const std::uint64_t mark = highest_item_id(*before);

  auto sent = job.agent->send_message(
      conversation, prompt(job.name, job.place, fresh_lines, speaker), job.request);
  if (!sent) return std::unexpected(std::move(sent.error()));
  // Set only after a successful send, so a failed one leaves the lines to be sent again. Set
  // before the wait, so a timeout does not repeat them and the next mention continues this
  // conversation.
  job.chats->set_cursor(job.thread, job.key,
                        chat::Cursor{.session = conversation, .through = newest});

  const auto start = pacing.now();
  for (;;) {
    pacing.sleep(kPollEvery);
    auto items = job.agent->transcript(conversation);
    if (!items) return std::unexpected(std::move(items.error()));
    std::vector<TranscriptItem> fresh;
    for (TranscriptItem& item : *items) {
      if (item.id > mark) fresh.push_back(std::move(item));
    }
    auto sessions = job.agent->sessions();
    if (!sessions) return std::unexpected(std::move(sessions.error()));
    // A conversation missing from the list counts as not working.
    const bool working = std::ranges::any_of(*sessions, [&](const Session& s) {
      return s.id == conversation && s.status == Activity::Working;
    });
    const bool replied = std::ranges::any_of(fresh, is_assistant);
    // Checked before the limits, so a reply found in a late poll is still returned. An assistant
    // item alone does not end the wait while the agent works.
    if (replied && !working) return finished_answer(fresh, job.name);
    const auto waited = pacing.now() - start;
    // Both limits count from the send, not from the last change: an agent neither working nor
    // replied is given up after 45 seconds, a working one after 600, even if it has already said
    // something.
    if (waited > kWorkingLimit || (!replied && !working && waited > kIdleLimit)) {
      return std::unexpected(refusal("agent_timeout", job.name + " did not answer in time."));
    }
  }
}

}  // namespace korvo_client::tolka::mention
