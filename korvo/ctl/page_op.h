// korvo/ctl/page_op.h — the page operations a `browser_page` request carries: read the page,
// click, scroll, drag, type, wait, run a script, read the console or network log, navigate.
// Their keys stand in the request object itself, after "cmd" and "tab", tagged by "op".
//   std::string line = R"({"cmd":"browser_page","tab":null)";
//   write_page_op(line, op::Click{.selector = "@3"});  // ...,"op":"click","selector":"@3"
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "korvo_client/strict_json.h"

namespace korvo::ctl {

enum class ScrollDirection { Up, Down, Left, Right, Top, Bottom };

// The wire name: "up", "down", "left", "right", "top", "bottom".
std::string_view scroll_direction_name(ScrollDirection direction);

// A viewport position or offset in pixels, written as [x,y].
struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The operations, in wire order (the order is also the index "op" may give). A selector (and
// `from`, `to`, `within`) is a CSS selector or "@N", a control of the last snapshot.
namespace op {
struct Snapshot {
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};
struct Html {
  std::optional<std::string> selector = std::nullopt;
  friend bool operator==(const Html&, const Html&) = default;
};
struct Text {
  std::optional<std::string> selector = std::nullopt;
  friend bool operator==(const Text&, const Text&) = default;
};
struct Eval {
  std::string code = {};
  bool body = false;  // `code` is a function body that returns its result, not one expression
  friend bool operator==(const Eval&, const Eval&) = default;
};
struct Click {
  std::string selector = {};
  friend bool operator==(const Click&, const Click&) = default;
};
// With a selector and no direction, brings that element into view.
struct Scroll {
  std::optional<ScrollDirection> direction = std::nullopt;
  std::optional<std::uint32_t> pixels = std::nullopt;
  std::optional<std::string> selector = std::nullopt;
  std::optional<std::string> within = std::nullopt;  // the element to scroll instead of the page
  friend bool operator==(const Scroll&, const Scroll&) = default;
};
// Starts at an element (`from`) or a point (`at`); ends at an element (`to`) or an offset (`by`).
struct Drag {
  std::optional<std::string> from = std::nullopt;
  std::optional<Point> at = std::nullopt;
  std::optional<std::string> to = std::nullopt;
  std::optional<Point> by = std::nullopt;
  friend bool operator==(const Drag&, const Drag&) = default;
};
struct Fill {
  std::string selector = {};
  std::string text = {};
  friend bool operator==(const Fill&, const Fill&) = default;
};
struct Press {
  std::string key = {};
  std::optional<std::string> selector = std::nullopt;
  friend bool operator==(const Press&, const Press&) = default;
};
struct Wait {
  std::string selector = {};
  bool gone = false;  // wait for the element to disappear instead
  std::optional<std::uint32_t> timeout_ms = std::nullopt;
  friend bool operator==(const Wait&, const Wait&) = default;
};
struct Network {
  bool clear = false;
  std::optional<std::string> filter = std::nullopt;
  std::optional<std::uint32_t> limit = std::nullopt;
  friend bool operator==(const Network&, const Network&) = default;
};
struct Console {
  bool clear = false;
  std::optional<std::string> filter = std::nullopt;
  std::optional<std::uint32_t> limit = std::nullopt;
  friend bool operator==(const Console&, const Console&) = default;
};
struct Back {
  friend bool operator==(const Back&, const Back&) = default;
};
struct Forward {
  friend bool operator==(const Forward&, const Forward&) = default;
};
struct Reload {
  friend bool operator==(const Reload&, const Reload&) = default;
};
}  // namespace op

using PageOp = std::variant<op::Snapshot, op::Html, op::Text, op::Eval, op::Click, op::Scroll,
                            op::Drag, op::Fill, op::Press, op::Wait, op::Network, op::Console,
                            op::Back, op::Forward, op::Reload>;

namespace op {
// Compares as std::variant does, in page_op.cpp (see the requests' operator in request.h).
bool operator==(const PageOp& a, const PageOp& b);
}  // namespace op

// The wire name of the operation: "snapshot", "html", ..., "reload".
std::string_view page_op_name(const PageOp& page_op);

// Appends `,"op":"<name>"` and then every field of the operation in order: none as null, a
// direction as its name, a point as [x,y].
void write_page_op(std::string& out, const PageOp& page_op);

// Reads the operation from the members of a `browser_page` object other than "cmd" and "tab",
// in input order. "op" is an operation name or its index; keys that name no field are ignored.
// Errors carry no position, e.g. "missing field `selector`".
std::expected<PageOp, std::string> read_page_op(
    std::span<const korvo_client::strict_json::Member* const> pairs);

}  // namespace korvo::ctl
