// korvo/ctl/request_read.cpp — the request reader: the object form and the positional form.
#include <span>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "korvo/ctl/internal/browser_page_read.h"
#include "korvo/ctl/internal/fields.h"
#include "korvo/ctl/internal/request_fields.h"
#include "korvo/ctl/request.h"

namespace korvo::ctl {
namespace {

namespace strict_json = korvo_client::strict_json;
using internal::fields_of;
using internal::kCommandCount;
using internal::kCommandNames;

// The identifiers that the positional form's length errors name.
constexpr std::array<std::string_view, kCommandCount> kVariantNames = {
    "Ping",        "State",      "SidebarOpen",    "SidebarClose",  "SidebarToggle",
    "BrowserOpen", "TabFocus",   "BrowserControl", "BrowserBorrow", "BrowserRelease",
    "BrowserTabs", "BrowserNew", "BrowserClose",   "BrowserFocus",  "BrowserViewport",
    "BrowserPage", "PortsList",  "PortsForward",   "PortsStop"};

// read_as singles this command out by its index, and the assertion below stops the build if the
// order of Request's alternatives moves it.
constexpr std::size_t kBrowserPage = 15;
static_assert(std::is_same_v<std::variant_alternative_t<kBrowserPage, Request>, cmd::BrowserPage>);

// Where the command's fields come from: the object's other members, or the array's elements
// after the command name.
struct Source {
  internal::Pairs pairs = {};
  // A view into the parsed array, valid only while the parsed value lives.
  std::span<const strict_json::Value> elements = {};
  // The flag is needed because empty sources look alike: ["ping"] and {"cmd":"ping"} both leave
  // nothing beside the command name.
  bool positional = false;
};

template <std::size_t I>
std::expected<Request, std::string> read_as(const Source& source) {
  if constexpr (I == kBrowserPage) {
    // This command has no positional form, so an array is refused whatever elements follow the
    // name.
    if (source.positional) {
      return std::unexpected(
          std::string("invalid type: sequence, expected struct variant Request::BrowserPage"));
    }
    return internal::read_browser_page(source.pairs);
  } else {
    std::variant_alternative_t<I, Request> value{};
    // The table refers to the members of `value`, so reading through it fills `value` in place;
    // `value` may be moved from only after the read is done.
    auto fields = fields_of(value);
    if (source.positional) {
      // A command without fields ignores surplus elements, as its object form ignores other keys.
      if (!fields.empty()) {
        // For PortsStop the text begins "struct variant Request::PortsStop with" and goes on with
        // the number of fields it takes.
        const std::string expected =
            fmt::format("struct variant Request::{} with {}", kVariantNames[I],
                        internal::elements(fields.size()));
        if (auto read = internal::read_positional_fields(source.elements, fields, expected);
            !read) {
          return std::unexpected(read.error());
        }
      }
    } else if (auto read = internal::read_object_fields(source.pairs, fields); !read) {
      return std::unexpected(read.error());
    }
    // Building by index and not by type keeps the alternative equal to the command's index, which
    // command_name later uses to look up the name.
    return Request(std::in_place_index<I>, std::move(value));
  }
}

// Turns an index known only at run time into the template argument of read_as. The index is not
// checked here: it must be below the command count, as those from command_index are.
template <std::size_t... I>
std::expected<Request, std::string> read_command(std::size_t index, const Source& source,
                                                 std::index_sequence<I...>) {
  using Reader = std::expected<Request, std::string> (*)(const Source&);
  static constexpr Reader kReaders[] = {&read_as<I>...};
  return kReaders[index](source);
}

// The command named by a "cmd" value; a fault is reported where that value ended.
std::expected<std::size_t, strict_json::ParseError> command_index(std::string_view text,
                                                                  const strict_json::Value& v) {
  const auto* name = v.as_string();
  if (name == nullptr) {
    return std::unexpected(
        strict_json::error_at(text, v.end, internal::invalid_type(v, "variant identifier")));
  }
  // Names must match exactly, case included. The position found is also the index of the command's
  // alternative in Request.
  for (std::size_t i = 0; i < kCommandNames.size(); ++i) {
    if (kCommandNames[i] == *name) return i;
  }
  return std::unexpected(strict_json::error_at(
      text, v.end,
      fmt::format("unknown variant `{}`, expected {}", *name, internal::one_of(kCommandNames))));
}

}  // namespace

std::expected<Request, std::string> read_request(std::string_view line) {
  auto parsed = strict_json::parse(line);
  if (!parsed) return std::unexpected(parsed.error().to_string());
  const strict_json::Value& value = *parsed;
  const auto indices = std::make_index_sequence<kCommandCount>();

  if (const auto* array = value.as_array()) {
    // An empty array has no element that could name the command, so it gets the same message as an
    // object without "cmd"; this also makes front() below valid.
    if (array->empty()) {
      return std::unexpected(
          strict_json::error_at(line, value.end, "missing field `cmd`").to_string());
    }
    auto index = command_index(line, array->front());
    if (!index) return std::unexpected(index.error().to_string());
    // The name is left out: ["ports_stop",8080] passes on just 8080, and an array holding only the
    // name passes on an empty span.
    Source source{.elements = std::span(*array).subspan(1), .positional = true};
    return read_command(*index, source, indices);
  }

  const auto* object = value.as_object();
  if (object == nullptr) {
    return std::unexpected(
        strict_json::error_at(line, value.end,
                              internal::invalid_type(value, "internally tagged enum Request"))
            .to_string());
  }
  std::optional<std::size_t> index;
  // The members are set aside because "cmd" may come last, as in
  // {"port":5173,"cmd":"ports_forward"}, and until then nothing says which fields to expect. The
  // pointers lead into `parsed`, which lives until this function returns.
  std::vector<const strict_json::Member*> pairs;
  pairs.reserve(object->size());
  for (const strict_json::Member& member : *object) {
    if (member.key != "cmd") {
      pairs.push_back(&member);
      continue;
    }
    // The repeated key is noticed as soon as it has been read, before its value.
    if (index) {
      // So {"cmd":"ping","cmd":5} is a duplicate and not a wrong type. Other repeated keys are
      // passed on with the pairs.
      return std::unexpected(
          strict_json::error_at(line, member.key_end, "duplicate field `cmd`").to_string());
    }
    auto read = command_index(line, member.value);
    // An unknown name ends the reading at once, before any later member is looked at.
    if (!read) return std::unexpected(read.error().to_string());
    index = *read;
  }
  if (!index) {
    return std::unexpected(
        strict_json::error_at(line, value.end, "missing field `cmd`").to_string());
  }
  // Fields are read only after the whole object has been searched, so a fault of "cmd" is reported
  // ahead of a fault in a field that stands before it.
  return read_command(*index, Source{.pairs = pairs}, indices);
}

}  // namespace korvo::ctl
