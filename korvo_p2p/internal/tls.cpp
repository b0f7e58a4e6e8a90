/*
 * Builds GnuTLS sessions whose credential is a raw Ed25519 key. `TlsCredentials::create` loads the
 * key pair and the priority string once, and each session holds a shared pointer to the result, so
 * it cannot be freed under a live session. The `client` and `server` factories both go through
 * `init`, which prepares the session for ngtcp2 and installs `verify`. GnuTLS calls `verify`
 * during the handshake; it finds its `TlsSession` through the session's user pointer and records
 * either the peer's id or the reason for refusing it. Set-up failures come back as `Error` values,
 * never as a half-built object.
 */
#include "korvo_p2p/internal/tls.h"

#include <gnutls/abstract.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>

#include <cstring>

#include <fmt/format.h>

namespace korvo_p2p::internal {
namespace {

// TLS 1.3 only, raw public keys both ways, Ed25519 only; the AEADs QUIC allows (no CCM-8); the
// compatibility mode's dummy records have no place in QUIC (RFC 9001 §8.4).
constexpr const char* kPriority =
    "NORMAL:-VERS-ALL:+VERS-TLS1.3:-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:+CHACHA20-POLY1305:"
    "-CTYPE-ALL:+CTYPE-CLI-RAWPK:+CTYPE-SRV-RAWPK:-SIGN-ALL:+SIGN-EDDSA-ED25519:"
    "%DISABLE_TLS13_COMPAT_MODE";

Error tls_error(std::string_view what, int rc) {
  return Error::transport("quic", fmt::format("{}: {}", what, gnutls_strerror(rc)));
}

// Borrows the bytes without copying: the result is good only while they live. The cast is there
// because `gnutls_datum_t` has no const form; callers pass it for input only.
gnutls_datum_t datum(std::span<const std::uint8_t> bytes) {
  return gnutls_datum_t{const_cast<unsigned char*>(bytes.data()),
                        static_cast<unsigned>(bytes.size())};
}

// The Ed25519 key inside the peer's SubjectPublicKeyInfo, or why there is none.
std::expected<EndpointId, std::string> peer_key(gnutls_session_t session) {
  // Checked first because the import below expects a bare SubjectPublicKeyInfo, which an X.509
  // certificate is not.
  if (gnutls_certificate_type_get2(session, GNUTLS_CTYPE_PEERS) != GNUTLS_CRT_RAWPK) {
    return std::unexpected("the peer presented no raw public key");
  }
  unsigned count = 0;
  // The list belongs to the session and must not be freed here.
  const gnutls_datum_t* peers = gnutls_certificate_get_peers(session, &count);
  if (peers == nullptr || count != 1) return std::unexpected("the peer presented no key");
  gnutls_pubkey_t pubkey = nullptr;
  if (gnutls_pubkey_init(&pubkey) < 0) return std::unexpected("out of memory");
  // The answer unless every step below succeeds: a failed import, a failed export, another curve
  // and a wrong length all end in this error.
  std::expected<EndpointId, std::string> out = std::unexpected("the peer's key is not Ed25519");
  gnutls_ecc_curve_t curve = GNUTLS_ECC_CURVE_INVALID;
  gnutls_datum_t x{};
  if (gnutls_pubkey_import(pubkey, peers, GNUTLS_X509_FMT_DER) >= 0 &&
      gnutls_pubkey_export_ecc_raw2(pubkey, &curve, &x, nullptr, 0) >= 0) {
    // The export allocated `x`, so it is freed after this test whether or not the curve matches.
    // Ed25519 has no separate y coordinate, hence the null pointer passed for it.
    if (curve == GNUTLS_ECC_CURVE_ED25519 && x.size == EndpointId::kSize) {
      EndpointId::Bytes bytes{};
      std::memcpy(bytes.data(), x.data, bytes.size());
      out = EndpointId::from_bytes(bytes);
    }
    gnutls_free(x.data);
  }
  gnutls_pubkey_deinit(pubkey);
  return out;
}

}  // namespace

std::expected<std::shared_ptr<TlsCredentials>, Error> TlsCredentials::create(const SecretKey& key) {
  // The constructor is private, so `make_shared` cannot be used. From here on, an early return
  // lets the destructor free whatever has been set up.
  std::shared_ptr<TlsCredentials> out(new TlsCredentials());
  const char* err_pos = nullptr;
  if (int rc = gnutls_priority_init2(&out->priority_, kPriority, &err_pos,
                                     GNUTLS_PRIORITY_INIT_DEF_APPEND);
      rc < 0) {
    // Keeps the destructor from freeing a handle that was never made.
    out->priority_ = nullptr;
    return std::unexpected(tls_error("priority", rc));
  }
  if (int rc = gnutls_certificate_allocate_credentials(&out->creds_); rc < 0) {
    out->creds_ = nullptr;
    return std::unexpected(tls_error("credentials", rc));
  }
  gnutls_datum_t x = datum(key.public_id().bytes());
  gnutls_datum_t k = datum(key.seed());
  gnutls_pubkey_t pubkey = nullptr;
  gnutls_privkey_t privkey = nullptr;
  gnutls_pcert_st pcert{};
  // Each step runs only if the ones before it succeeded, so `rc` holds the first failure and the
  // clean-up below can tell from the handles how far the chain got.
  int rc = gnutls_pubkey_init(&pubkey);
  if (rc >= 0) rc = gnutls_pubkey_import_ecc_raw(pubkey, GNUTLS_ECC_CURVE_ED25519, &x, nullptr);
  if (rc >= 0) {
    rc = gnutls_pcert_import_rawpk(&pcert, pubkey, 0);  // pcert owns pubkey from here
    if (rc >= 0) pubkey = nullptr;
  }
  if (rc >= 0) rc = gnutls_privkey_init(&privkey);
  if (rc >= 0) {
    rc = gnutls_privkey_import_ecc_raw(privkey, GNUTLS_ECC_CURVE_ED25519, &x, nullptr, &k);
  }
  // On success the credentials own the key and the pcert's contents.
  if (rc >= 0) rc = gnutls_certificate_set_key(out->creds_, nullptr, 0, &pcert, 1, privkey);
  // Each object has one owner at this point. If importing the private key fails, for example,
  // `pubkey` is already null, so the public key is freed once, through `pcert`, and then `privkey`
  // is released.
  if (rc < 0) {
    if (pubkey != nullptr) gnutls_pubkey_deinit(pubkey);
    if (pcert.pubkey != nullptr) gnutls_pcert_deinit(&pcert);
    if (privkey != nullptr) gnutls_privkey_deinit(privkey);
    return std::unexpected(tls_error("key", rc));
  }
  return out;
}

TlsCredentials::~TlsCredentials() {
  if (creds_ != nullptr) gnutls_certificate_free_credentials(creds_);
  if (priority_ != nullptr) gnutls_priority_deinit(priority_);
}

// Needs `creds_` to be set already. Raw public keys must be enabled by flag here, as the priority
// string alone does not switch them on; QUIC does not use the EndOfEarlyData message, so that is
// turned off.
std::expected<void, Error> TlsSession::init(unsigned flags, const std::vector<std::string>& alpns) {
  if (int rc = gnutls_init(&session_, flags | GNUTLS_ENABLE_RAWPK | GNUTLS_NO_END_OF_EARLY_DATA);
      rc < 0) {
    session_ = nullptr;
    return std::unexpected(tls_error("session", rc));
  }
  int rc = gnutls_priority_set(session_, creds_->priority());
  if (rc >= 0) rc = gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, creds_->credentials());
  if (rc < 0) return std::unexpected(tls_error("session", rc));
  int configured = (flags & GNUTLS_SERVER) != 0
                       ? ngtcp2_crypto_gnutls_configure_server_session(session_)
                       : ngtcp2_crypto_gnutls_configure_client_session(session_);
  if (configured != 0) return std::unexpected(Error::transport("quic", "TLS set-up failed"));
  // ngtcp2's hooks read the session pointer as an `ngtcp2_crypto_conn_ref`, so nothing else may be
  // stored there. The reference holds `this`, which stays put because sessions are created on the
  // heap and cannot be copied.
  conn_ref_.get_conn = &TlsSession::get_conn;
  conn_ref_.user_data = this;
  gnutls_session_set_ptr(session_, &conn_ref_);
  gnutls_session_set_verify_function(session_, &TlsSession::verify);
  std::vector<gnutls_datum_t> protocols;
  protocols.reserve(alpns.size());
  for (const auto& alpn : alpns) {
    // These entries point into the strings of `alpns`, which outlive the call below.
    protocols.push_back(
        datum(std::span(reinterpret_cast<const std::uint8_t*>(alpn.data()), alpn.size())));
  }
  rc = gnutls_alpn_set_protocols(session_, protocols.data(),
                                 static_cast<unsigned>(protocols.size()), GNUTLS_ALPN_MANDATORY);
  if (rc < 0) return std::unexpected(tls_error("alpn", rc));
  return {};
}

// `expected_` is set before the session is handed out, so no handshake can run without the
// comparison in `verify`.
std::expected<std::unique_ptr<TlsSession>, Error> TlsSession::client(
    std::shared_ptr<TlsCredentials> creds, const EndpointId& expected, std::string_view alpn) {
  std::unique_ptr<TlsSession> out(new TlsSession());
  out->creds_ = std::move(creds);
  out->expected_ = expected;
  if (auto ok = out->init(GNUTLS_CLIENT, {std::string(alpn)}); !ok) {
    return std::unexpected(ok.error());
  }
  return out;
}

// `expected_` stays empty, so `verify` accepts any peer with a valid key; deciding which ids are
// welcome is left to the caller, who reads `peer_id()`.
std::expected<std::unique_ptr<TlsSession>, Error> TlsSession::server(
    std::shared_ptr<TlsCredentials> creds, const std::vector<std::string>& alpns) {
  std::unique_ptr<TlsSession> out(new TlsSession());
  out->creds_ = std::move(creds);
  if (auto ok = out->init(GNUTLS_SERVER, alpns); !ok) return std::unexpected(ok.error());
  // A client without a key has no id, and every connection is keyed by its peer's id.
  gnutls_certificate_server_set_request(out->session_, GNUTLS_CERT_REQUIRE);
  return out;
}

TlsSession::~TlsSession() {
  if (session_ != nullptr) gnutls_deinit(session_);
}

// Copies the name, since `proto` only points at memory of the session.
std::string TlsSession::selected_alpn() const {
  gnutls_datum_t proto{};
  if (gnutls_alpn_get_selected_protocol(session_, &proto) < 0) return {};
  return std::string(reinterpret_cast<const char*>(proto.data), proto.size);
}

// Gives null until `set_conn` has been called, so the connection must be set before the handshake
// is driven.
ngtcp2_conn* TlsSession::get_conn(ngtcp2_crypto_conn_ref* ref) {
  return static_cast<TlsSession*>(ref->user_data)->conn_;
}

// GnuTLS takes zero as acceptance and anything else as a reason to abort the handshake. `peer_id_`
// is written only after all checks pass, so a refused peer never leaves an id behind.
int TlsSession::verify(gnutls_session_t session) {
  auto* ref = static_cast<ngtcp2_crypto_conn_ref*>(gnutls_session_get_ptr(session));
  auto* self = static_cast<TlsSession*>(ref->user_data);
  auto id = peer_key(session);
  if (!id) {
    self->refusal_ = id.error();
    return -1;
  }
  if (!id->is_valid()) {
    self->refusal_ = "the peer's key is not a valid Ed25519 point";
    return -1;
  }
  // Only a dialling session has an expected id; a serving one skips this test.
  if (self->expected_ && *id != *self->expected_) {
    self->refusal_ = fmt::format("the peer is {}, not the dialled {}", id->to_string(),
                                 self->expected_->to_string());
    return -1;
  }
  self->peer_id_ = *id;
  return 0;
}

}  // namespace korvo_p2p::internal
