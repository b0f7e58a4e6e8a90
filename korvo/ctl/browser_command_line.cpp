// korvo/ctl/browser_command_line.cpp — the browser commands of `korvo ctl`: their flags, the
// pixel-pair reader and the page operations they ask for.
#include <fmt/format.h>

#include <limits>
#include <optional>
#include <vector>

#include "korvo/ctl/command_line.h"
#include "korvo/ctl/internal/grammar.h"

namespace korvo::ctl::internal {
namespace {

using Parsed = std::expected<Request, std::string>;

std::optional<std::uint32_t> u32(std::string_view word) {
  auto value = unsigned_number(word, std::numeric_limits<std::uint32_t>::max());
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::string_view trim_blanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<std::int32_t> i32(std::string_view text) {
  bool negative = false;
  if (text.starts_with('+') || text.starts_with('-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // 2147483648 is allowed only with the sign.
  const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
  auto magnitude = unsigned_number(text, limit);
  if (!magnitude || text.starts_with('+')) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(*magnitude)
                                            : static_cast<std::int64_t>(*magnitude));
}

std::expected<Point, std::string> parse_pair(std::string_view flag, std::string_view word) {
  const auto fail = [&] {
    return std::unexpected(fmt::format("{} is two numbers of pixels, like 120,0 or -40,25, not {}",
                                       flag, quote_word(word)));
  };
  const auto comma = word.find(',');
  if (comma == std::string_view::npos) return fail();
  auto x = i32(trim_blanks(word.substr(0, comma)));
  auto y = i32(trim_blanks(word.substr(comma + 1)));
  if (!x || !y) return fail();
  return Point{*x, *y};
}

struct BrowserArgs {
  std::vector<std::string> positional;
  std::optional<std::uint16_t> tab;
  bool no_wait = false;
  std::optional<std::string> within;
  std::optional<Point> by;
  std::optional<Point> at;
  bool gone = false;
  std::optional<std::uint32_t> timeout_ms;
  bool body = false;
  std::optional<std::string> filter;
  std::optional<std::uint32_t> limit;
  bool clear = false;
};

std::expected<BrowserArgs, std::string> read_browser_args(std::string_view subcommand,
                                                          Words words) {
  // Their last positional words are free text (a script, a reason, what to type), which may
  // well begin with "--".
  const bool free_tail = subcommand == "eval" || subcommand == "fill" || subcommand == "control" ||
                         subcommand == "request";
  BrowserArgs args;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (free_tail && !args.positional.empty()) {
      args.positional.push_back(word);
      continue;
    }
    if (!word.starts_with("--")) {
      args.positional.push_back(word);
      continue;
    }
    if (word == "--no-wait") {
      args.no_wait = true;
    } else if (word == "--gone") {
      args.gone = true;
    } else if (word == "--body") {
      args.body = true;
    } else if (word == "--clear") {
      args.clear = true;
    } else if (word == "--tab" || word == "--in" || word == "--by" || word == "--at" ||
               word == "--filter" || word == "--limit" || word == "--timeout") {
      if (i + 1 >= words.size()) return std::unexpected(fmt::format("{} needs a value", word));
      const std::string& value = words[++i];
      if (word == "--tab") {
        auto tab = parse_tab(value);
        if (!tab) return std::unexpected(tab.error());
        args.tab = *tab;
      } else if (word == "--in") {
        args.within = value;
      } else if (word == "--by" || word == "--at") {
        auto pair = parse_pair(word, value);
        if (!pair) return std::unexpected(pair.error());
        (word == "--by" ? args.by : args.at) = *pair;
      } else if (word == "--filter") {
        args.filter = value;
      } else if (word == "--limit") {
        args.limit = u32(value);
        if (!args.limit) {
          return std::unexpected(fmt::format("--limit is a number, not {}", quote_word(value)));
        }
      } else {
        args.timeout_ms = u32(value);
        if (!args.timeout_ms) {
          return std::unexpected(
              fmt::format("--timeout is a number of milliseconds, not {}", quote_word(value)));
        }
      }
    } else {
      return usage_error(fmt::format("unknown flag {}", word));
    }
  }
  return args;
}

std::optional<std::string> joined_or_none(Words words) {
  std::string text = join(words);
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<ScrollDirection> direction_of(std::string_view word) {
  if (word == "up") return ScrollDirection::Up;
  if (word == "down") return ScrollDirection::Down;
  if (word == "left") return ScrollDirection::Left;
  if (word == "right") return ScrollDirection::Right;
  if (word == "top") return ScrollDirection::Top;
  if (word == "bottom") return ScrollDirection::Bottom;
  return std::nullopt;
}

std::expected<PageOp, std::string> scroll_op(const BrowserArgs& args) {
  constexpr std::string_view kScrollMessage =
      "browser scroll takes up|down|left|right|top|bottom [PIXELS] [--in SELECTOR], or a "
      "SELECTOR|@N to bring into view";
  const auto& words = args.positional;
  if (words.empty()) return usage_error(kScrollMessage);
  if (auto direction = direction_of(words[0])) {
    if (words.size() > 2) return usage_error(kScrollMessage);
    op::Scroll scroll{.direction = direction, .within = args.within};
    if (words.size() == 2) {
      scroll.pixels = u32(words[1]);
      if (!scroll.pixels) {
        return std::unexpected(fmt::format(
            "browser scroll's distance is a number of pixels, not {}", quote_word(words[1])));
      }
    }
    return scroll;
  }
  if (words.size() > 1) return usage_error(kScrollMessage);
  if (args.within) return usage_error("browser scroll --in goes with a direction");
  return op::Scroll{.selector = words[0]};
}

std::expected<PageOp, std::string> drag_op(const BrowserArgs& args) {
  const auto& words = args.positional;
  const bool at = args.at.has_value();
  const bool by = args.by.has_value();
  op::Drag drag{.at = args.at, .by = args.by};
  bool valid = false;
  if (words.size() == 1 && at) {
    drag.to = words[0];
    valid = !by;
  } else if (words.size() == 1) {
    drag.from = words[0];
    valid = by;
  } else if (words.size() == 2 && !at) {
    drag.from = words[0];
    drag.to = words[1];
    valid = !by;
  } else {
    valid = at && by;
  }
  if (!valid) {
    return usage_error(
        "browser drag takes FROM TO, FROM --by DX,DY, --at X,Y TO or --at X,Y --by DX,DY");
  }
  return drag;
}

}  // namespace

Parsed parse_browser_words(Words words) {
  const std::string& sub = words[0];
  auto read = read_browser_args(sub, words.subspan(1));
  if (!read) return std::unexpected(read.error());
  BrowserArgs& args = *read;
  const std::vector<std::string>& pos = args.positional;
  const bool wait = !args.no_wait;
  const auto page = [&](std::expected<PageOp, std::string> op) -> Parsed {
    if (!op) return std::unexpected(op.error());
    return cmd::BrowserPage{.tab = args.tab, .op = std::move(*op)};
  };
  const auto exactly_one = [&](std::string_view what) -> std::expected<void, std::string> {
    if (pos.size() != 1) return usage_error(fmt::format("browser {} needs {}", sub, what));
    return {};
  };
  const auto at_most_one = [&]() -> std::expected<void, std::string> {
    if (pos.size() > 1) {
      return usage_error(fmt::format("browser {} takes at most one argument", sub));
    }
    return {};
  };
  const auto first = [&]() -> std::optional<std::string> {
    if (pos.empty()) return std::nullopt;
    return pos[0];
  };
  // The tab number in the first positional word, when there is one.
  const auto first_tab = [&]() -> std::expected<std::optional<std::uint16_t>, std::string> {
    if (pos.empty()) return std::nullopt;
    auto tab = parse_tab(pos[0]);
    if (!tab) return std::unexpected(tab.error());
    return *tab;
  };

  if (sub == "new") {
    if (auto ok = at_most_one(); !ok) return std::unexpected(ok.error());
    return cmd::BrowserNew{.url = first(), .wait = wait};
  }
  if (sub == "open") {
    if (auto ok = exactly_one("a URL"); !ok) return std::unexpected(ok.error());
    return cmd::BrowserOpen{.url = pos[0], .wait = wait, .tab = args.tab};
  }
  if (sub == "tabs") return cmd::BrowserTabs{};
  if (sub == "close" || sub == "release") {
    if (auto ok = at_most_one(); !ok) return std::unexpected(ok.error());
    auto tab = first_tab();
    if (!tab) return std::unexpected(tab.error());
    if (sub == "close") return cmd::BrowserClose{.tab = *tab};
    return cmd::BrowserRelease{.tab = *tab};
  }
  if (sub == "focus") {
    if (auto ok = exactly_one("a tab number"); !ok) return std::unexpected(ok.error());
    auto tab = parse_tab(pos[0]);
    if (!tab) return std::unexpected(tab.error());
    return cmd::BrowserFocus{.tab = *tab};
  }
  if (sub == "request") {
    if (pos.empty()) {
      return usage_error("browser request needs a tab number and maybe a reason");
    }
    auto tab = parse_tab(pos[0]);
    if (!tab) return std::unexpected(tab.error());
    return cmd::BrowserBorrow{.tab = *tab, .reason = joined_or_none(Words(pos).subspan(1))};
  }
  if (sub == "control") return cmd::BrowserControl{.reason = joined_or_none(pos)};
  if (sub == "viewport") {
    if (auto ok = at_most_one(); !ok) return std::unexpected(ok.error());
    return cmd::BrowserViewport{.tab = args.tab, .shape = first()};
  }
  if (sub == "snapshot") return page(op::Snapshot{});
  if (sub == "back") return page(op::Back{});
  if (sub == "forward") return page(op::Forward{});
  if (sub == "reload") return page(op::Reload{});
  if (sub == "html" || sub == "text") {
    if (auto ok = at_most_one(); !ok) return std::unexpected(ok.error());
    if (sub == "html") return page(op::Html{.selector = first()});
    return page(op::Text{.selector = first()});
  }
  if (sub == "click") {
    if (auto ok = exactly_one("a selector or @N"); !ok) return std::unexpected(ok.error());
    return page(op::Click{.selector = pos[0]});
  }
  if (sub == "scroll") return page(scroll_op(args));
  if (sub == "drag") return page(drag_op(args));
  if (sub == "fill") {
    if (pos.empty()) return usage_error("browser fill needs a selector and the text");
    if (pos.size() == 1) {
      return usage_error("browser fill needs the text; pass '' to clear the field");
    }
    return page(op::Fill{.selector = pos[0], .text = join(Words(pos).subspan(1))});
  }
  if (sub == "press") {
    if (pos.empty() || pos.size() > 2) {
      return usage_error("browser press needs a key and maybe a selector");
    }
    std::optional<std::string> selector;
    if (pos.size() == 2) selector = pos[1];
    return page(op::Press{.key = pos[0], .selector = std::move(selector)});
  }
  if (sub == "wait") {
    if (auto ok = exactly_one("a selector or @N"); !ok) return std::unexpected(ok.error());
    return page(op::Wait{.selector = pos[0], .gone = args.gone, .timeout_ms = args.timeout_ms});
  }
  if (sub == "eval") {
    if (pos.empty()) return usage_error("browser eval needs some JavaScript");
    return page(op::Eval{.code = join(pos), .body = args.body});
  }
  if (sub == "network") {
    return page(op::Network{.clear = args.clear, .filter = args.filter, .limit = args.limit});
  }
  if (sub == "console") {
    return page(op::Console{.clear = args.clear, .filter = args.filter, .limit = args.limit});
  }
  return usage_error(fmt::format("unknown browser command {}", quote_word(sub)));
}

}  // namespace korvo::ctl::internal
