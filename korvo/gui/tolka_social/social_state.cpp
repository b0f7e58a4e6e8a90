/*
 * Implements the retry arithmetic and the small operations on the shared chat state. Some
 * functions take the mutex themselves, such as snapshot and publish_fresh, while set_presence,
 * retry_for and watched_entry rely on the caller holding it. Readers get a shared pointer to an
 * immutable snapshot, so they can go on drawing from it while a newer one replaces it.
 */
#include "korvo/gui/tolka_social/social_state.h"

#include <algorithm>
#include <limits>

#include "korvo_client/once.h"

namespace korvo::gui::tolka_social {
namespace {

// Doubling past 2^16 could only pass the cap; stopping there keeps the product in range.
constexpr std::uint32_t kBackoffMostDoublings = 16;

// base × 2^doublings, or none when that does not fit in a duration.
std::optional<Duration> backoff_doubled(Duration base, std::uint32_t doublings) {
  // Shifting the maximum down instead of the base up tests for overflow without causing one.
  const auto limit = std::numeric_limits<Duration::rep>::max() >> doublings;
  if (base.count() > limit) return std::nullopt;
  return Duration(base.count() << doublings);
}

}  // namespace

void Backoff::record_failure(Instant now) {
  const std::uint32_t before = failures;
  if (failures != std::numeric_limits<std::uint32_t>::max()) ++failures;
  last_failure = now;
  if (failures < max_attempts) {
    // Uses the count before this failure, so the first wait is the base itself: 3, 6, 12 seconds
    // and so on for an agent, up to 192 after the seventh failure; the eighth stops it.
    const auto wait = backoff_doubled(base, std::min(before, kBackoffMostDoublings));
    retry_at = now + (wait ? std::min(*wait, cap) : cap);
  } else {
    stopped = true;
    retry_at.reset();
  }
}

void ContactRetry::record_success(Instant now) {
  backoff.failures = 0;
  backoff.retry_at.reset();
  backoff.stopped = false;
  recheck_at = now + kRecheckAfterSuccess;
}

void ContactRetry::revive() {
  backoff.stopped = false;
  backoff.retry_at.reset();
  const std::uint32_t most = backoff.max_attempts == 0 ? 0 : backoff.max_attempts - 1;
  // For a person with 6 attempts, 6 failures become 5, so one more stops the retries again.
  backoff.failures = std::min(backoff.failures, most);
  recheck_at.reset();
}

SocialState::SocialState() = default;
SocialState::~SocialState() = default;

std::shared_ptr<const ChatSocial> snapshot(SocialState& state) {
  std::scoped_lock lock(state.mu);
  return state.snapshot;
}

void publish_fresh(SocialState& state) {
  std::scoped_lock lock(state.mu);
  // Copied without a comparison: the contents are equal, and only the new pointer tells the
  // windows to redraw.
  state.snapshot = std::make_shared<const ChatSocial>(*state.snapshot);
  ++state.generation;
}

bool set_presence(SocialState& state, std::string_view device_id, Presence value) {
  auto it = state.presence.find(device_id);
  if (it == state.presence.end()) {
    state.presence.emplace(std::string(device_id), value);
  } else if (it->second == value) {
    return false;
  } else {
    it->second = value;
  }
  ++state.presence_changes;
  return true;
}

ContactRetry& retry_for(SocialState& state, std::string_view device_id) {
  auto it = state.retry.find(device_id);
  if (it == state.retry.end())
    it = state.retry.emplace(std::string(device_id), ContactRetry{}).first;
  // Map insertions do not move entries, so the reference stays good until this entry is erased.
  return it->second;
}

Watched* watched_entry(SocialState& state, std::string_view device_id, std::uint64_t token) {
  for (Watched& entry : state.watched) {
    // The token must match too, or a worker of a replaced entry would change its successor.
    if (entry.id == device_id && entry.token == token) return &entry;
  }
  return nullptr;
}

}  // namespace korvo::gui::tolka_social

namespace korvo::gui::tolka_social {
namespace {
// The state holds a mutex and can be neither copied nor moved, so the lambda has to return it as a
// temporary.
constinit korvo_client::Lazy<SocialState> g_social_state{[] { return SocialState(); }};
}  // namespace

SocialState& social_state() { return g_social_state.get(); }

std::shared_ptr<ChatLinks> links_of(SocialState& state) {
  std::scoped_lock lock(state.mu);
  return state.links;
}

}  // namespace korvo::gui::tolka_social

namespace korvo::gui::chat_rows {

std::string display_name(const AgentRow& row) {
  if (!row.alias.empty()) return row.alias;
  if (!row.name.empty()) return row.name;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < row.id.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and do not begin a character.
    const bool continuation = (static_cast<unsigned char>(row.id[i]) & 0xC0) == 0x80;
    // Cuts where the ninth character begins, so "abcdefghij" gives "abcdefgh" and no character is
    // split.
    if (!continuation && seen++ == 8) return row.id.substr(0, i);
  }
  return row.id;
}

}  // namespace korvo::gui::chat_rows
