// korvo_p2p/internal/tls.h — the TLS 1.3 side of a QUIC connection on GnuTLS: both peers present
// their Ed25519 key as a raw public key (RFC 7250) instead of a certificate, and the verify step
// turns the peer's key into its endpoint id. There are no certificate authorities: the id a
// connection is dialled with is the whole of the trust.
//   auto creds = TlsCredentials::create(key);
//   auto session = TlsSession::client(*creds, expected_id, "x/1");
#pragma once

#include <gnutls/gnutls.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>

#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_p2p/error.h"
#include "korvo_p2p/keys.h"

namespace korvo_p2p::internal {

// The endpoint's key in GnuTLS form and the priority string; shared by all its sessions.
class TlsCredentials {
 public:
  static std::expected<std::shared_ptr<TlsCredentials>, Error> create(const SecretKey& key);
  ~TlsCredentials();
  TlsCredentials(const TlsCredentials&) = delete;
  TlsCredentials& operator=(const TlsCredentials&) = delete;

  gnutls_certificate_credentials_t credentials() const { return creds_; }
  gnutls_priority_t priority() const { return priority_; }

 private:
  TlsCredentials() = default;
  gnutls_certificate_credentials_t creds_ = nullptr;
  gnutls_priority_t priority_ = nullptr;
};

// One handshake's GnuTLS session. The verify step runs inside the handshake; it records the
// peer's id and, when dialling, refuses a key other than the dialled one.
class TlsSession {
 public:
  // Dials for `alpn`, accepting only a peer that proves it holds `expected`.
  static std::expected<std::unique_ptr<TlsSession>, Error> client(
      std::shared_ptr<TlsCredentials> creds, const EndpointId& expected, std::string_view alpn);
  // Serves `alpns`; a client that offers none of them fails the handshake.
  static std::expected<std::unique_ptr<TlsSession>, Error> server(
      std::shared_ptr<TlsCredentials> creds, const std::vector<std::string>& alpns);
  ~TlsSession();
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  gnutls_session_t get() const { return session_; }
  // ngtcp2's crypto helper finds the connection through the session's user pointer, which is
  // this session's reference; the QUIC layer sets the connection once it exists.
  void set_conn(ngtcp2_conn* conn) { conn_ = conn; }
  // The peer's verified id, once the verify step has passed.
  const std::optional<EndpointId>& peer_id() const { return peer_id_; }
  // Why the verify step refused the peer, if it did.
  const std::optional<std::string>& refusal() const { return refusal_; }
  // The protocol both sides agreed on; empty before the handshake got that far.
  std::string selected_alpn() const;

 private:
  TlsSession() = default;
  static int verify(gnutls_session_t session);

  std::expected<void, Error> init(unsigned flags, const std::vector<std::string>& alpns);
  static ngtcp2_conn* get_conn(ngtcp2_crypto_conn_ref* ref);

  std::shared_ptr<TlsCredentials> creds_;
  gnutls_session_t session_ = nullptr;
  ngtcp2_crypto_conn_ref conn_ref_{};
  ngtcp2_conn* conn_ = nullptr;
  std::optional<EndpointId> expected_;
  std::optional<EndpointId> peer_id_;
  std::optional<std::string> refusal_;
};

}  // namespace korvo_p2p::internal
