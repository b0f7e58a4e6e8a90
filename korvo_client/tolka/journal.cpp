// korvo_client/tolka/journal.cpp — the journal line reader and the key tables of its operations.
#include "korvo_client/tolka/journal.h"

#include <array>

namespace korvo_client::tolka::chat {

namespace {

// The position of a name is its numeric form and also the case number in `Record::read`.
// Reordering the names changes what a numeric "op" means, and the error texts in `read_op` spell
// out the names and the count by hand.
constexpr std::array<std::string_view, 4> kOps{"line", "read", "cursor", "forget"};

// The member `key` of a record's object under the source's rule for a repeated key.
tolka::Read<const Value*> member(const Value::Object& object, std::string_view key, Source s) {
  // Outside stored text a repeated key is no error and the last one counts. In either mode an
  // absent key is a success holding a null pointer, so callers test the result first and the
  // pointer after it.
  if (s != Source::Stored) return strict_json::find_last(object, key);
  const Value* found = nullptr;
  for (const auto& m : object) {
    if (m.key != key) continue;
    if (found) return std::unexpected(ReadError{duplicate_field(key), {}});
    found = &m.value;
  }
  return found;
}

// Both forms end in an index into `kOps`: "cursor" and the number 2 each give 2. A number that is
// not in unsigned form gets the type error at the end, not the range error.
tolka::Read<std::size_t> read_op(const Value& v) {
  if (const auto* name = v.as_string()) {
    for (std::size_t i = 0; i < kOps.size(); ++i) {
      if (kOps[i] == *name) return i;
    }
    return std::unexpected(ReadError{
        "unknown variant `" + *name + "`, expected one of `line`, `read`, `cursor`, `forget`", {}});
  }
  if (const auto* n = v.as_number(); n && n->form == strict_json::Number::Form::Unsigned) {
    if (n->unsigned_value < kOps.size()) return static_cast<std::size_t>(n->unsigned_value);
    return std::unexpected(ReadError{
        "invalid value: " + strict_json::describe(v) + ", expected variant index 0 <= i < 4", {}});
  }
  return std::unexpected(invalid_type(v, "variant identifier"));
}

// The operation's members lie in the record's own object, so the whole object is handed to the
// table and errors are passed on without an `under` step.
template <class V>
tolka::Read<Entry> read_entry(const Value::Object& object, Source s) {
  V variant{};
  auto done = V::table().read_members(object, s, variant);
  if (!done) return std::unexpected(std::move(done.error()));
  return Entry{std::move(variant)};
}

}  // namespace

// As an example, {"thread":"a","op":1,"through":7} gives thread "a" and an `Entry::Read` whose
// `through` is 7. The order of the checks decides which error a record with several mistakes
// reports.
tolka::Read<Record> Record::read(const Value& v, Source s) {
  const auto* object = v.as_object();
  if (!object) return std::unexpected(invalid_type(v, "a map"));
  auto thread = member(*object, "thread", s);
  if (!thread) return std::unexpected(std::move(thread.error()));
  auto op = member(*object, "op", s);
  if (!op) return std::unexpected(std::move(op.error()));
  Record record;
  // A thread of the wrong type is reported before anything about "op", but an absent one only
  // after the operation has been read. A record with neither key therefore reports the missing
  // "op".
  if (*thread) {
    auto text = Codec<std::string>::read(**thread, s);
    if (!text) return std::unexpected(std::move(text.error()).under("thread"));
    record.thread = std::move(*text);
  }
  if (!*op) return std::unexpected(ReadError{missing_field("op"), {}});
  auto index = read_op(**op);
  if (!index) return std::unexpected(std::move(index.error()).under("op"));
  // Starts as a success holding a default entry; each branch of the switch replaces it.
  tolka::Read<Entry> entry;
  switch (*index) {
    case 0:
      entry = read_entry<Entry::Line>(*object, s);
      break;
    case 1:
      entry = read_entry<Entry::Read>(*object, s);
      break;
    case 2:
      entry = read_entry<Entry::Cursor>(*object, s);
      break;
    // Stands for index 3, as `read_op` returns nothing above it. A name added to `kOps` without
    // its own case would be read as `Forget`.
    default:
      entry = read_entry<Entry::Forget>(*object, s);
      break;
  }
  if (!entry) return std::unexpected(std::move(entry.error()));
  if (!*thread) return std::unexpected(ReadError{missing_field("thread"), {}});
  record.entry = std::move(*entry);
  return record;
}

tolka::Read<Record> read_record(std::string_view text) {
  auto value = parse_text(text);
  if (!value) return std::unexpected(std::move(value.error()));
  return Record::read(*value, Source::Stored);
}

const Table<Line>& Line::table() {
  static const auto t = Table<Line>()
                            .required("id", &Line::id)
                            .required("mine", &Line::mine)
                            .required("text", &Line::text)
                            .required("at", &Line::at)
                            .optional("who", &Line::who, Write::WhenPresent)
                            .optional("agent", &Line::agent, Write::WhenPresent)
                            .optional("reply", &Line::reply, Write::WhenPresent);
  return t;
}

const Table<Entry::Line>& Entry::Line::table() {
  // Inside this struct `Line` means `Entry::Line`, not the chat line; the chat line is the value
  // of its "line" member.
  static const auto t = Table<Line>()
                            .required("line", &Line::line)
                            .optional("request", &Line::request, Write::WhenPresent)
                            .objects_only();
  return t;
}

const Table<Entry::Read>& Entry::Read::table() {
  static const auto t = Table<Read>().required("through", &Read::through).objects_only();
  return t;
}

const Table<Entry::Cursor>& Entry::Cursor::table() {
  static const auto t = Table<Cursor>()
                            .required("daemon", &Cursor::daemon)
                            .required("session", &Cursor::session)
                            .required("through", &Cursor::through)
                            .objects_only();
  return t;
}

const Table<Entry::Forget>& Entry::Forget::table() {
  static const auto t = Table<Forget>().objects_only();
  return t;
}

}  // namespace korvo_client::tolka::chat

namespace korvo_client::tolka {

// These match the `extern template` lines in the header. A record listed there but not here would
// leave its table's members undefined at link time.
template class Table<chat::Line>;
template class Table<chat::Entry::Line>;
template class Table<chat::Entry::Read>;
template class Table<chat::Entry::Cursor>;
template class Table<chat::Entry::Forget>;

}  // namespace korvo_client::tolka
