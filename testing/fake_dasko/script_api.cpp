// testing/fake_dasko/script_api.cpp — reading the answers of the fake daemon's API socket from a
// script, and choosing the one a request gets.
#include <fmt/format.h>

#include <string>

#include "testing/fake_dasko/script_json.h"

namespace korvo_testing::fake_dasko {
namespace script_json {
namespace {

// One reply: exactly one of its kinds, with "keep_open" beside "lines" only.
Parsed<ApiReply> api_reply_of(const Json& value, std::string_view where) {
  // Has to come before the rest: key() further down has a meaning only for the members of an
  // object.
  if (!value.is_object()) return fail(where, "expected an object");
  // Handled before the count of members, because {"lines": ["a"], "keep_open": true} rightly has
  // two. A lone "keep_open" does not enter here and ends below as an unknown reply.
  if (const Json* lines = find(value, "lines")) {
    auto checked = object(value, where, {"lines", "keep_open"});
    if (!checked) return std::unexpected(checked.error());
    auto list = texts(*lines, member_of(where, "lines"));
    if (!list) return std::unexpected(list.error());
    auto keep_open = optional_member(value, where, "keep_open", false, boolean);
    if (!keep_open) return std::unexpected(keep_open.error());
    return api_reply::Lines{*std::move(list), *keep_open};
  }
  if (value.size() != 1) {
    return fail(where,
                "expected exactly one of \"result\", \"error\", \"line\", \"raw\", "
                "\"silence\", \"lines\"");
  }
  const auto first = value.begin();
  const std::string& kind = first.key();
  const Json& body = first.value();
  const std::string at = member_of(where, kind);
  // The value is copied as it stands, whatever its JSON type, null included, so the reply does not
  // depend on the parsed tree.
  if (kind == "result") return api_reply::Result{body};
  // Both members may be left out; "error": {} gives a Failure with an empty code and message.
  if (kind == "error") {
    auto checked = object(body, at, {"code", "message"});
    if (!checked) return std::unexpected(checked.error());
    auto code = optional_member(body, at, "code", std::string(), text);
    if (!code) return std::unexpected(code.error());
    auto message = optional_member(body, at, "message", std::string(), text);
    if (!message) return std::unexpected(message.error());
    return api_reply::Failure{*std::move(code), *std::move(message)};
  }
  if (kind == "line" || kind == "raw") {
    auto t = text(body, at);
    if (!t) return std::unexpected(t.error());
    if (kind == "line") return api_reply::Line{*std::move(t)};
    return api_reply::Raw{*std::move(t)};
  }
  if (kind == "silence") {
    auto yes = only_true(body, at);
    if (!yes) return std::unexpected(yes.error());
    return api_reply::Silence{};
  }
  // The single-member kinds do not pass through object(), so this is where a misspelt kind is
  // caught.
  return fail(where, fmt::format("unknown reply \"{}\"", kind));
}

}  // namespace

Parsed<ApiScript> api_script(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"replies", "default"});
  if (!checked) return std::unexpected(checked.error());
  ApiScript api;
  if (const Json* replies = find(value, "replies")) {
    const std::string at = member_of(where, "replies");
    // A plain type check instead of object(), since the keys here are method names chosen by the
    // test and there is no fixed list to compare them with.
    if (!replies->is_object()) return fail(at, "expected an object");
    for (auto it = replies->begin(); it != replies->end(); ++it) {
      // The method name becomes part of the place, so a bad reply for "pane.current" is reported
      // under "api.replies.pane.current".
      auto reply = api_reply_of(it.value(), member_of(at, it.key()));
      if (!reply) return std::unexpected(reply.error());
      api.replies.insert_or_assign(it.key(), *std::move(reply));
    }
  }
  if (const Json* fallback = find(value, "default")) {
    auto reply = api_reply_of(*fallback, member_of(where, "default"));
    if (!reply) return std::unexpected(reply.error());
    api.fallback = *std::move(reply);
  }
  return api;
}

}  // namespace script_json

// Matches the whole method name, and returns a copy that the caller owns. If `replies` holds just
// "pane.current" and there is no fallback, "pane.list" gets the error "unknown method pane.list".
// The map's std::less<> lets the lookup take the string_view without building a string.
ApiReply api_reply_for(const ApiScript& api, std::string_view method) {
  if (auto it = api.replies.find(method); it != api.replies.end()) return it->second;
  if (api.fallback) return *api.fallback;
  return api_reply::Failure{"unknown_method", fmt::format("unknown method {}", method)};
}

}  // namespace korvo_testing::fake_dasko
