// korvo_agent/auth_state.h — the agent's one authorization state: the `--allow` list, the
// enrolled devices, the one current enrollment code and the gateway token. Everything that asks
// whether a device is enrolled, or at which level, asks here; the admin socket, the device
// protocol, the supervisor and the device services share it from their own threads.
//   auto auth = enroll::AuthState::load("", state_dir / "devices.json", cli.allow, kCodeLifetime);
//   if ((*auth)->is_allowed(peer_id)) ...
//
// Three mutexes guard the token, the device store and the current code. Only an enrollment holds
// two at once, always the code lock first and the store lock inside it; every other call takes
// at most one, and none is held while printing or doing network I/O. Changes to the device list
// write devices.json while the store lock is held, so writes never overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/admin.h"
#include "korvo_agent/device_store.h"
#include "korvo_agent/enroll.h"
#include "korvo_agent/error.h"

namespace korvo_agent::enroll {

// Every code the agent makes is valid this long.
inline constexpr std::uint64_t kCodeLifetime = 600;

// What an "enroll" request came to.
struct EnrollOutcome {
  enum class Kind {
    Enrolled,     // added, raised or lowered, or already enrolled: the device is enrolled
    Disabled,     // allow-list mode has no codes
    InvalidCode,  // a device that is not enrolled presented no valid code
  };
  Kind kind = Kind::Enrolled;
  // The code that replaced the one just used up, to announce.
  std::optional<Enrollment> next;
};

// What a device's "revoke" came to.
enum class RevokeOutcome {
  Removed,
  Absent,      // no record has that id
  NotEnrolled,  // the requester itself is no longer enrolled
  AboveLevel,   // the target is another device at a higher level than the requester's
};

class AuthState final : public admin::Authorization {
 public:
  // With a non-empty `allowed` (allow-list mode) the devices are exactly those ids, at control,
  // devices.json is neither read nor written, and there is no code. Otherwise the devices come
  // from `devices_path` (its load error is the result) and the first code, at control, is made.
  static std::expected<std::shared_ptr<AuthState>, Error> load(
      std::string token, std::filesystem::path devices_path, std::vector<std::string> allowed,
      std::uint64_t code_lifetime, UnixClock clock = unix_now);

  AuthState(const AuthState&) = delete;
  AuthState& operator=(const AuthState&) = delete;

  bool is_strict() const override { return !allowed_.empty(); }

  // The current code and its expiry; nothing in allow-list mode.
  std::optional<admin::MintedCode> enrollment() const;
  // Replaces the current code at once with a new one at `level`; nothing in allow-list mode.
  std::optional<admin::MintedCode> mint_enrollment(Level level) override;

  // Whether the id is enrolled: the one test of it in the agent. Ids compare byte for byte.
  bool is_allowed(std::string_view id) const;
  // The level of the id's first record; nothing when it is not enrolled.
  std::optional<Level> level_of(std::string_view id) const override;
  // "label (first 8 of the id)", or the 8 characters alone when there is no label.
  std::string device_name(std::string_view id) const;
  std::size_t device_count() const;
  std::vector<Device> devices() const override;

  // Lowers the id's level; false (nothing written) when it is absent or not above `level`.
  // Nothing in allow-list mode, where levels are fixed.
  std::optional<std::expected<bool, Error>> lower_level(std::string_view id,
                                                        Level level) override;
  // Removes every record of the id; nothing in allow-list mode.
  std::optional<std::expected<bool, Error>> revoke_device(std::string_view id) override;
  // A device's own revocation of `id`, without the allow-list test (the request makes it): the
  // requester may remove itself or a device whose level is not above its own.
  std::expected<RevokeOutcome, Error> revoke_listed(std::string_view requester,
                                                    std::string_view id);

  // A device presenting `code` with its `label`: enrolls it, or moves an enrolled device to the
  // code's level, and uses the code up. The code is compared exactly as sent. An enrolled device
  // with a code that is not valid stays as it is. A failed write is the error, and the code
  // stays valid.
  std::expected<EnrollOutcome, Error> enroll(std::string_view requester, std::string_view code,
                                             std::string_view label);

  // The gateway token; empty until the supervisor's first pairing.
  std::string token() const;
  // The supervisor's callback for every successful pairing.
  void set_token(std::string token);

 private:
  AuthState(std::string token, DeviceStore store, std::optional<Enrollment> code,
            std::uint64_t code_lifetime, std::vector<std::string> allowed, UnixClock clock);

  // A valid code at `now`: not empty, equal to the current one, and not yet expired.
  bool accepts(std::string_view code, std::uint64_t now) const;  // enrollment lock held

  mutable std::mutex token_mu_;
  std::string token_;  // guarded by token_mu_

  mutable std::mutex store_mu_;
  DeviceStore store_;  // guarded by store_mu_

  mutable std::mutex code_mu_;
  std::optional<Enrollment> code_;  // guarded by code_mu_; none exactly in allow-list mode

  const std::uint64_t code_lifetime_;
  const std::vector<std::string> allowed_;
  const UnixClock clock_;
};

}  // namespace korvo_agent::enroll
