/*
 * Defaults the special members, so a move goes member by member: the source hands over its lists
 * but keeps its received flags.
 */
#include "korvo/gui/window/session/feed_lists.h"

namespace korvo::gui {

FeedLists::FeedLists() = default;
FeedLists::FeedLists(const FeedLists&) = default;
FeedLists::FeedLists(FeedLists&&) noexcept = default;
FeedLists& FeedLists::operator=(const FeedLists&) = default;
FeedLists& FeedLists::operator=(FeedLists&&) noexcept = default;
FeedLists::~FeedLists() = default;

}  // namespace korvo::gui
