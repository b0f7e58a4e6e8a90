// korvo_client/tolka/watched.cpp — folding one watch event into the conversation's picture.
#include "korvo_client/tolka/watched.h"

#include <algorithm>
#include <utility>

#include "korvo_client/overloaded.h"

namespace korvo_client::tolka::watch {
namespace {

// Folds each watch event into the held picture by visiting its variant, with strings and items
// moved out of the by-value event instead of copied. Item events go through put_item, which keeps
// the items sorted by id with one entry per id. The order of events matters, because a delta
// extends whatever live text the earlier ones left.
void put_item(std::vector<TranscriptItem>& items, TranscriptItem item) {
  auto at =
      std::lower_bound(items.begin(), items.end(), item.id,
                       [](const TranscriptItem& held, std::uint64_t id) { return held.id < id; });
  // With ids 2 and 4 held, a new 2 overwrites the first, a 3 goes in before 4 and a 9 lands at the
  // end, where there is nothing to compare.
  if (at != items.end() && at->id == item.id) {
    *at = std::move(item);
  } else {
    items.insert(at, std::move(item));
  }
}

}  // namespace

void Watched::apply(WatchEvent event) {
  std::visit(Overloaded{
                 [this](WatchEvent::Snapshot& e) {
                   items = std::move(e.items);
                   tools = std::move(e.tools);
                   live = std::move(e.live).value_or(std::string());
                   conversation = std::move(e.conversation);
                   more = e.more;
                 },
                 [this](WatchEvent::Item& e) {
                   if (e.item.role == ItemRole::Assistant) live.clear();
                   // This has to run before put_item takes the item, since the call id is moved
                   // away with it.
                   if (e.item.call_id) {
                     std::erase_if(tools, [&](const RunningTool& tool) {
                       return tool.call_id == *e.item.call_id;
                     });
                   }
                   put_item(items, std::move(e.item));
                 },
                 [this](WatchEvent::Delta& e) { live += e.text; },
                 [this](WatchEvent::Live& e) { live = std::move(e.text); },
                 [this](WatchEvent::Status& e) {
                   // Read before the move below takes the conversation's contents.
                   if (e.conversation.status == Activity::Idle) {
                     live.clear();
                     tools.clear();
                   }
                   conversation = std::move(e.conversation);
                 },
                 [this](WatchEvent::Output& e) {
                   auto tool = std::find_if(tools.begin(), tools.end(), [&](const RunningTool& t) {
                     return t.call_id == e.call_id;
                   });
                   // The text replaces, never appends: "x" then "xy" for one call leaves "xy",
                   // under the first name.
                   if (tool != tools.end()) {
                     tool->output = std::move(e.text);
                   } else {
                     tools.push_back({std::move(e.call_id), std::move(e.name), std::move(e.text)});
                   }
                 },
                 [](WatchEvent::Ping&) {},
                 [](WatchEvent::Unknown&) {},
             },
             event.event);
}

}  // namespace korvo_client::tolka::watch
