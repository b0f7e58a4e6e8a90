// korvo_agent/auth_state.cpp — who is enrolled, the current code, the token, and the rules of
// enrolling and revoking, each under its own lock.
#include "korvo_agent/auth_state.h"

#include <sodium.h>

#include <algorithm>
#include <cassert>

namespace korvo_agent::enroll {
namespace {

// The code is a secret a stranger guesses at: compared in constant time, so that how long a
// refusal takes says nothing about how much of a guess was right.
bool same_code(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

admin::MintedCode minted(const Enrollment& code) { return {code.code, code.expires_at}; }

}  // namespace

AuthState::AuthState(std::string token, DeviceStore store, std::optional<Enrollment> code,
                     std::uint64_t code_lifetime, std::vector<std::string> allowed,
                     UnixClock clock)
    : token_(std::move(token)),
      store_(std::move(store)),
      code_(std::move(code)),
      code_lifetime_(code_lifetime),
      allowed_(std::move(allowed)),
      clock_(std::move(clock)) {}

std::expected<std::shared_ptr<AuthState>, Error> AuthState::load(
    std::string token, std::filesystem::path devices_path, std::vector<std::string> allowed,
    std::uint64_t code_lifetime, UnixClock clock) {
  if (!allowed.empty()) {
    DeviceStore store(std::move(devices_path));
    const std::uint64_t now = clock();
    for (const auto& id : allowed) store.allow(id, now);
    return std::shared_ptr<AuthState>(new AuthState(std::move(token), std::move(store),
                                                    std::nullopt, code_lifetime,
                                                    std::move(allowed), std::move(clock)));
  }
  auto store = DeviceStore::load(std::move(devices_path));
  if (!store) return std::unexpected(store.error());
  auto code = Enrollment::generate_at(clock(), code_lifetime, Level::Control);
  return std::shared_ptr<AuthState>(new AuthState(std::move(token), std::move(*store),
                                                  std::move(code), code_lifetime, {},
                                                  std::move(clock)));
}

std::optional<admin::MintedCode> AuthState::enrollment() const {
  std::scoped_lock lock(code_mu_);
  if (!code_) return std::nullopt;
  return minted(*code_);
}

std::optional<admin::MintedCode> AuthState::mint_enrollment(Level level) {
  if (is_strict()) return std::nullopt;
  std::scoped_lock lock(code_mu_);
  code_ = Enrollment::generate_at(clock_(), code_lifetime_, level);
  return minted(*code_);
}

bool AuthState::is_allowed(std::string_view id) const {
  if (is_strict()) return std::find(allowed_.begin(), allowed_.end(), id) != allowed_.end();
  std::scoped_lock lock(store_mu_);
  return store_.find(id) != nullptr;
}

std::optional<Level> AuthState::level_of(std::string_view id) const {
  if (is_strict()) {
    if (std::find(allowed_.begin(), allowed_.end(), id) == allowed_.end()) return std::nullopt;
    return Level::Control;
  }
  std::scoped_lock lock(store_mu_);
  const Device* device = store_.find(id);
  if (!device) return std::nullopt;
  return device->level;
}

std::string AuthState::device_name(std::string_view id) const {
  const std::string_view prefix = id.substr(0, 8);
  std::scoped_lock lock(store_mu_);
  const Device* device = store_.find(id);
  if (!device || device->label.empty()) return std::string(prefix);
  return device->label + " (" + std::string(prefix) + ")";
}

std::size_t AuthState::device_count() const {
  std::scoped_lock lock(store_mu_);
  return store_.devices().size();
}

std::vector<Device> AuthState::devices() const {
  std::scoped_lock lock(store_mu_);
  return store_.devices();
}

std::optional<std::expected<bool, Error>> AuthState::lower_level(std::string_view id,
                                                                 Level level) {
  if (is_strict()) return std::nullopt;
  std::scoped_lock lock(store_mu_);
  const Device* device = store_.find(id);
  if (!device || !(device->level > level)) return std::expected<bool, Error>(false);
  return store_.set_level(id, level);
}

std::optional<std::expected<bool, Error>> AuthState::revoke_device(std::string_view id) {
  if (is_strict()) return std::nullopt;
  std::scoped_lock lock(store_mu_);
  return store_.revoke(id);
}

std::expected<RevokeOutcome, Error> AuthState::revoke_listed(std::string_view requester,
                                                             std::string_view id) {
  assert(!is_strict());  // the store of allow-list mode is fixed and never written
  std::scoped_lock lock(store_mu_);
  // Both levels are read under the lock the removal takes, so neither can change in between.
  if (requester != id) {
    const Device* self = store_.find(requester);
    if (!self) return RevokeOutcome::NotEnrolled;
    const Device* target = store_.find(id);
    if (target && target->level > self->level) return RevokeOutcome::AboveLevel;
  }
  auto removed = store_.revoke(id);
  if (!removed) return std::unexpected(removed.error());
  return *removed ? RevokeOutcome::Removed : RevokeOutcome::Absent;
}

bool AuthState::accepts(std::string_view code, std::uint64_t now) const {
  return code_ && !code.empty() && same_code(code, code_->code) && now < code_->expires_at;
}

std::expected<EnrollOutcome, Error> AuthState::enroll(std::string_view requester,
                                                      std::string_view code,
                                                      std::string_view label) {
  using Kind = EnrollOutcome::Kind;
  std::scoped_lock code_lock(code_mu_);
  if (!code_) return EnrollOutcome{Kind::Disabled, std::nullopt};
  const std::uint64_t now = clock_();
  const bool valid = accepts(code, now);
  {
    // One look at the store decides whether the requester is enrolled and what changes, so a
    // revocation cannot slip in between.
    std::scoped_lock store_lock(store_mu_);
    const Device* device = store_.find(requester);
    if (device) {
      // Whatever an enrolled device sends, it stays enrolled; only a valid code for another
      // level moves it, and only then is the code used up.
      if (!valid || device->level == code_->level) return EnrollOutcome{};
      auto changed = store_.set_level(requester, code_->level);
      if (!changed) return std::unexpected(changed.error());
      if (!*changed) return EnrollOutcome{};
    } else {
      if (!valid) return EnrollOutcome{Kind::InvalidCode, std::nullopt};
      auto added = store_.enroll(requester, label, code_->level, now);
      if (!added) return std::unexpected(added.error());
      if (!*added) return EnrollOutcome{};
    }
  }
  // A used code's successor always grants control: other levels come only from the admin socket.
  code_ = Enrollment::generate_at(now, code_lifetime_, Level::Control);
  return EnrollOutcome{Kind::Enrolled, *code_};
}

std::string AuthState::token() const {
  std::scoped_lock lock(token_mu_);
  return token_;
}

void AuthState::set_token(std::string token) {
  std::scoped_lock lock(token_mu_);
  token_ = std::move(token);
}

}  // namespace korvo_agent::enroll
