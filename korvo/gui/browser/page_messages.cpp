// The page's side of InspectState: reading the messages the agent page script and the picker
// post, the captured records they become, and the console and network reads over them.
#include <algorithm>
#include <array>
#include <utility>

#include "korvo/gui/browser/inspect_state.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::browser {
namespace {

using korvo_client::Json;

// Character caps of the captured records' fields.
constexpr std::size_t kConsoleTextCap = 2000;
constexpr std::size_t kKindCap = 24;
constexpr std::size_t kMethodCap = 12;
constexpr std::size_t kUrlCap = 1000;
constexpr std::size_t kContentTypeCap = 100;
constexpr std::size_t kErrorCap = 200;
// A read shows this many records unless the agent asks for another number.
constexpr std::uint32_t kDefaultReadLimit = 100;

// Returns a pointer into `object`, valid only while that object lives unchanged. Null means the
// key is absent; a key holding JSON null gives a non-null pointer.
const Json* member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Negative numbers, fractions and strings give no value, just as a missing key does, so callers
// choose the fallback in one place.
std::optional<std::uint64_t> non_negative(const Json& object, const char* key) {
  const Json* v = member(object, key);
  if (v == nullptr || !v->is_number_unsigned()) return std::nullopt;
  return v->get<std::uint64_t>();
}

// A missing key and a value of another type both give an empty string.
std::string clipped_string(const Json& object, const char* key, std::size_t cap) {
  const Json* v = member(object, key);
  if (v == nullptr || !v->is_string()) return {};
  return clip_chars(v->get_ref<const std::string&>(), cap);
}

Json console_record(const Json& message) {
  static constexpr std::array<std::string_view, 5> kLevels{"log", "info", "warn", "error", "debug"};
  const Json* level = member(message, "level");
  std::string_view word = "log";
  if (level != nullptr && level->is_string()) {
    const auto& text = level->get_ref<const std::string&>();
    // `word` may now view text owned by `message`, which is fine because it is copied into the
    // record before the function returns.
    if (std::ranges::find(kLevels, text) != kLevels.end()) word = text;
  }
  Json record = Json::object();
  record["at"] = non_negative(message, "at").value_or(0);
  record["level"] = std::string(word);
  record["text"] = clipped_string(message, "text", kConsoleTextCap);
  return record;
}

Json network_record(const Json& message) {
  Json record = Json::object();
  record["at"] = non_negative(message, "at").value_or(0);
  record["kind"] = clipped_string(message, "kind", kKindCap);
  record["method"] = clipped_string(message, "method", kMethodCap);
  record["url"] = clipped_string(message, "url", kUrlCap);
  const auto status = non_negative(message, "status");
  // Above 999 or unusable, the status is stored as null, so the key is present in every record.
  record["status"] = status && *status < 1000 ? Json(*status) : Json();
  const auto ms = non_negative(message, "ms");
  record["ms"] = ms ? Json(*ms) : Json();
  // Unlike `status` and `ms`, the keys `type`, `error` and `size` are added only when the page
  // sent a usable value.
  if (const Json* type = member(message, "type"); type && type->is_string()) {
    record["type"] = clip_chars(type->get_ref<const std::string&>(), kContentTypeCap);
  }
  if (const Json* error = member(message, "error"); error && error->is_string()) {
    record["error"] = clip_chars(error->get_ref<const std::string&>(), kErrorCap);
  }
  if (const auto size = non_negative(message, "size")) record["size"] = *size;
  return record;
}

// Common form of the console and network options, so one code path serves both reads.
struct CaptureRead {
  bool clear = false;
  std::optional<std::string> filter;
  std::optional<std::uint32_t> limit;
};

}  // namespace

// Steps through the text one decoded character at a time, so a cut can't fall inside a multi-byte
// character. For "ééé" with a cap of 2 the offset reaches 4 of 6 bytes, and those 4 bytes are
// returned with the ellipsis. The ellipsis comes on top of the cap.
std::string clip_chars(std::string_view text, std::size_t cap) {
  std::size_t offset = 0;
  for (std::size_t chars = 0; chars < cap; ++chars) {
    if (offset >= text.size()) return std::string(text);
    offset += korvo_client::unicode::decode_at(text, offset).length;
  }
  // Reached when the loop used up the cap; a text that ends exactly here was not cut and gets no
  // ellipsis.
  if (offset >= text.size()) return std::string(text);
  return std::string(text.substr(0, offset)) + "\u2026";
}

// The caller must hold `mu_`. A full list loses its oldest record first, which keeps the order and
// the bound of 500.
void InspectState::append_record(std::vector<Json>& list, Json record) {
  if (list.size() >= kMaxCaptureRecords) list.erase(list.begin());
  list.push_back(std::move(record));
}

void InspectState::on_message(std::string_view body) {
  // Checked before parsing, so an oversize body costs no parsing work.
  if (body.size() > kMaxMessageBytes) return;
  const Json message = korvo_client::parse_json_or_discarded(body);
  if (!message.is_object()) return;
  const Json* t = member(message, "t");
  if (t == nullptr || !t->is_string()) return;
  const std::string& type = t->get_ref<const std::string&>();
  if (type == "r") {
    // Called without the lock, since `on_eval_reply` takes `mu_` itself and a `std::mutex` can't
    // be locked twice by one thread.
    on_eval_reply(message);
  } else if (type == "log") {
    // The record is built before locking, so the lock covers only the append.
    Json record = console_record(message);
    std::scoped_lock lock(mu_);
    append_record(console_, std::move(record));
  } else if (type == "net") {
    Json record = network_record(message);
    std::scoped_lock lock(mu_);
    append_record(network_, std::move(record));
  } else if (type == "user") {
    // Relaxed order is enough, because the flag stands alone and publishes no other data.
    touched.store(true, std::memory_order_relaxed);
  } else if (type == "ready") {
    ready.store(true, std::memory_order_relaxed);
  } else if (type == "pick") {
    auto pick = PickedElement::from_message(message);
    if (!pick) return;
    std::scoped_lock lock(mu_);
    // A full queue drops the new pick and keeps the earlier ones, the reverse of the capture
    // lists.
    if (queued_picks_.size() < kMaxQueuedPicks) queued_picks_.emplace_back(std::move(*pick));
  } else if (type == "pick_end") {
    std::scoped_lock lock(mu_);
    if (queued_picks_.size() < kMaxQueuedPicks) queued_picks_.emplace_back(PickEnded{});
  }
}

// Selects the list and the searched field from the operation, gathers matches under the lock, and
// builds the reply after releasing it. The filter is a substring test on the message text or the
// url, lower-cased on both sides; an empty filter matches every record.
std::optional<ctl::Reply> InspectState::read_capture(const ctl::PageOp& op) {
  CaptureRead read;
  bool console = false;
  if (const auto* c = std::get_if<ctl::op::Console>(&op)) {
    read = {c->clear, c->filter, c->limit};
    console = true;
  } else if (const auto* n = std::get_if<ctl::op::Network>(&op)) {
    read = {n->clear, n->filter, n->limit};
  } else {
    return std::nullopt;
  }
  const char* key = console ? "text" : "url";
  const std::optional<std::string> filter =
      read.filter ? std::optional(korvo_client::unicode::to_lower(*read.filter)) : std::nullopt;
  // A limit of 0 becomes 1, and anything above 500 becomes 500.
  const std::size_t limit =
      std::clamp<std::uint32_t>(read.limit.value_or(kDefaultReadLimit), 1, kMaxCaptureRecords);

  Json kept = Json::array();
  std::size_t total = 0;
  {
    std::scoped_lock lock(mu_);
    std::vector<Json>& list = console ? console_ : network_;
    // These pointers refer into the live list, so they hold only while the lock is held and the
    // list is unchanged. The chosen records are therefore copied before the clear.
    std::vector<const Json*> matching;
    for (const Json& record : list) {
      if (filter) {
        const Json* value = member(record, key);
        if (value == nullptr || !value->is_string() ||
            korvo_client::unicode::to_lower(value->get_ref<const std::string&>()).find(*filter) ==
                std::string::npos) {
          continue;
        }
      }
      matching.push_back(&record);
    }
    // Counts all matches before the limit applies, so the reader can tell that older ones were
    // left out.
    total = matching.size();
    // Starts at the newest `limit` matches and moves forward, oldest first. With 150 matches and a
    // limit of 3, `i` runs from 147 to 149. Taking the minimum stops the unsigned subtraction from
    // wrapping when there are fewer matches than the limit.
    for (std::size_t i = matching.size() - std::min(limit, matching.size()); i < matching.size();
         ++i) {
      kept.push_back(*matching[i]);
    }
    // Empties the whole list, including records that the filter or the limit kept out of the
    // reply.
    if (read.clear) list.clear();
  }
  Json data = Json::object();
  data["total"] = total;
  // Read before `kept` is moved from on the next line.
  data["shown"] = kept.size();
  data[console ? "messages" : "requests"] = std::move(kept);
  return ctl::Reply{.ok = true, .data = std::move(data)};
}

}  // namespace korvo::gui::browser
