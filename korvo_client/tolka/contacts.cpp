// korvo_client/tolka/contacts.cpp — the contacts directory's operations and its name rule.
#include "korvo_client/tolka/contacts.h"

#include <algorithm>
#include <utility>

#include "korvo_client/private_files.h"
#include "korvo_client/unicode.h"

namespace korvo_client::tolka::contacts {
namespace {

constexpr std::string_view kDocument = "contacts";
constexpr std::string_view kLegacyFile = "contacts.json";
// A name that is all white space falls back to this many characters of the device ID.
constexpr std::size_t kIdNameLength = 8;

std::uint64_t seconds_now() { return static_cast<std::uint64_t>(private_files::now()); }

// The first `n` characters of `text`.
std::string first_characters(std::string_view text, std::size_t n) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < n && end < text.size(); ++i) {
    end += unicode::decode_at(text, end).length;
  }
  return std::string(text.substr(0, end));
}

bool has_request(const File& file, std::string_view id) {
  return std::any_of(file.requests.begin(), file.requests.end(),
                     [&](const Request& r) { return r.id == id; });
}

void drop_requests(File& file, std::string_view id) {
  std::erase_if(file.requests, [&](const Request& r) { return r.id == id; });
}

// The newest request goes first; the oldest past the limit go.
void push_request(File& file, Request request) {
  file.requests.insert(file.requests.begin(), std::move(request));
  if (file.requests.size() > kRequestLimit) file.requests.resize(kRequestLimit);
}

std::vector<Contact> contacts_of_kind(const File& file, bool daemon) {
  std::vector<Contact> out;
  for (const auto& c : file.contacts) {
    if (c.daemon == daemon) out.push_back(c);
  }
  return out;
}

}  // namespace

std::string clean_contact_name(std::string_view proposed, std::string_view id) {
  const std::string text = unicode::from_utf8_lossy(proposed);
  std::string out;
  std::size_t count = 0;
  bool space_pending = false;
  for (std::size_t i = 0; i < text.size() && count < kNameLimit;) {
    const auto ch = unicode::decode_at(text, i);
    if (unicode::is_white_space(ch.code_point)) {
      space_pending = !out.empty();
    } else {
      if (space_pending) {
        out += ' ';
        space_pending = false;
        if (++count == kNameLimit) break;
      }
      out.append(text, i, ch.length);
      ++count;
    }
    i += ch.length;
  }
  if (out.empty()) return first_characters(unicode::from_utf8_lossy(id), kIdNameLength);
  return out;
}

std::shared_ptr<Directory> Directory::open(korvo_db::Db db,
                                           const std::filesystem::path& legacy_dir) {
  auto opened = store::open_doc<File>(db, kDocument, legacy_dir / kLegacyFile);
  return std::shared_ptr<Directory>(new Directory(std::move(opened)));
}

Directory::Directory(store::Opened<File> opened)
    : file_(std::move(opened.doc)), writer_(std::move(opened.writer)) {}

std::expected<void, IoError> Directory::save_locked() {
  changes_.fetch_add(1);
  if (auto written = writer_.write(file_); !written) {
    return std::unexpected(written.error().to_io_error());
  }
  return {};
}

std::expected<void, IoError> Directory::add(std::string_view id, std::string_view name,
                                            std::optional<std::string> ticket) {
  std::string clean = clean_contact_name(name, id);
  std::scoped_lock lock(mu_);
  drop_requests(file_, id);
  auto it = std::find_if(file_.contacts.begin(), file_.contacts.end(),
                         [&](const Contact& c) { return c.id == id; });
  if (it != file_.contacts.end()) {
    it->name = std::move(clean);
    if (ticket) it->ticket = std::move(ticket);
  } else {
    file_.contacts.push_back(
        Contact{std::string(id), std::move(clean), std::move(ticket), seconds_now(), false});
  }
  return save_locked();
}

PairResult Directory::pair(std::string_view id, std::string_view label,
                           std::optional<std::string> ticket) {
  {
    std::scoped_lock lock(mu_);
    if (std::any_of(file_.contacts.begin(), file_.contacts.end(),
                    [&](const Contact& c) { return c.id == id && c.daemon; })) {
      return {PairResult::Outcome::Accepted, false};
    }
  }
  {
    std::scoped_lock lock(dismissed_mu_);
    if (dismissed_.contains(id)) return {PairResult::Outcome::Declined, false};
  }
  std::string clean = clean_contact_name(label, id);
  bool is_new = false;
  {
    std::scoped_lock lock(mu_);
    is_new = !has_request(file_, id);
  }
  std::scoped_lock lock(mu_);
  if (!ticket) {
    // A renewed request without a ticket keeps the one its device sent before.
    auto old = std::find_if(file_.requests.begin(), file_.requests.end(),
                            [&](const Request& r) { return r.id == id && r.ticket; });
    if (old != file_.requests.end()) ticket = old->ticket;
  }
  drop_requests(file_, id);
  push_request(file_,
               Request{std::string(id), seconds_now(), std::move(clean), std::move(ticket), true});
  (void)save_locked();
  return {PairResult::Outcome::Pending, is_new};
}

bool Directory::knock(std::string_view id) {
  bool is_new = false;
  {
    std::scoped_lock lock(mu_);
    is_new = !has_request(file_, id);
  }
  std::scoped_lock lock(mu_);
  drop_requests(file_, id);
  push_request(file_, Request{std::string(id), seconds_now(), std::nullopt, std::nullopt, false});
  (void)save_locked();
  return is_new;
}

bool Directory::knows(std::string_view id) const {
  std::scoped_lock lock(mu_);
  return std::any_of(file_.contacts.begin(), file_.contacts.end(),
                     [&](const Contact& c) { return c.id == id; });
}

std::expected<Accepted, IoError> Directory::accept(std::string_view id) {
  std::optional<Request> request;
  {
    std::scoped_lock lock(mu_);
    auto it = std::find_if(file_.requests.begin(), file_.requests.end(),
                           [&](const Request& r) { return r.id == id; });
    if (it == file_.requests.end()) return Accepted::Nothing;
    request = *it;
  }
  if (!request->daemon) {
    if (auto added = add(id, "", std::nullopt); !added) return std::unexpected(added.error());
    return Accepted::Person;
  }
  std::string name = clean_contact_name(request->label.value_or(""), id);
  std::scoped_lock lock(mu_);
  drop_requests(file_, id);
  std::erase_if(file_.contacts, [&](const Contact& c) { return c.id == id; });
  file_.contacts.push_back(
      Contact{std::string(id), std::move(name), std::move(request->ticket), seconds_now(), true});
  if (auto saved = save_locked(); !saved) return std::unexpected(saved.error());
  return Accepted::Agent;
}

std::expected<void, IoError> Directory::remove(std::string_view id) {
  std::scoped_lock lock(mu_);
  std::erase_if(file_.contacts, [&](const Contact& c) { return c.id == id; });
  return save_locked();
}

std::expected<bool, IoError> Directory::rename(std::string_view id, std::string_view name) {
  std::string clean = clean_contact_name(name, id);
  std::scoped_lock lock(mu_);
  bool found = false;
  for (auto& c : file_.contacts) {
    if (c.id == id) {
      c.name = clean;
      found = true;
    }
  }
  if (auto saved = save_locked(); !saved) return std::unexpected(saved.error());
  return found;
}

std::expected<void, IoError> Directory::dismiss(std::string_view id) {
  bool agent = false;
  {
    std::scoped_lock lock(mu_);
    agent = std::any_of(file_.requests.begin(), file_.requests.end(),
                        [&](const Request& r) { return r.id == id && r.daemon; });
  }
  if (agent) {
    std::scoped_lock lock(dismissed_mu_);
    dismissed_.emplace(id);
  }
  std::scoped_lock lock(mu_);
  drop_requests(file_, id);
  return save_locked();
}

std::optional<Contact> Directory::contact(std::string_view id) const {
  std::scoped_lock lock(mu_);
  for (const auto& c : file_.contacts) {
    if (c.id == id && !c.daemon) return c;
  }
  return std::nullopt;
}

std::vector<Contact> Directory::daemons() const {
  std::scoped_lock lock(mu_);
  return contacts_of_kind(file_, true);
}

std::vector<Contact> Directory::contacts() const {
  std::scoped_lock lock(mu_);
  return contacts_of_kind(file_, false);
}

std::vector<Request> Directory::requests() const {
  std::scoped_lock lock(mu_);
  return file_.requests;
}

File Directory::document() const {
  std::scoped_lock lock(mu_);
  return file_;
}

}  // namespace korvo_client::tolka::contacts
