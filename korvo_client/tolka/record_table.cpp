// korvo_client/tolka/record_table.cpp — a record's key table read from an object or its
// positional form, and written as a compact object, whatever the record.
#include "korvo_client/tolka/record_io.h"

#include <utility>

namespace korvo_client::tolka::record_table {

// The order of `add` calls is part of the format: it fixes each key's place in the positional form
// and the order of the keys when written.
void Core::add(std::string_view key, Presence presence, std::unique_ptr<const FieldOps> ops) {
  fields_.push_back(Field{key, presence, std::move(ops)});
}

Read<void> Core::read(const Value& v, Source s, void* r) const {
  if (const auto* object = v.as_object()) return read_members(*object, s, r);
  if (const auto* array = v.as_array(); array && positional_) return read_positional(*array, s, r);
  return std::unexpected(invalid_type(v, positional_ ? "a map or a sequence" : "a map"));
}

Read<void> Core::read_members(const Value::Object& members, Source s, void* r) const {
  std::vector<const Value*> given(fields_.size(), nullptr);
  for (const auto& member : members) {
    const std::size_t i = index_of(member.key);
    if (i == fields_.size()) continue;
    // Unknown keys were passed over above, so only known ones can be duplicates. This check runs
    // before any value is read into the record.
    if (given[i] && s == Source::Stored) {
      return std::unexpected(ReadError{duplicate_field(member.key), {}});
    }
    given[i] = &member.value;  // a parsed peer value: the last one counts
  }
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (!given[i]) continue;
    auto done = fields_[i].ops->read(r, *given[i], s);
    // `under` adds this key to the error's path, which is how nested records build paths such as
    // `items[0].role`. Keys read before the failure stay set in `r`.
    if (!done) return std::unexpected(std::move(done.error()).under(fields_[i].key));
  }
  for (const auto& f : fields_) {
    if (f.presence != Presence::Required) continue;
    // `given` runs parallel to `fields_`, so the field's address gives its index. As this loop
    // comes last, a bad value is reported before a missing key.
    if (!given[&f - fields_.data()]) return std::unexpected(ReadError{missing_field(f.key), {}});
  }
  return {};
}

Read<void> Core::read_positional(std::span<const Value> values, Source s, void* r) const {
  if (values.size() < shortest_length() || values.size() > fields_.size()) {
    return std::unexpected(
        ReadError{invalid_length(values.size(), shortest_length(), fields_.size()), {}});
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto done = fields_[i].ops->read(r, values[i], s);
    if (!done) return std::unexpected(std::move(done.error()).under(fields_[i].key));
  }
  return {};
}

void Core::write(std::string& out, const void* r) const {
  out += '{';
  bool first = true;
  for (const auto& f : fields_) {
    // Omitted keys are passed over before the comma is decided, so a leading omission leaves no
    // stray comma.
    if (f.ops->omit(r)) continue;
    if (!first) out += ',';
    first = false;
    write_string(out, f.key);
    out += ':';
    f.ops->write(out, r);
  }
  out += '}';
}

std::size_t Core::shortest_length() const {
  if (shortest_) return *shortest_;
  std::size_t n = 0;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // Required keys at places 0, 1 and 3 give 4: place 2 must then be filled even if its key is
    // optional, since only its place identifies a value.
    if (fields_[i].presence == Presence::Required) n = i + 1;
  }
  return n;
}

std::size_t Core::index_of(std::string_view key) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].key == key) return i;
  }
  // One past the last index stands for an unknown key.
  return fields_.size();
}

}  // namespace korvo_client::tolka::record_table
