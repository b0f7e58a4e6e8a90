/*
 * Ties the members of each command struct to their wire keys. Each overload builds a fresh table
 * whose closures refer to the struct passed in, so that struct must outlive the table and must not
 * move while it is in use. Reading assigns through those references and writing reads through
 * them. The order of the entries is the order of the positional form, and a member's type selects
 * the codec, of which the one for sidebar tabs is defined here.
 */
#include "korvo/ctl/internal/request_fields.h"

namespace korvo::ctl::internal {

template <>
struct FieldCodec<SidebarTab> {
  static constexpr bool kRequired = true;
  static std::expected<SidebarTab, std::string> read(const Value& v) {
    // Listed in the order the error text names them, aliases beside their value.
    static constexpr NamedVariant kNames[] = {{"changes", 0}, {"diff", 0},  {"git", 1},
                                              {"history", 1}, {"files", 2}, {"ports", 3},
                                              {"browser", 4}, {"tolka", 5}};
    auto index = read_unit_variant(v, kNames);
    if (!index) return std::unexpected(index.error());
    // The indexes in the table must match the enumerator values of SidebarTab, as the cast checks
    // nothing. Both "git" and "history" give 1, so the alias that was read is not remembered for
    // writing.
    return static_cast<SidebarTab>(*index);
  }
  static void write(std::string& out, SidebarTab tab) { append_string(out, sidebar_tab_name(tab)); }
};


std::vector<Field> fields_of(cmd::Ping&) { return {}; }
std::vector<Field> fields_of(cmd::State&) { return {}; }
std::vector<Field> fields_of(cmd::SidebarOpen& c) { return {field("tab", c.tab)}; }
std::vector<Field> fields_of(cmd::SidebarClose&) { return {}; }
std::vector<Field> fields_of(cmd::SidebarToggle&) { return {}; }
std::vector<Field> fields_of(cmd::BrowserOpen& c) {
  // A positional record with `url` alone leaves `wait` and `tab` at the values the struct already
  // held.
  return {field("url", c.url), field("wait", c.wait, kOmittable), field("tab", c.tab, kOmittable)};
}
std::vector<Field> fields_of(cmd::TabFocus& c) { return {field("index", c.index)}; }
std::vector<Field> fields_of(cmd::BrowserControl& c) { return {field("reason", c.reason)}; }
std::vector<Field> fields_of(cmd::BrowserBorrow& c) {
  // Neither entry is omittable: elements are matched by position, so a record without `tab` would
  // put the reason in its place.
  return {field("tab", c.tab), field("reason", c.reason)};
}
std::vector<Field> fields_of(cmd::BrowserRelease& c) { return {field("tab", c.tab, kOmittable)}; }
std::vector<Field> fields_of(cmd::BrowserTabs&) { return {}; }
std::vector<Field> fields_of(cmd::BrowserNew& c) {
  return {field("url", c.url), field("wait", c.wait, kOmittable)};
}
std::vector<Field> fields_of(cmd::BrowserClose& c) { return {field("tab", c.tab)}; }
std::vector<Field> fields_of(cmd::BrowserFocus& c) { return {field("tab", c.tab)}; }
std::vector<Field> fields_of(cmd::BrowserViewport& c) {
  // Omission works from the end, so a single element is the tab; a shape can be given only after a
  // tab element.
  return {field("tab", c.tab, kOmittable), field("shape", c.shape, kOmittable)};
}
// Only `tab` is listed, since the operation's own keys stand in the same object and go through
// read_page_op.
std::vector<Field> fields_of(cmd::BrowserPage& c) { return {field("tab", c.tab)}; }
std::vector<Field> fields_of(cmd::PortsList&) { return {}; }
std::vector<Field> fields_of(cmd::PortsForward& c) { return {field("port", c.port)}; }
std::vector<Field> fields_of(cmd::PortsStop& c) { return {field("port", c.port)}; }

}  // namespace korvo::ctl::internal
