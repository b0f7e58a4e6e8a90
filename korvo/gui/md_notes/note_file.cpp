// The older flat file md-notes.json and the next-id document, read strictly: a key given twice,
// a missing required key or a value of the wrong kind refuses the whole file.
#include <fmt/format.h>

#include <limits>

#include "korvo/gui/md_notes/note_store.h"
#include "korvo_client/strict_json.h"

namespace korvo::gui::md_notes {
namespace {

namespace sj = korvo_client::strict_json;
using Fail = std::unexpected<std::string>;

// Goes by the form the parser gave the number, so a number of another form is refused and not
// converted. `what` opens the message, to tell which field was wrong.
std::expected<std::uint64_t, std::string> unsigned_of(const sj::Value& v, std::string_view what) {
  const sj::Number* n = v.as_number();
  if (n == nullptr || n->form != sj::Number::Form::Unsigned) {
    return Fail(fmt::format("{}: expected an unsigned integer", what));
  }
  return n->unsigned_value;
}

// Copies the text out, because the notes outlive the parsed tree, which ends with
// parse_legacy_notes.
std::expected<std::string, std::string> string_of(const sj::Value& v, std::string_view what) {
  if (const std::string* s = v.as_string()) return *s;
  return Fail(fmt::format("{}: expected a string", what));
}

using Lines = std::optional<std::pair<std::uint32_t, std::uint32_t>>;

// A null is a success that holds no lines, which callers must keep apart from the error result.
// Otherwise the array must hold exactly two numbers.
std::expected<Lines, std::string> lines_of(const sj::Value& v) {
  if (v.is_null()) return Lines();
  const sj::Value::Array* pair = v.as_array();
  if (pair == nullptr || pair->size() != 2) return Fail("lines: expected two line numbers");
  std::uint32_t ends[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    auto n = unsigned_of((*pair)[i], "lines");
    if (!n) return Fail(n.error());
    if (*n > std::numeric_limits<std::uint32_t>::max()) return Fail("lines: out of range");
    ends[i] = static_cast<std::uint32_t>(*n);
  }
  return Lines(std::pair{ends[0], ends[1]});
}

// Null gives a success without a name, a string gives a name, and a value of another kind is an
// error.
std::expected<std::optional<std::string>, std::string> sent_to_of(const sj::Value& v) {
  if (v.is_null()) return std::optional<std::string>();
  auto s = string_of(v, "sent_to");
  if (!s) return Fail(s.error());
  return std::optional<std::string>(*std::move(s));
}

// The members of an object by key; a key given twice is an error.
std::expected<std::vector<std::pair<std::string_view, const sj::Value*>>, std::string> members(
    const sj::Value::Object& object) {
  // The pointers lead into `object`, so the list is usable only while the parsed tree is alive.
  // Each new key is compared with those already kept, which suits objects of a few fields.
  std::vector<std::pair<std::string_view, const sj::Value*>> out;
  for (const sj::Member& m : object) {
    for (const auto& [key, _] : out) {
      if (key == m.key) return Fail(fmt::format("duplicate field `{}`", m.key));
    }
    out.emplace_back(m.key, &m.value);
  }
  return out;
}

// Null means the key is absent. A key whose value is JSON null still gives a pointer, so
// "next_id": null is refused later while a missing next_id is accepted. Keys nobody looks up are
// ignored.
const sj::Value* find(const std::vector<std::pair<std::string_view, const sj::Value*>>& fields,
                      std::string_view key) {
  for (const auto& [k, v] : fields) {
    if (k == key) return v;
  }
  return nullptr;
}

// A note's seven values in their order: id, endpoint, path, lines, quote, body, sent_to.
std::expected<ExcerptNote, std::string> note_of(std::span<const sj::Value* const> v) {
  ExcerptNote note;
  // Entries 0, 1, 2, 4 and 5 are dereferenced without a check, so read_note must have filled them;
  // only lines and sent_to may come as null pointers.
  auto id = unsigned_of(*v[0], "id");
  auto endpoint = string_of(*v[1], "endpoint");
  auto path = string_of(*v[2], "path");
  auto lines = v[3] ? lines_of(*v[3]) : Lines();
  auto quote = string_of(*v[4], "quote");
  auto body = string_of(*v[5], "body");
  auto sent_to = v[6] ? sent_to_of(*v[6]) : std::optional<std::string>();
  // Everything is converted first and the errors are then looked at in field order, so a note with
  // a wrong id and a wrong body reports the id.
  for (const std::string* e : {id ? nullptr : &id.error(), endpoint ? nullptr : &endpoint.error(),
                               path ? nullptr : &path.error(), lines ? nullptr : &lines.error(),
                               quote ? nullptr : &quote.error(), body ? nullptr : &body.error(),
                               sent_to ? nullptr : &sent_to.error()}) {
    if (e != nullptr) return Fail(*e);
  }
  // All seven results hold a value from here on. The initialiser goes by position and must follow
  // the order of the members in ExcerptNote.
  return ExcerptNote{*id,
                     *std::move(endpoint),
                     *std::move(path),
                     *lines,
                     *std::move(quote),
                     *std::move(body),
                     *std::move(sent_to)};
}

std::expected<ExcerptNote, std::string> read_note(const sj::Value& value) {
  if (const sj::Value::Array* a = value.as_array()) {
    // The array form names nothing, so all seven places must be there; absent lines or sent_to are
    // written as null.
    if (a->size() != 7) return Fail("a note needs seven values");
    std::array<const sj::Value*, 7> v{};
    for (std::size_t i = 0; i < 7; ++i) v[i] = &(*a)[i];
    return note_of(v);
  }
  const sj::Value::Object* o = value.as_object();
  if (o == nullptr) return Fail("a note is an object or an array");
  auto fields = members(*o);
  if (!fields) return Fail(fields.error());
  // The order here is the index order note_of reads and also that of the array form, so the three
  // must change together.
  static constexpr std::array<std::string_view, 7> kKeys{"id",    "endpoint", "path",   "lines",
                                                         "quote", "body",     "sent_to"};
  std::array<const sj::Value*, 7> v{};
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    v[i] = find(*fields, kKeys[i]);
    const bool optional = kKeys[i] == "lines" || kKeys[i] == "sent_to";
    // Only lines and sent_to may be left out; their entries then stay null pointers, which note_of
    // reads as no value.
    if (v[i] == nullptr && !optional) return Fail(fmt::format("missing field `{}`", kKeys[i]));
  }
  return note_of(v);
}

// The first bad note ends the reading with its error, so the import never gets part of a list.
std::expected<std::vector<ExcerptNote>, std::string> read_notes(const sj::Value& value) {
  const sj::Value::Array* a = value.as_array();
  if (a == nullptr) return Fail("notes: expected an array");
  std::vector<ExcerptNote> notes;
  for (const sj::Value& item : *a) {
    auto note = read_note(item);
    if (!note) return Fail(note.error());
    notes.push_back(*std::move(note));
  }
  return notes;
}

}  // namespace

std::expected<LegacyNotes, std::string> parse_legacy_notes(std::string_view text) {
  auto root = sj::parse(text);
  if (!root) return Fail(root.error().to_string());
  // Both point into `root` and stay null when the object form lacks the key. `{}` is therefore
  // accepted, with next id 0 and no notes, and import_legacy raises that 0 to 1.
  const sj::Value* next = nullptr;
  const sj::Value* notes = nullptr;
  if (const sj::Value::Array* a = root->as_array()) {
    if (a->size() != 2) return Fail("expected the next id and the notes");
    // Both places are present in the array form, so a null in either is an error and not an absent
    // value.
    next = &(*a)[0];
    notes = &(*a)[1];
  } else if (const sj::Value::Object* o = root->as_object()) {
    auto fields = members(*o);
    if (!fields) return Fail(fields.error());
    next = find(*fields, "next_id");
    notes = find(*fields, "notes");
  } else {
    return Fail("expected an object or an array");
  }
  LegacyNotes out;
  if (next != nullptr) {
    auto n = unsigned_of(*next, "next_id");
    if (!n) return Fail(n.error());
    out.next_id = *n;
  }
  if (notes != nullptr) {
    auto list = read_notes(*notes);
    if (!list) return Fail(list.error());
    out.notes = *std::move(list);
  }
  return out;
}

// The document's name opens both kinds of message, so the logged load error tells that the next id
// was at fault and not a row.
std::expected<std::uint64_t, std::string> parse_next_id(std::string_view body) {
  auto value = sj::parse(body);
  if (!value) return Fail(fmt::format("{}: {}", kNextIdDocument, value.error().to_string()));
  auto n = unsigned_of(*value, kNextIdDocument);
  if (!n) return Fail(n.error());
  return *n;
}

}  // namespace korvo::gui::md_notes
