/*
 * Turns one page operation into the text of a script call on __korvo, with the call's id as first
 * argument. page_op_script picks the branch by the operation's type; most branches build a JSON
 * argument list and hand it to run_call_script, while agent code goes through eval_call as source
 * text. Operations without a script yield no value. Arguments are matched by position, so the
 * order in each list is a contract with the page script.
 */
#include "korvo/gui/browser/page_op_script.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "korvo_client/json.h"

namespace korvo::gui::browser {
namespace {

using korvo_client::Json;

// Invalid UTF-8 is replaced because the writer's default is to throw on it.
std::string json_of(const Json& value) {
  // ASCII only: U+2028 and U+2029 stay escapes, whatever the engine makes of them in a literal.
  return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

// An absent value becomes null and keeps its place, so the arguments after it do not shift.
// Presence is what is tested, not the value: a timeout of 0 is sent as 0, and only an unset one as
// null.
template <typename T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json point_or_null(const std::optional<ctl::Point>& point) {
  return point ? Json::array({point->x, point->y}) : Json(nullptr);
}

std::string eval_call(std::uint64_t id, const ctl::op::Eval& eval) {
  std::string script = "__korvo.eval(" + std::to_string(id);
  // The parentheses make the code an expression: without them an object literal such as {a: 1}
  // after the arrow would be read as a function body. The line break after the code matters as
  // well, since a // comment on its last line would otherwise swallow the closing brackets.
  script += eval.body ? ",async()=>{\n" : ",async()=>(\n";
  script += eval.code;
  script += eval.body ? "\n})" : "\n))";
  return script;
}

}  // namespace

std::string run_call_script(std::uint64_t id, std::string_view name, const Json& args) {
  return "__korvo.run(" + std::to_string(id) + "," + json_of(Json(std::string(name))) + "," +
         json_of(args) + ")";
}

std::optional<std::string> page_op_script(std::uint64_t id, const ctl::PageOp& op) {
  // The branches are chosen at compile time for each operation type. The lambda spells out its
  // return type because some branches return a string and the last returns nullopt, which would
  // not deduce to one type.
  return std::visit(
      [id](const auto& o) -> std::optional<std::string> {
        using Op = std::decay_t<decltype(o)>;
        namespace op = ctl::op;
        if constexpr (std::is_same_v<Op, op::Snapshot>) {
          return run_call_script(id, "snapshot", Json::array());
        } else if constexpr (std::is_same_v<Op, op::Html>) {
          return run_call_script(id, "html", Json::array({or_null(o.selector)}));
        } else if constexpr (std::is_same_v<Op, op::Text>) {
          return run_call_script(id, "text", Json::array({or_null(o.selector)}));
        } else if constexpr (std::is_same_v<Op, op::Eval>) {
          return eval_call(id, o);
        } else if constexpr (std::is_same_v<Op, op::Click>) {
          return run_call_script(id, "click", Json::array({o.selector}));
        } else if constexpr (std::is_same_v<Op, op::Scroll>) {
          // The direction is sent by name, not by its enum value, so renumbering the enum does not
          // change the call.
          Json direction = o.direction ? Json(std::string(ctl::scroll_direction_name(*o.direction)))
                                       : Json(nullptr);
          return run_call_script(id, "scroll",
                                 Json::array({std::move(direction), or_null(o.pixels),
                                              or_null(o.selector), or_null(o.within)}));
        } else if constexpr (std::is_same_v<Op, op::Drag>) {
          // The order is from, at, to, by. A drag from "#a" to "#b" gives ["#a",null,"#b",null],
          // and one by points fills the second and fourth places with [x,y] pairs.
          return run_call_script(id, "drag",
                                 Json::array({or_null(o.from), point_or_null(o.at), or_null(o.to),
                                              point_or_null(o.by)}));
        } else if constexpr (std::is_same_v<Op, op::Fill>) {
          return run_call_script(id, "fill", Json::array({o.selector, o.text}));
        } else if constexpr (std::is_same_v<Op, op::Press>) {
          return run_call_script(id, "press", Json::array({o.key, or_null(o.selector)}));
        } else if constexpr (std::is_same_v<Op, op::Wait>) {
          return run_call_script(id, "wait",
                                 Json::array({o.selector, o.gone, or_null(o.timeout_ms)}));
        } else {
          return std::nullopt;  // answered by the window from its records, or done by it
        }
      },
      op);
}

}  // namespace korvo::gui::browser
