// korvo/gui/updater/manifest.cpp — reading the release manifest with the strict JSON reader and
// choosing the asset.
#include "korvo/gui/updater/manifest.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "korvo_client/strict_json.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::updater {
namespace {

namespace sj = korvo_client::strict_json;
using korvo_client::unicode::trim_white_space;

// The fields of one JSON object, read by name with their types checked. The first fault is kept
// and later reads return nothing, so a reader can take every field and check once at the end.
class Fields {
 public:
  // Keeps a view of the text and a reference to the value, so both must outlive this object. A
  // value that is not an object, or has a repeated key, is recorded as a fault here, and get then
  // returns nothing.
  Fields(std::string_view text, const sj::Value& value, std::string_view what)
      : text_(text), value_(value) {
    object_ = value.as_object();
    if (object_ == nullptr) {
      fail(value, fmt::format("invalid type: {}, expected {}", sj::describe(value), what));
      return;
    }
    std::unordered_set<std::string_view> seen;
    for (const sj::Member& member : *object_) {
      if (!seen.insert(member.key).second) {
        fail(member.value, fmt::format("duplicate field `{}`", member.key));
        break;
      }
    }
  }

  // A present, non-null value; nullopt (and a fault when required) otherwise.
  const sj::Value* get(std::string_view key, bool required) {
    if (error_ || object_ == nullptr) return nullptr;
    const sj::Value* v = sj::find_last(*object_, key);
    // An explicit null counts as absent: accepted for an optional field, "missing field" for a
    // required one.
    if (v != nullptr && v->is_null()) v = nullptr;
    if (v == nullptr && required) fail(value_, fmt::format("missing field `{}`", key));
    return v;
  }

  // An empty result means either absent or faulty; callers tell the two apart through error().
  std::optional<std::string> text(std::string_view key, bool required = false) {
    const sj::Value* v = get(key, required);
    if (v == nullptr) return std::nullopt;
    if (const std::string* s = v->as_string()) return *s;
    fail(*v, fmt::format("invalid type: {}, expected a string", sj::describe(*v)));
    return std::nullopt;
  }

  std::optional<std::uint64_t> unsigned_number(std::string_view key) {
    const sj::Value* v = get(key, false);
    if (v == nullptr) return std::nullopt;
    const sj::Number* n = v->as_number();
    // The number's form decides, not just its value, so negative and floating-point forms are
    // refused rather than converted.
    if (n != nullptr && n->form == sj::Number::Form::Unsigned) return n->unsigned_value;
    fail(*v, fmt::format("invalid type: {}, expected an unsigned integer", sj::describe(*v)));
    return std::nullopt;
  }

  // A required text that must be a file name.
  std::optional<std::string> file_name(std::string_view key) {
    const sj::Value* v = get(key, true);
    auto name = text(key, true);
    // The name is set only when get found a value, so v is not null inside this branch.
    if (name && !is_file_name(*name)) {
      fail(*v, fmt::format("invalid value: {}, expected a file name", sj::describe(*v)));
      return std::nullopt;
    }
    return name;
  }

  void fail(const sj::Value& at, std::string message) {
    // Later faults are dropped, so the message names the first one met. The position is the end of
    // the faulty value, or of the whole object for a missing field.
    if (!error_) error_ = sj::error_at(text_, at.end, std::move(message)).to_string();
  }
  const std::optional<std::string>& error() const { return error_; }

 private:
  std::string_view text_;
  const sj::Value& value_;
  const sj::Value::Object* object_ = nullptr;
  std::optional<std::string> error_;
};

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// An attribute that the source sets must be present in the asset and equal.
bool matches(std::string_view wanted, const std::optional<std::string>& have) {
  // With "linux" wanted, "Linux" matches and an asset that names no system does not; with nothing
  // wanted, both match.
  return wanted.empty() || (have && equals_ignoring_ascii_case(wanted, *have));
}

}  // namespace

// The length 2 is given because the set includes a NUL character, at which a plain literal would
// end.
bool is_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::expected<Manifest, EngineError> parse_manifest(std::string_view text) {
  auto root = sj::parse(text);
  if (!root) return std::unexpected(EngineError::parse(root.error().to_string()));
  Fields top(text, *root, "a release manifest object");
  Manifest m;
  // The schema is looked at first, so a manifest of another version is reported as unsupported
  // even if it also lacks fields required below. An absent or null schema_version is accepted like
  // 1.
  if (const sj::Value* schema = top.get("schema_version", false)) {
    const sj::Number* n = schema->as_number();
    if (n == nullptr || n->form == sj::Number::Form::Float) {
      top.fail(*schema,
               fmt::format("invalid type: {}, expected an integer", sj::describe(*schema)));
    } else if (n->form == sj::Number::Form::Negative || n->unsigned_value != 1) {
      const std::string number = n->form == sj::Number::Form::Negative
                                     ? std::to_string(n->negative_value)
                                     : std::to_string(n->unsigned_value);
      return std::unexpected(EngineError::parse(
          fmt::format("unsupported static manifest schema_version `{}`", number)));
    }
  }
  const auto version = top.text("version", true);
  m.notes = top.text("notes");
  m.notes_url = top.text("notes_url");
  const sj::Value* assets = top.get("assets", true);
  if (assets != nullptr && assets->as_array() == nullptr) {
    top.fail(*assets, fmt::format("invalid type: {}, expected a sequence", sj::describe(*assets)));
  }
  // Past this check the version is set and assets is a non-null array, which the dereferences
  // below rely on.
  if (top.error()) return std::unexpected(EngineError::parse(*top.error()));

  m.version_text = std::string(trim_white_space(*version));
  std::string_view bare = m.version_text;
  // The "v" is dropped only for parsing: " v1.2.0 " keeps the text "v1.2.0" and parses "1.2.0". A
  // second "v" would be left for parse_version to judge.
  if (bare.starts_with('v')) bare.remove_prefix(1);
  auto parsed = parse_version(bare);
  if (!parsed) {
    return std::unexpected(EngineError::parse(fmt::format("invalid version `{}`", m.version_text)));
  }
  m.version = std::move(*parsed);

  for (const sj::Value& item : *assets->as_array()) {
    Fields f(text, item, "an asset object");
    Asset a;
    auto name = f.file_name("name");
    auto url = f.text("url", true);
    a.size = f.unsigned_number("size");
    a.sha256 = f.text("sha256");
    a.signature = f.text("signature");
    a.signature_url = f.text("signature_url");
    a.os = f.text("os");
    a.arch = f.text("arch");
    a.format = f.text("format");
    // One bad asset fails the whole manifest, even when it is meant for another system. After this
    // check the required name and url are set and can be dereferenced.
    if (f.error()) return std::unexpected(EngineError::parse(*f.error()));
    a.name = std::move(*name);
    a.url = std::move(*url);
    m.assets.push_back(std::move(a));
  }
  return m;
}

std::expected<Release, EngineError> choose_release(const Manifest& manifest,
                                                   const ReleaseSource& source) {
  // The first match in manifest order wins, so the order of the assets matters when several fit
  // the source.
  for (const Asset& asset : manifest.assets) {
    if (!matches(source.os, asset.os) || !matches(source.arch, asset.arch) ||
        !matches(source.format, asset.format)) {
      continue;
    }
    Release release{manifest.version, manifest.version_text, manifest.notes, manifest.notes_url,
                    asset};
    if (release.asset.sha256) {
      // Trimmed and put in lower case, so " AB12 " becomes "ab12". The change is made in the
      // release's own copy; the manifest keeps its text.
      std::string sum(trim_white_space(*release.asset.sha256));
      for (char& c : sum) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      }
      release.asset.sha256 = std::move(sum);
    }
    return release;
  }
  return std::unexpected(EngineError::no_asset(std::string(host_os()), std::string(host_arch())));
}

// Fixed when the program is compiled, not asked of the running system.
std::string_view host_os() {
#if defined(__linux__)
  return "linux";
#elif defined(__APPLE__)
  return "macos";
#else
  return "unknown";
#endif
}

std::string_view host_arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#else
  return "unknown";
#endif
}

}  // namespace korvo::gui::updater
