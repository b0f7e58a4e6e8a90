/*
 * Splits the members of a browser_page object between the command's own tab field and its page
 * operation, then joins both results in one request.
 */
#include "korvo/ctl/internal/browser_page_read.h"

#include <utility>
#include <vector>

#include "korvo/ctl/internal/request_fields.h"

namespace korvo::ctl::internal {

std::expected<Request, std::string> read_browser_page(Pairs pairs) {
  cmd::BrowserPage value{};
  auto fields = fields_of(value);
  // A list, not a single pointer, so that a repeated tab reaches read_object_fields and fails
  // there as a duplicate.
  std::vector<const Member*> tab_pairs;
  std::vector<const Member*> rest;
  rest.reserve(pairs.size());
  for (const Member* pair : pairs) {
    (pair->key == "tab" ? tab_pairs : rest).push_back(pair);
  }
  if (auto read = read_object_fields(tab_pairs, fields); !read) {
    return std::unexpected(read.error());
  }
  auto page_op = read_page_op(rest);
  if (!page_op) return std::unexpected(page_op.error());
  value.op = std::move(*page_op);
  return Request(std::in_place_type<cmd::BrowserPage>, std::move(value));
}

}  // namespace korvo::ctl::internal
