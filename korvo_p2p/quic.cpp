/*
 * Drives one QUIC connection through ngtcp2 and leaves sockets, timers and routing to the owner.
 * Incoming datagrams go into `read`, where ngtcp2 decrypts them and calls back; the callbacks pass
 * the results on as `QuicEvents`. Outgoing bytes are only queued per stream by `send` and
 * `finish`; `write` later packs them into runs of packets for the sink, and `acked` frees them
 * once the peer has them. The owner must therefore call `write` after queueing, after reading and
 * after a timer expiry. Once `close_reason_` is set, reads, writes and timers do nothing more.
 */
#include "korvo_p2p/quic.h"

#include <netinet/in.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include <fmt/format.h>

#include "korvo_p2p/internal/tls.h"

namespace korvo_p2p {
namespace {

// Our connection ids are this long, so short-header packets can be routed without state.
constexpr std::size_t kCidLength = 16;
// The largest datagram we build; fits loopback, Ethernet and a relay frame alike.
constexpr std::size_t kMaxPacket = 1452;
// Packets of one run handed to the owner at once: the kernel takes at most 64 segments and
// 64 KiB per segmented send.
constexpr std::size_t kRunPackets = 44;
// No TLS alert means "no application protocol" (RFC 7301), sent when ALPN finds no match.
constexpr std::uint8_t kAlertNoApplicationProtocol = 120;

// ngtcp2 needs a network path, but routing is ours (paths.h): a packet may go direct or
// through a relay, and the connection must not take that for a migration. Every connection
// therefore sees this one fixed path.
struct FixedPath {
  sockaddr_in local{};
  sockaddr_in remote{};
  ngtcp2_path path{};
  FixedPath() {
    local.sin_family = AF_INET;
    local.sin_port = htons(1);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    remote = local;
    remote.sin_port = htons(2);
    // The path holds pointers to this object's own `local` and `remote`, so a copied FixedPath
    // would still point into the original. Use it through `fixed_path`, whose static instance
    // stays at one address.
    path.local = {reinterpret_cast<ngtcp2_sockaddr*>(&local), sizeof local};
    path.remote = {reinterpret_cast<ngtcp2_sockaddr*>(&remote), sizeof remote};
  }
};
const ngtcp2_path* fixed_path() {
  static FixedPath p;
  return &p.path;
}

// `len` is not checked: it must fit the 20-byte array inside ngtcp2_cid. The callers here pass 16
// or 18, or the length ngtcp2 asks for.
ngtcp2_cid random_cid(std::size_t len) {
  ngtcp2_cid cid{};
  cid.datalen = len;
  randombytes_buf(cid.data, len);
  return cid;
}

void rand_cb(std::uint8_t* dest, std::size_t len, const ngtcp2_rand_ctx*) {
  randombytes_buf(dest, len);
}

// A QUIC variable-length integer (RFC 9000 §16) at `p`; none past the end.
std::optional<std::uint64_t> varint(std::span<const std::uint8_t> b, std::size_t& p) {
  if (p >= b.size()) return std::nullopt;
  // The top two bits of the first byte give the length as a power of two, the other six start the
  // value. Bytes 0x41 0x02: 0x41 >> 6 is 1, so two bytes; 0x41 & 0x3f is 1, and (1 << 8) | 2 gives
  // 258. `p` moves only on success.
  std::size_t len = std::size_t{1} << (b[p] >> 6);
  if (b.size() - p < len) return std::nullopt;
  std::uint64_t v = b[p] & 0x3f;
  for (std::size_t i = 1; i < len; ++i) v = (v << 8) | b[p + i];
  p += len;
  return v;
}

// On failure `p` may already have passed some of the integers, so a caller has to give up the walk
// instead of trying another reading.
bool skip_varints(std::span<const std::uint8_t> b, std::size_t& p, int n) {
  for (int i = 0; i < n; ++i) {
    if (!varint(b, p)) return false;
  }
  return true;
}

// Takes an optional so that the result of `varint` can be passed straight in. `p` is a reference,
// so it already stands behind that length when the body runs. Comparing with the bytes left, not
// computing `p + n`, keeps a huge length from overflowing.
bool skip_bytes(std::span<const std::uint8_t> b, std::size_t& p, std::optional<std::uint64_t> n) {
  if (!n || *n > b.size() - p) return false;
  p += static_cast<std::size_t>(*n);
  return true;
}

// ngtcp2 0.12 resets a stream when the peer sends STOP_SENDING but tells the application
// neither that nor the code, which `SendStream::stopped` must report. The frames of a decrypted
// packet are walked here to find them; the walk gives up quietly on anything it does not know,
// since ngtcp2 itself judges the packet.
void scan_stop_sending(std::span<const std::uint8_t> b,
                       std::vector<std::pair<std::int64_t, std::uint64_t>>& out) {
  // STOP_SENDING frames found before the walk gives up stay in `out`. A byte of PADDING is a frame
  // of its own, so padding is passed one byte at a time.
  std::size_t p = 0;
  while (p < b.size()) {
    auto type = varint(b, p);
    if (!type) return;
    switch (*type) {
      case 0x00:  // PADDING
      case 0x01:  // PING
      case 0x1e:  // HANDSHAKE_DONE
        break;
      case 0x02:
      case 0x03: {  // ACK: largest, delay, range count, first range, ranges, ECN counts
        if (!skip_varints(b, p, 2)) return;
        auto ranges = varint(b, p);
        // A range takes at least two bytes, so a count above the packet's size cannot be real;
        // refusing it also keeps the cast to int below in range. With 2 ranges, 5 integers follow:
        // the first range and two pairs of gap and length.
        if (!ranges || *ranges > b.size()) return;
        if (!skip_varints(b, p, 1 + 2 * static_cast<int>(*ranges))) return;
        if (*type == 0x03 && !skip_varints(b, p, 3)) return;
        break;
      }
      case 0x04:  // RESET_STREAM
        if (!skip_varints(b, p, 3)) return;
        break;
      case 0x05: {  // STOP_SENDING
        auto id = varint(b, p);
        auto code = varint(b, p);
        if (!id || !code) return;
        out.emplace_back(static_cast<std::int64_t>(*id), *code);
        break;
      }
      case 0x06:  // CRYPTO
        if (!skip_varints(b, p, 1) || !skip_bytes(b, p, varint(b, p))) return;
        break;
      case 0x07:  // NEW_TOKEN
        if (!skip_bytes(b, p, varint(b, p))) return;
        break;
      // These frames carry a single integer after the type: a limit, a stream count or a sequence
      // number.
      case 0x10:
      case 0x12:
      case 0x13:
      case 0x14:
      case 0x16:
      case 0x17:
      case 0x19:
        if (!skip_varints(b, p, 1)) return;
        break;
      // MAX_STREAM_DATA and STREAM_DATA_BLOCKED name the stream before the limit, hence two
      // integers.
      case 0x11:
      case 0x15:
        if (!skip_varints(b, p, 2)) return;
        break;
      case 0x18: {  // NEW_CONNECTION_ID
        // After the sequence number and the retire-prior-to value comes a plain length byte, not a
        // varint, then the id and a 16-byte reset token. For a 16-byte id, 32 bytes are skipped.
        if (!skip_varints(b, p, 2) || p >= b.size()) return;
        std::uint64_t len = b[p++];
        if (!skip_bytes(b, p, len + 16)) return;
        break;
      }
      // PATH_CHALLENGE and PATH_RESPONSE hold 8 raw bytes with no length in front.
      case 0x1a:
      case 0x1b:
        if (!skip_bytes(b, p, 8)) return;
        break;
      default:
        // The low bits of the type say which fields exist. 0x0e has OFF and LEN: stream id,
        // offset, then data with its length. 0x08 has neither, so nothing can follow its data and
        // the walk ends.
        if (*type >= 0x08 && *type <= 0x0f) {  // STREAM with OFF, LEN and FIN bits
          if (!skip_varints(b, p, 1)) return;
          if ((*type & 0x04) != 0 && !skip_varints(b, p, 1)) return;
          if ((*type & 0x02) == 0) return;  // the data runs to the end of the packet
          if (!skip_bytes(b, p, varint(b, p))) return;
          break;
        }
        return;  // CONNECTION_CLOSE ends what matters; anything else is not ours to judge
    }
  }
}

// The CONNECTION_CLOSE packet carrying `e`; empty when ngtcp2 could not write one.
std::vector<std::uint8_t> write_close(ngtcp2_conn* conn, const ngtcp2_connection_close_error& e) {
  std::array<std::uint8_t, kMaxPacket> buf{};
  ngtcp2_path_storage ps;
  ngtcp2_path_storage_zero(&ps);
  ngtcp2_pkt_info pi{};
  auto n = ngtcp2_conn_write_connection_close(conn, &ps.path, &pi, buf.data(), buf.size(), &e,
                                              quic_now());
  if (n <= 0) return {};
  return {buf.begin(), buf.begin() + n};
}

std::string close_text(const ngtcp2_connection_close_error& e) {
  return std::string(reinterpret_cast<const char*>(e.reason),
                     e.reason == nullptr ? 0 : e.reasonlen);
}

}  // namespace

// Nanoseconds of the steady clock, the one time base for every timestamp given to ngtcp2 here.
// `to_time_point` turns such a value back into a time a timer can wait for, so both must keep
// using the same clock.
QuicTime quic_now() {
  return static_cast<QuicTime>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

std::chrono::steady_clock::time_point to_time_point(QuicTime t) {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(t)));
}

std::optional<PacketIds> decode_packet_ids(std::span<const std::uint8_t> datagram) {
  if (datagram.empty()) return std::nullopt;
  ngtcp2_version_cid vc{};
  // A short header does not say how long its connection id is, so the length has to be given. This
  // works because the ids this side issues are all `kCidLength` long; changing the length of one
  // of them would break the routing of its packets.
  int rc = ngtcp2_pkt_decode_version_cid(&vc, datagram.data(), datagram.size(), kCidLength);
  if (rc != 0) return std::nullopt;
  PacketIds out;
  out.long_header = (datagram[0] & 0x80) != 0;
  out.version = vc.version;
  out.dcid.assign(vc.dcid, vc.dcid + vc.dcidlen);
  // A short header has no source id; `scid` then stays empty. Both ids are copied, so the result
  // may outlive the datagram.
  if (vc.scid != nullptr) out.scid.assign(vc.scid, vc.scid + vc.scidlen);
  return out;
}

// True for a client's first packet that ngtcp2 would accept and that speaks QUIC version 1. The
// version is tested here; `server` takes whatever version the header names.
bool is_connection_initial(std::span<const std::uint8_t> datagram) {
  ngtcp2_pkt_hd hd{};
  return ngtcp2_accept(&hd, datagram.data(), datagram.size()) == 0 &&
         hd.version == NGTCP2_PROTO_VER_V1;
}

// The C callbacks, which find their connection in `user_data`.
struct QuicConnection::Callbacks {
  // `user_data` is the pointer given to ngtcp2 when the connection was created. The object lives
  // on the heap behind a unique_ptr, so moving that pointer around does not invalidate it.
  static QuicConnection& self(void* user_data) { return *static_cast<QuicConnection*>(user_data); }

  // ngtcp2 drops a packet that fails to decrypt without telling the caller, and its decrypt
  // callback carries no user pointer; a read runs start to end on one thread, so a thread-local
  // flag tells `read` whether anything in the datagram decrypted.
  static inline thread_local bool decrypted = false;
  // Stream id and code of the STOP_SENDING frames in the datagram being read. One datagram can
  // hold several packets, so `decrypt` appends; `read` clears the list before the datagram and
  // works through it afterwards.
  static inline thread_local std::vector<std::pair<std::int64_t, std::uint64_t>> stops;
  static int decrypt(std::uint8_t* dest, const ngtcp2_crypto_aead* aead,
                     const ngtcp2_crypto_aead_ctx* ctx, const std::uint8_t* ciphertext,
                     std::size_t len, const std::uint8_t* nonce, std::size_t noncelen,
                     const std::uint8_t* ad, std::size_t adlen) {
    int rc = ngtcp2_crypto_decrypt_cb(dest, aead, ctx, ciphertext, len, nonce, noncelen, ad, adlen);
    if (rc == 0) {
      decrypted = true;
      // `len` counts the authentication tag, which does not come out as plaintext. With 116 bytes
      // of ciphertext and a 16-byte tag, the first 100 bytes of `dest` are walked. The comparison
      // keeps the subtraction from wrapping.
      if (len >= aead->max_overhead) scan_stop_sending({dest, len - aead->max_overhead}, stops);
    }
    return rc;
  }
  static int handshake_completed(ngtcp2_conn*, void* user_data) {
    self(user_data).events_.on_handshake_done();
    return 0;
  }
  // `data` is valid only during the call, so the handler must use or copy it. No flow-control
  // credit is returned here: that waits for `consumed`, which is how a slow application holds the
  // peer back.
  static int recv_stream_data(ngtcp2_conn*, std::uint32_t flags, std::int64_t id, std::uint64_t,
                              const std::uint8_t* data, std::size_t len, void* user_data, void*) {
    self(user_data).events_.on_stream_data(id, std::span(data, len),
                                           (flags & NGTCP2_STREAM_DATA_FLAG_FIN) != 0);
    return 0;
  }
  static int acked(ngtcp2_conn*, std::int64_t id, std::uint64_t offset, std::uint64_t len,
                   void* user_data, void*) {
    auto& q = self(user_data);
    auto it = q.sends_.find(id);
    if (it == q.sends_.end()) return 0;
    SendBuffer& b = it->second;
    std::uint64_t acked_to = offset + len;
    // ngtcp2 keeps pointers into the chunks for retransmission, so a chunk may go only when all of
    // it is acknowledged. With chunks of 100 and 50 bytes, `base` 0 and `acked_to` 120, the first
    // goes and `base` becomes 100; the second ends at 150 and stays. `cursor` is an index, so it
    // steps back with each removal, and the chunk `write` stands in is never dropped.
    while (!b.chunks.empty() && b.cursor > 0 && b.base + b.chunks.front().size() <= acked_to) {
      b.base += b.chunks.front().size();
      b.chunks.pop_front();
      --b.cursor;
    }
    // `b.end` is the count of all bytes queued, so this needs both the FIN handed to ngtcp2 and
    // acknowledgement up to the last byte.
    bool done = b.fin_sent && acked_to >= b.end;
    q.events_.on_acked(id, len, done);
    return 0;
  }
  static int stream_open(ngtcp2_conn* conn, std::int64_t id, void* user_data) {
    // Reports just the bidirectional streams the peer opened. Bit 1 of an id marks a
    // unidirectional stream: 4 & 2 is 0 and passes, 6 & 2 is 2 and does not.
    if (!ngtcp2_conn_is_local_stream(conn, id) && (id & 0x2) == 0) {
      self(user_data).events_.on_stream_opened(id);
    }
    return 0;
  }
  static int stream_close(ngtcp2_conn*, std::uint32_t flags, std::int64_t id, std::uint64_t code,
                          void* user_data, void*) {
    auto& q = self(user_data);
    // ngtcp2 is done with the stream, so its chunks can be freed here even if some were never
    // acknowledged. The handler is then told of a code only if the application set one.
    q.sends_.erase(id);
    std::optional<std::uint64_t> c;
    if ((flags & NGTCP2_STREAM_CLOSE_FLAG_APP_ERROR_CODE_SET) != 0) c = code;
    q.events_.on_stream_closed(id, c);
    return 0;
  }
  static int stream_reset(ngtcp2_conn*, std::int64_t id, std::uint64_t, std::uint64_t code,
                          void* user_data, void*) {
    self(user_data).events_.on_stream_reset(id, code);
    return 0;
  }
  // The peer allows more streams, so an `open_bidi` that returned none may now succeed.
  static int extend_streams(ngtcp2_conn*, std::uint64_t, void* user_data) {
    self(user_data).events_.on_stream_credit();
    return 0;
  }
  static int new_cid(ngtcp2_conn*, ngtcp2_cid* cid, std::uint8_t* token, std::size_t len,
                     void* user_data) {
    *cid = random_cid(len);
    randombytes_buf(token, NGTCP2_STATELESS_RESET_TOKENLEN);
    // Packets may arrive under the new id from now on, so the owner has to learn it to route them
    // here; `remove_cid` is the counterpart.
    self(user_data).events_.on_cid_added(std::span(cid->data, cid->datalen));
    return 0;
  }
  static int remove_cid(ngtcp2_conn*, const ngtcp2_cid* cid, void* user_data) {
    self(user_data).events_.on_cid_retired(std::span(cid->data, cid->datalen));
    return 0;
  }

  static ngtcp2_callbacks make(bool server) {
    ngtcp2_callbacks cb{};
    if (server) {
      cb.recv_client_initial = ngtcp2_crypto_recv_client_initial_cb;
    } else {
      cb.client_initial = ngtcp2_crypto_client_initial_cb;
      cb.recv_retry = ngtcp2_crypto_recv_retry_cb;
    }
    cb.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
    cb.encrypt = ngtcp2_crypto_encrypt_cb;
    // Our wrapper instead of the library's own callback: without it `read` would never see a
    // datagram as authenticated and STOP_SENDING would go unreported.
    cb.decrypt = decrypt;
    cb.hp_mask = ngtcp2_crypto_hp_mask_cb;
    cb.update_key = ngtcp2_crypto_update_key_cb;
    cb.delete_crypto_aead_ctx = ngtcp2_crypto_delete_crypto_aead_ctx_cb;
    cb.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
    cb.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
    cb.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
    cb.rand = rand_cb;
    cb.handshake_completed = handshake_completed;
    cb.recv_stream_data = recv_stream_data;
    cb.acked_stream_data_offset = acked;
    cb.stream_open = stream_open;
    cb.stream_close = stream_close;
    cb.stream_reset = stream_reset;
    cb.extend_max_local_streams_bidi = extend_streams;
    cb.get_new_connection_id = new_cid;
    cb.remove_connection_id = remove_cid;
    return cb;
  }
};

namespace {

void fill_settings(ngtcp2_settings& s, ngtcp2_transport_params& p, const QuicSettings& q) {
  ngtcp2_settings_default(&s);
  s.initial_ts = quic_now();
  s.max_tx_udp_payload_size = kMaxPacket;
  s.handshake_timeout =
      static_cast<ngtcp2_duration>(q.handshake_timeout.count()) * NGTCP2_MILLISECONDS;
  // Let ngtcp2 grow the windows past the initial credit as the application keeps up.
  s.max_stream_window = q.stream_window * 4;
  s.max_window = q.connection_window * 4;
  ngtcp2_transport_params_default(&p);
  // Local and remote are seen from this side: the credit for streams we open and for streams the
  // peer opens. The zeros for unidirectional streams mean the peer cannot open any.
  p.initial_max_stream_data_bidi_local = q.stream_window;
  p.initial_max_stream_data_bidi_remote = q.stream_window;
  p.initial_max_stream_data_uni = 0;
  p.initial_max_data = q.connection_window;
  // Only the starting allowance. It grows by one with each `grant_stream`.
  p.initial_max_streams_bidi = q.max_incoming_bidi_streams;
  p.initial_max_streams_uni = 0;
  p.max_idle_timeout = static_cast<ngtcp2_duration>(q.idle_timeout.count()) * NGTCP2_MILLISECONDS;
  p.active_connection_id_limit = 4;
}

}  // namespace

// `train_` is allocated once and holds one full run: 44 packets of 1452 bytes are 63888 bytes,
// within both the 64-segment and the 64 KiB limit.
QuicConnection::QuicConnection(QuicEvents& events, bool server,
                               std::chrono::milliseconds idle_timeout)
    : events_(events),
      server_(server),
      idle_timeout_(idle_timeout),
      train_(kRunPackets * kMaxPacket) {}

QuicConnection::~QuicConnection() {
  // `conn_` is null if creation failed. This body runs before the members are destroyed, so the
  // connection goes while its TLS session and the queued chunks still exist.
  if (conn_ != nullptr) ngtcp2_conn_del(conn_);
}

// Sets up the dialling side. Nothing is sent yet: the first `write` produces the Initial packet.
std::expected<std::unique_ptr<QuicConnection>, Error> QuicConnection::client(
    std::shared_ptr<internal::TlsCredentials> creds, const EndpointId& expected,
    std::string_view alpn, QuicEvents& events, const QuicSettings& settings) {
  std::unique_ptr<QuicConnection> q(new QuicConnection(events, false, settings.idle_timeout));
  auto tls = internal::TlsSession::client(std::move(creds), expected, alpn);
  if (!tls) return std::unexpected(tls.error());
  q->tls_ = std::move(*tls);
  q->dialled_alpn_ = std::string(alpn);
  ngtcp2_settings s;
  ngtcp2_transport_params p;
  fill_settings(s, p, settings);
  ngtcp2_callbacks cb = Callbacks::make(false);
  // A throwaway destination id that lasts until the server has chosen its own. It travels in long
  // headers, which state the length, so it need not be `kCidLength` long.
  ngtcp2_cid dcid = random_cid(kCidLength + 2);
  ngtcp2_cid scid = random_cid(kCidLength);
  int rc = ngtcp2_conn_client_new(&q->conn_, &dcid, &scid, fixed_path(), NGTCP2_PROTO_VER_V1, &cb,
                                  &s, &p, nullptr, q.get());
  if (rc != 0) {
    q->conn_ = nullptr;
    return std::unexpected(Error::transport("quic", ngtcp2_strerror(rc)));
  }
  // The TLS session and the connection need each other during the handshake, so they are linked
  // both ways before any packet is read or written.
  q->tls_->set_conn(q->conn_);
  ngtcp2_conn_set_tls_native_handle(q->conn_, q->tls_->get());
  return q;
}

// Sets up the accepting side from the header of `first`. The packet's contents are not processed
// here: the caller still has to pass the same datagram to `read`.
std::expected<std::unique_ptr<QuicConnection>, Error> QuicConnection::server(
    std::shared_ptr<internal::TlsCredentials> creds, const std::vector<std::string>& alpns,
    std::span<const std::uint8_t> first, QuicEvents& events, const QuicSettings& settings) {
  ngtcp2_pkt_hd hd{};
  if (ngtcp2_accept(&hd, first.data(), first.size()) != 0) {
    return std::unexpected(Error::invalid("not a QUIC Initial packet"));
  }
  std::unique_ptr<QuicConnection> q(new QuicConnection(events, true, settings.idle_timeout));
  auto tls = internal::TlsSession::server(std::move(creds), alpns);
  if (!tls) return std::unexpected(tls.error());
  q->tls_ = std::move(*tls);
  ngtcp2_settings s;
  ngtcp2_transport_params p;
  fill_settings(s, p, settings);
  s.token = hd.token;
  // The server must repeat the client's first destination id in its transport parameters; the
  // client compares it and drops the handshake on a mismatch.
  p.original_dcid = hd.dcid;
  ngtcp2_callbacks cb = Callbacks::make(true);
  ngtcp2_cid scid = random_cid(kCidLength);
  int rc = ngtcp2_conn_server_new(&q->conn_, &hd.scid, &scid, fixed_path(), hd.version, &cb, &s, &p,
                                  nullptr, q.get());
  if (rc != 0) {
    q->conn_ = nullptr;
    return std::unexpected(Error::transport("quic", ngtcp2_strerror(rc)));
  }
  q->tls_->set_conn(q->conn_);
  ngtcp2_conn_set_tls_native_handle(q->conn_, q->tls_->get());
  return q;
}

QuicConnection::ReadResult QuicConnection::read(std::span<const std::uint8_t> datagram) {
  if (close_reason_) return {};
  // Only the 1-RTT keys prove the sender is the verified peer, and once the handshake is done
  // nothing else decrypts: Initial and Handshake keys are gone by then.
  bool keyed = ngtcp2_conn_get_handshake_completed(conn_) != 0;
  ngtcp2_pkt_info pi{};
  Callbacks::decrypted = false;
  Callbacks::stops.clear();
  int rc =
      ngtcp2_conn_read_pkt(conn_, fixed_path(), &pi, datagram.data(), datagram.size(), quic_now());
  // `keyed` was taken before the read, so the datagram that completes the handshake does not count
  // as authenticated itself; the next one that decrypts does.
  bool authenticated = keyed && Callbacks::decrypted;
  // Done after ngtcp2 has returned, whatever it returned. A stream may have closed during the read
  // and lost its buffer, yet the event is still raised. The handler must not call `read` on this
  // thread, which would clear the list under the loop.
  for (auto [id, code] : Callbacks::stops) {
    if (auto it = sends_.find(id); it != sends_.end()) it->second.shut = true;
    events_.on_stop_sending(id, code);
  }
  if (rc == 0) return {authenticated};
  if (rc == NGTCP2_ERR_DRAINING) {
    read_peer_close();
    return {authenticated};
  }
  if (rc == NGTCP2_ERR_DISCARD_PKT) return {};
  // There is no sink here, so `fail` keeps the closing packet and marks it as unsent.
  fail(rc, nullptr);
  return {};
}

void QuicConnection::read_peer_close() {
  ngtcp2_connection_close_error e{};
  ngtcp2_conn_get_connection_close_error(conn_, &e);
  std::string reason = close_text(e);
  switch (e.type) {
    case NGTCP2_CONNECTION_CLOSE_ERROR_CODE_TYPE_APPLICATION:
      close_reason_ = CloseReason{CloseReason::Origin::Peer, e.error_code, reason};
      return;
    case NGTCP2_CONNECTION_CLOSE_ERROR_CODE_TYPE_TRANSPORT_IDLE_CLOSE:
      close_reason_ = CloseReason{CloseReason::Origin::TimedOut, 0, {}};
      return;
    default:
      break;
  }
  // Codes 0x100 to 0x1ff carry a TLS alert in the low byte: 0x178 masks to 0x100, and its alert is
  // 0x78, that is 120, no application protocol. Once the handshake is done, such a code is an
  // ordinary transport close.
  if ((e.error_code & ~0xffULL) == NGTCP2_CRYPTO_ERROR && !handshake_done()) {
    auto alert = static_cast<std::uint8_t>(e.error_code & 0xff);
    handshake_error_ = alert == kAlertNoApplicationProtocol
                           ? Error(Error::Handshake{fmt::format(
                                 "the peer does not serve the protocol \"{}\"", dialled_alpn_)})
                           : Error(Error::Handshake{fmt::format(
                                 "the peer refused the handshake (TLS alert {})", alert)});
  }
  close_reason_ = CloseReason{
      CloseReason::Origin::Transport, e.error_code,
      reason.empty() ? fmt::format("peer closed with error 0x{:x}", e.error_code) : reason};
}

// Ends the connection on an ngtcp2 error. The first reason stands: later calls change nothing.
// Timeouts and dropped connections send no packet; other errors build a CONNECTION_CLOSE, which
// goes to `sink` or, without one, is kept with `close_unsent_` set.
void QuicConnection::fail(int liberr, const PacketSink* sink) {
  if (close_reason_) return;
  std::string text = ngtcp2_strerror(liberr);
  if (liberr == NGTCP2_ERR_IDLE_CLOSE) {
    close_reason_ = CloseReason{CloseReason::Origin::TimedOut, 0, {}};
    return;  // an idle connection ends silently
  }
  if (liberr == NGTCP2_ERR_HANDSHAKE_TIMEOUT) {
    handshake_error_ = Error(Error::TimedOut{"the handshake"});
    close_reason_ = CloseReason{CloseReason::Origin::TimedOut, 0, {}};
    return;
  }
  if (liberr == NGTCP2_ERR_DROP_CONN || liberr == NGTCP2_ERR_RETRY) {
    close_reason_ = CloseReason{CloseReason::Origin::Transport, 0, text};
    return;
  }
  ngtcp2_connection_close_error e{};
  if (liberr == NGTCP2_ERR_CRYPTO) {
    std::uint8_t alert = ngtcp2_conn_get_tls_alert(conn_);
    ngtcp2_connection_close_error_set_transport_error_tls_alert(&e, alert, nullptr, 0);
    // The TLS session's own reason for refusing says more than the alert number, so it comes
    // first.
    if (tls_->refusal()) {
      text = *tls_->refusal();
    } else if (alert == kAlertNoApplicationProtocol) {
      text = server_ ? "the client offered no protocol this endpoint serves"
                     : fmt::format("the peer does not serve the protocol \"{}\"", dialled_alpn_);
    } else {
      text = fmt::format("TLS alert {}", alert);
    }
    if (!handshake_done()) handshake_error_ = Error(Error::Handshake{text});
  } else {
    ngtcp2_connection_close_error_set_transport_error_liberr(&e, liberr, nullptr, 0);
  }
  close_reason_ = CloseReason{CloseReason::Origin::Transport, e.error_code, text};
  close_packet_ = write_close(conn_, e);
  if (!close_packet_.empty()) {
    if (sink != nullptr) {
      (*sink)(close_packet_, close_packet_.size());
    } else {
      close_unsent_ = true;
    }
  }
}

// Returns true when `max_packets` was used up and there may be more to send, so the caller should
// come back; false when ngtcp2 has nothing to send now or the connection is closed.
bool QuicConnection::write(const PacketSink& sink, std::size_t max_packets) {
  if (close_reason_) {
    return false;
  }
  ngtcp2_path_storage ps;
  ngtcp2_path_storage_zero(&ps);
  ngtcp2_pkt_info pi{};
  QuicTime ts = quic_now();
  // Blocked holds for one call only, since the peer may have granted credit since the last one.
  for (auto& [id, b] : sends_) b.blocked = false;

  std::size_t packets = 0;
  std::size_t used = 0;     // bytes of the current run in train_
  std::size_t segment = 0;  // the size of the run's packets
  // The sink gets a view into `train_`, which the next packets overwrite, so it must send or copy
  // the bytes before it returns.
  auto flush = [&] {
    if (used > 0) sink(std::span(train_.data(), used), segment);
    used = 0;
    segment = 0;
  };
  // Takes the first stream with unsent bytes or an unsent FIN. With none, id -1 lets ngtcp2 finish
  // a begun packet or send acknowledgements and handshake data. A stream awaiting its delayed
  // reset is passed over once some of its bytes are out.
  auto next_stream = [this]() -> std::pair<std::int64_t, SendBuffer*> {
    for (auto& [id, b] : sends_) {
      if (b.blocked || b.shut) continue;
      if (b.reset_after_first && b.sent > 0) continue;
      if (b.sent < b.end || (b.fin_queued && !b.fin_sent)) return {id, &b};
    }
    return {-1, nullptr};
  };
  while (packets < max_packets) {
    auto [id, b] = next_stream();
    std::array<ngtcp2_vec, 8> vec{};
    std::size_t nvec = 0;
    std::uint32_t flags = NGTCP2_WRITE_STREAM_FLAG_MORE;
    if (b != nullptr) {
      std::size_t c = b->cursor;
      std::size_t pos = b->cursor_pos;
      for (; c < b->chunks.size() && nvec < vec.size(); ++c, pos = 0) {
        auto& chunk = b->chunks[c];
        vec[nvec++] = {chunk.data() + pos, chunk.size() - pos};
      }
      // The FIN may be offered only with the last chunk. With 10 chunks queued, a call takes 8 and
      // goes without it; a later call that reaches the end carries it.
      if (b->fin_queued && c == b->chunks.size()) flags |= NGTCP2_WRITE_STREAM_FLAG_FIN;
    }
    if (train_.size() - used < kMaxPacket) flush();
    ngtcp2_ssize accepted = -1;
    ngtcp2_ssize n =
        ngtcp2_conn_writev_stream(conn_, &ps.path, &pi, train_.data() + used, kMaxPacket, &accepted,
                                  flags, id, nvec == 0 ? nullptr : vec.data(), nvec, ts);
    // Comes before the error check because NGTCP2_ERR_WRITE_MORE is negative and still reports
    // accepted bytes. With chunks of 1000 and 600 and 1200 accepted, the cursor ends in the second
    // chunk at position 200.
    if (b != nullptr && accepted >= 0) {
      auto left = static_cast<std::uint64_t>(accepted);
      b->sent += left;
      while (left > 0 && b->cursor < b->chunks.size()) {
        std::size_t room = b->chunks[b->cursor].size() - b->cursor_pos;
        std::size_t step = std::min<std::uint64_t>(room, left);
        b->cursor_pos += step;
        left -= step;
        if (b->cursor_pos == b->chunks[b->cursor].size()) {
          ++b->cursor;
          b->cursor_pos = 0;
        }
      }
      // If ngtcp2 took only part of the bytes, it did not take the FIN either, and a later pass
      // offers it again.
      if ((flags & NGTCP2_WRITE_STREAM_FLAG_FIN) != 0 && b->sent == b->end) b->fin_sent = true;
    }
    if (n < 0) {
      switch (n) {
        case NGTCP2_ERR_WRITE_MORE:
          // The packet has room left for another stream's frame. `used` has not moved, so the next
          // call gets the same buffer position and goes on with the same packet.
          continue;
        case NGTCP2_ERR_STREAM_DATA_BLOCKED:
          b->blocked = true;
          continue;
        case NGTCP2_ERR_STREAM_SHUT_WR:
        case NGTCP2_ERR_STREAM_NOT_FOUND:
          // The peer stopped the stream and ngtcp2 reset our side; nothing more goes out.
          b->shut = true;
          continue;
        default:
          // Packets already built go out ahead of the closing packet.
          flush();
          fail(static_cast<int>(n), &sink);
          return false;
      }
    }
    if (n == 0) break;  // nothing more to send, or the congestion window is full
    auto size = static_cast<std::size_t>(n);
    ++packets;
    if (segment != 0 && size > segment) {
      // A larger packet cannot join a run of smaller ones: the run goes, this one starts anew.
      sink(std::span(train_.data(), used), segment);
      // The new packet moves to the front of the buffer. The areas can overlap, as with 300 bytes
      // used and a packet of 1452, hence memmove.
      std::memmove(train_.data(), train_.data() + used, size);
      used = 0;
      segment = 0;
    }
    if (segment == 0) segment = size;
    used += size;
    // Only the last packet of a run may be shorter, because the receiver of the run cuts it every
    // `segment` bytes. Sizes 1452, 1452 and 300 leave as one run of 3204 bytes.
    if (size < segment) flush();  // a shorter packet ends its run
  }
  flush();
  // Pacing spaces packets by the RTT, and before the first sample ngtcp2 takes RFC 9002's 333 ms
  // guess: the client's Initial alone then holds its last handshake flight (and the first
  // request with it) back by some 25 ms on any path. The handshake's few packets go unpaced; the
  // bytes count towards the first spacing that has a measured RTT.
  if (has_rtt_sample()) ngtcp2_conn_update_pkt_tx_time(conn_, ts);
  bool reset_now = false;
  for (auto& [sid, sb] : sends_) {
    if (sb.reset_after_first && sb.sent > 0 && !sb.shut) {
      sb.shut = true;
      ngtcp2_conn_shutdown_stream_write(conn_, sid, *sb.reset_after_first);
      reset_now = true;
    }
  }
  // The shutdown only queues the RESET_STREAM, so another pass is needed to send it. `shut` keeps
  // the reset from being repeated, which ends the recursion. With the budget used up, the true
  // below brings the caller back instead.
  if (reset_now && packets < max_packets) return write(sink, max_packets - packets);
  return packets == max_packets;
}

std::optional<QuicTime> QuicConnection::expiry() const {
  if (close_reason_) return std::nullopt;
  return ngtcp2_conn_get_expiry(conn_);
}

// The owner calls this when the time from `expiry` has come. Lost packets are only marked for
// resending, so a `write` has to follow; idle and handshake timeouts surface here as errors.
void QuicConnection::handle_expiry() {
  if (close_reason_) return;
  int rc = ngtcp2_conn_handle_expiry(conn_, quic_now());
  if (rc != 0) fail(rc, nullptr);
}

// Before the handshake is done the request is dropped, not remembered, so the caller has to ask
// again afterwards.
void QuicConnection::keep_alive(bool on) {
  if (close_reason_ || on == keep_alive_ || !handshake_done()) return;
  keep_alive_ = on;
  auto idle = static_cast<ngtcp2_duration>(idle_timeout_.count()) * NGTCP2_MILLISECONDS;
  const ngtcp2_transport_params* remote = ngtcp2_conn_get_remote_transport_params(conn_);
  // The shorter of the two timeouts applies, and a peer's 0 means it has none. With 30 s here and
  // 15 s at the peer, a PING goes out after 5 s of silence.
  if (remote != nullptr && remote->max_idle_timeout > 0) idle = std::min(idle, remote->max_idle_timeout);
  // A third leaves room for one lost PING before the timeout; 0 turns keep-alives off.
  ngtcp2_conn_set_keep_alive_timeout(conn_, on ? idle / 3 : 0);
}

std::optional<std::int64_t> QuicConnection::open_bidi() {
  if (close_reason_) return std::nullopt;
  std::int64_t id = -1;
  if (ngtcp2_conn_open_bidi_stream(conn_, &id, nullptr) != 0) return std::nullopt;
  sends_[id];
  return id;
}

// Queues the bytes for the next `write`; those for a stopped or finished stream are dropped
// silently. A stream the peer opened gets its buffer on first use. The vector must stay unchanged
// until `acked` removes it, as ngtcp2 resends from its memory.
void QuicConnection::send(std::int64_t id, std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) return;
  SendBuffer& b = sends_[id];
  if (b.shut || b.fin_queued) return;
  b.end += bytes.size();
  b.chunks.push_back(std::move(bytes));
}

void QuicConnection::finish(std::int64_t id) {
  SendBuffer& b = sends_[id];
  b.fin_queued = true;
}

void QuicConnection::reset(std::int64_t id, std::uint64_t code) {
  if (auto it = sends_.find(id); it != sends_.end()) {
    SendBuffer& b = it->second;
    // Bytes are queued but none has gone out: the reset waits until `write` has sent the first of
    // them. With nothing queued or something already sent, it takes effect at once.
    if (b.sent == 0 && b.end > 0 && !b.shut) {
      b.reset_after_first = code;
      return;
    }
    b.shut = true;
  }
  ngtcp2_conn_shutdown_stream_write(conn_, id, code);
}

void QuicConnection::stop(std::int64_t id, std::uint64_t code) {
  ngtcp2_conn_shutdown_stream_read(conn_, id, code);
}

// Returns credit for bytes the application has taken. The connection's window is shared by all
// streams, so bytes of a closed stream must be counted too, or that window would shrink for good.
void QuicConnection::consumed(std::int64_t id, std::uint64_t bytes) {
  if (close_reason_) return;
  ngtcp2_conn_extend_max_stream_offset(conn_, id, bytes);  // a closed stream just ignores it
  ngtcp2_conn_extend_max_offset(conn_, bytes);
}

// ngtcp2 does not raise the limit by itself: without this the peer could open only its initial
// number of streams over the connection's whole life.
void QuicConnection::grant_stream() {
  if (!close_reason_) ngtcp2_conn_extend_max_streams_bidi(conn_, 1);
}

// Closes at once: stream data still queued is not sent, because `write` stops as soon as the
// reason is set.
void QuicConnection::close(std::uint64_t code, std::string_view reason, const PacketSink& sink) {
  if (close_reason_) return;
  ngtcp2_connection_close_error e{};
  ngtcp2_connection_close_error_set_application_error(
      &e, code, reinterpret_cast<const std::uint8_t*>(reason.data()), reason.size());
  close_packet_ = write_close(conn_, e);
  close_reason_ = CloseReason{CloseReason::Origin::Local, code, std::string(reason)};
  if (!close_packet_.empty()) sink(close_packet_, close_packet_.size());
}

// Uses a transport error because an application close may not travel in Initial or Handshake
// packets, and a refusal can come before the handshake is done.
void QuicConnection::refuse(std::string_view reason, const PacketSink& sink) {
  if (close_reason_) return;
  ngtcp2_connection_close_error e{};
  ngtcp2_connection_close_error_set_transport_error(
      &e, NGTCP2_CONNECTION_REFUSED, reinterpret_cast<const std::uint8_t*>(reason.data()),
      reason.size());
  close_packet_ = write_close(conn_, e);
  close_reason_ =
      CloseReason{CloseReason::Origin::Local, NGTCP2_CONNECTION_REFUSED, std::string(reason)};
  if (!close_packet_.empty()) sink(close_packet_, close_packet_.size());
}

bool QuicConnection::has_rtt_sample() {
  if (!rtt_sampled_) {
    ngtcp2_conn_stat stat;
    ngtcp2_conn_get_conn_stat(conn_, &stat);
    // ngtcp2 leaves this timestamp at UINT64_MAX until the first sample. The answer never goes
    // back to false, so it is remembered.
    rtt_sampled_ = stat.first_rtt_sample_ts != UINT64_MAX;
  }
  return rtt_sampled_;
}

bool QuicConnection::handshake_done() const {
  return ngtcp2_conn_get_handshake_completed(conn_) != 0;
}

std::optional<EndpointId> QuicConnection::peer_id() const { return tls_->peer_id(); }

std::string QuicConnection::alpn() const { return tls_->selected_alpn(); }

// The ids this side can be addressed by, including the first one, which `client` and `server`
// choose without raising `on_cid_added`.
std::vector<std::vector<std::uint8_t>> QuicConnection::source_ids() const {
  std::vector<ngtcp2_cid> cids(ngtcp2_conn_get_num_scid(conn_));
  cids.resize(ngtcp2_conn_get_scid(conn_, cids.data()));
  std::vector<std::vector<std::uint8_t>> out;
  for (const auto& c : cids) out.emplace_back(c.data, c.data + c.datalen);
  return out;
}

}  // namespace korvo_p2p
