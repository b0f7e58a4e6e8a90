// korvo_client/feed_snapshot.cpp — the feed snapshot's special members and comparison, compiled
// once (see korvo_client/agent_feed.h).
#include "korvo_client/agent_feed.h"

namespace korvo_client::control {

FeedSnapshot::FeedSnapshot() = default;
FeedSnapshot::FeedSnapshot(const FeedSnapshot&) = default;
FeedSnapshot::FeedSnapshot(FeedSnapshot&&) noexcept = default;
FeedSnapshot& FeedSnapshot::operator=(const FeedSnapshot&) = default;
FeedSnapshot& FeedSnapshot::operator=(FeedSnapshot&&) noexcept = default;
FeedSnapshot::~FeedSnapshot() = default;

bool operator==(const FeedSnapshot&, const FeedSnapshot&) = default;

}  // namespace korvo_client::control
