#!/usr/bin/env python3
"""A hostile stand-in for one Dasko session, for checking what a client costs under a daemon
that means harm. Written from the protocol alone, apart from the client and the fake daemon.

It serves the two sockets of SESSION_DIR:
  dasko-client.sock  the binary session protocol: the handshake, then a stream of hostile
                     screens (huge claimed grids, runs past the end, frames at the size limit,
                     enormous symbols, link and workspace floods, undecodable frames);
  dasko.sock         the JSON request API: every request, whatever its method, gets the next
                     hostile answer in turn (200,000-deep nesting, an 80 MiB line, invalid
                     UTF-8, out-of-range numbers, duplicate keys, a foreign id, wrong types, a
                     cut line, and the widest tree that fits a line).
It runs until killed, printing one line per answer kind every 10 s with how often it was sent.
With --only screens or --only answers, the other socket behaves: plain screens, or every
request answered with a null result, to tell what each side costs.

    testing/hostile_dasko/hostile_dasko.py [--only screens|answers] SESSION_DIR
"""

import itertools
import os
import random
import socket
import struct
import sys
import threading
import time

MIB = 1024 * 1024

# -- the session protocol's encoding ---------------------------------------------------------


def varint(n):
    """An unsigned integer, a length or a variant index: one byte up to 250, else a marker
    (251, 252, 253) and 2, 4 or 8 little-endian bytes."""
    if n <= 250:
        return bytes([n])
    if n <= 0xFFFF:
        return b"\xfb" + struct.pack("<H", n)
    if n <= 0xFFFFFFFF:
        return b"\xfc" + struct.pack("<I", n)
    return b"\xfd" + struct.pack("<Q", n)


def text(data):
    if isinstance(data, str):
        data = data.encode()
    return varint(len(data)) + data


def boolean(value):
    return b"\x01" if value else b"\x00"


def cell(symbol, fg=0, bg=0, mods=0):
    return text(symbol) + varint(fg) + varint(bg) + varint(mods)


def frame_data(width, height, cells, links=(), cursor=(0, 0)):
    """ServerMessage 2, the version 20 form: size, cells, hyperlinks, cursor, visibility."""
    out = [varint(2), varint(width), varint(height), varint(len(cells))]
    out.extend(cells)
    out.append(varint(len(links)))
    for start, end, uri in links:
        out.append(varint(start) + varint(end) + text(uri))
    out.append(b"\x01" + varint(cursor[0]) + varint(cursor[1]) + boolean(True))
    return b"".join(out)


def frame_diff(width, height, runs):
    """ServerMessage 3: size, runs of (start, symbols), no cursor."""
    out = [varint(3), varint(width), varint(height), varint(len(runs))]
    for start, symbols in runs:
        out.append(varint(start) + varint(0x02FF0000) + varint(0) + varint(0))
        out.append(varint(len(symbols)) + b"".join(text(s) for s in symbols))
    out.append(b"\x00" + boolean(False))
    return b"".join(out)


def framed(payload):
    return struct.pack("<I", len(payload)) + payload


MAX_FRAME = 64 * MIB


def read_exact(conn, n):
    data = bytearray()
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return bytes(data)


def read_varint(data, at):
    first = data[at]
    if first <= 250:
        return first, at + 1
    width = {251: 2, 252: 4, 253: 8}[first]
    return int.from_bytes(data[at + 1:at + 1 + width], "little"), at + 1 + width


# -- hostile screens -------------------------------------------------------------------------


def screen_cases(columns, rows):
    """(name, frame bytes) in the order they are sent; each is a whole frame on the stream."""
    palette = [random.randrange(0x02000000, 0x02FFFFFF) for _ in range(64)]
    plain = [cell(chr(0x41 + (i % 26)), palette[i % 64]) for i in range(columns * rows)]
    whole = framed(frame_data(columns, rows, plain))
    # One symbol as large as a frame may be: a base letter under ~32 million combining marks.
    marks = "e" + "\u0301" * ((MAX_FRAME - 64) // 2)
    return [
        ("screen", whole),
        ("claimed grid", framed(frame_data(65535, 65535, [cell("x")] * 16))),
        ("run past the end",
         framed(frame_diff(columns, rows, [(columns * rows - 1, ["a"] * 4096)]))),
        ("size mismatch", framed(frame_diff(columns + 7, rows, [(0, ["b"])]))),
        ("screen", whole),
        ("frame at the limit", framed(frame_data(1, 1, [cell(marks)]))),
        ("link flood", framed(frame_data(columns, rows, plain, links=[
            (i, i + 1, "https://example.invalid/" + "p" * 200) for i in range(200_000)]))),
        ("workspace flood", framed(varint(13) + varint(100_000) + b"".join(
            text("*") + varint(0x01000003) + text("w%d" % i) + varint(i % 65536) +
            text("workspace %d" % i) + text("/tmp/w%d" % i) + b"\x00" + b"\x00\x00\x00"
            for i in range(100_000)))),
        ("long notice", framed(varint(4) + text("n" * (16 * MIB)))),
        ("screen", whole),
    ]


# Sent once in a while: each ends the connection, and the client attaches again.
CLOSING_SCREENS = [
    ("frame over the limit", struct.pack("<I", MAX_FRAME + 1)),
    ("unknown message", framed(varint(21))),
    ("list past the frame's end", framed(varint(13) + varint(0xFFFFFFFF))),
]


class Counter:
    def __init__(self):
        self.lock = threading.Lock()
        self.counts = {}

    def add(self, name):
        with self.lock:
            self.counts[name] = self.counts.get(name, 0) + 1

    def report(self):
        with self.lock:
            return ", ".join("%s %d" % item for item in sorted(self.counts.items()))


def serve_session(conn, sent, hostile=True):
    with conn:
        conn.settimeout(30)
        hello = read_exact(conn, struct.unpack("<I", read_exact(conn, 4))[0])
        index, at = read_varint(hello, 0)
        version, at = read_varint(hello, at)
        columns, at = read_varint(hello, at)
        rows, at = read_varint(hello, at)
        if index != 0:
            return
        columns, rows = max(1, min(columns, 400)), max(1, min(rows, 200))
        conn.sendall(framed(varint(0) + varint(version) + b"\x00"))  # Welcome, no error
        conn.sendall(framed(varint(11) + boolean(False)))  # Ready
        conn.sendall(framed(varint(18) + varint(random.getrandbits(63)) + text("work")))

        def drain():  # what the client sends is read and dropped
            try:
                while conn.recv(65536):
                    pass
            except OSError:
                pass

        threading.Thread(target=drain, daemon=True).start()
        cases = screen_cases(columns, rows)
        if not hostile:
            cases = [case for case in cases if case[0] == "screen"][:1]
        started = time.monotonic()
        while True:
            for name, data in cases:
                conn.sendall(data)
                sent.add(name)
                time.sleep(0.05 if hostile else 1)
            if hostile and time.monotonic() - started > 10:
                name, data = random.choice(CLOSING_SCREENS)
                conn.sendall(data)
                sent.add(name)
                return


# -- hostile API answers ---------------------------------------------------------------------


def api_answers():
    """(name, line maker) in turn; a maker takes the request's id text and gives the bytes."""
    deep = b"[" * 200_000 + b"]" * 200_000
    long_line = b'{"result":{"text":"' + b"x" * (80 * MIB) + b'"}}\n'
    # Valid UTF-8 for 40 MiB, then one byte that can never start a character.
    not_utf8 = b'{"result":{"name":"' + "\u00e9".encode() * (20 * MIB) + b'\xff"}}\n'
    # Out-of-range numbers after 30 MiB of small ones, so that a tree is built before the fault.
    numbers = (b'{"result":{"count":18446744073709551616,"rows":[' + b"-0," * (10 * MIB) +
               b'1e400]}}\n')
    duplicates = b'{"result":{' + b'"a":{},' * (8 * MIB) + b'"a":1}}\n'
    wrong_types = (b'{"result":{"tabs":"x","agents":{"a":1},"rows":5,"files":[' +
                   b'"",' * (20 * MIB) + b'""]}}\n')
    widest = b'{"result":[' + b"[]," * (20 * MIB) + b"[]]}\n"
    cut = b'{"result":{"rows":[' + b"{}," * (20 * MIB) + b'{"name":"cu'
    return [
        ("deep nesting", lambda rid: b'{"id":' + rid + b',"result":' + deep + b"}\n"),
        ("80 MiB line", lambda rid: long_line),
        ("invalid UTF-8", lambda rid: not_utf8),
        ("out-of-range numbers", lambda rid: numbers),
        ("duplicate keys", lambda rid: duplicates),
        ("foreign id", lambda rid: b'{"id":"not-' + rid.strip(b'"') + b'","result":{"rows":[]}}\n'),
        ("wrong types", lambda rid: wrong_types),
        ("cut line", lambda rid: cut),
        ("widest tree", lambda rid: widest),
    ]


def request_id(line):
    """The request's `id` member as written (a JSON string), without parsing the rest."""
    at = line.find(b'"id":')
    if at < 0:
        return b'"0"'
    end = line.find(b",", at)
    return line[at + 5:end] if end > at else b'"0"'


def serve_api(conn, answers, next_turn, sent):
    with conn:
        conn.settimeout(30)
        line = b""
        while b"\n" not in line and len(line) < MIB:
            chunk = conn.recv(65536)
            if not chunk:
                return
            line += chunk
        name, make = answers[next_turn() % len(answers)]
        try:
            conn.sendall(make(request_id(line)))
        except OSError:
            pass  # a client that stops reading a line past its cap closes the socket
        sent.add(name)


def listen(path):
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(64)
    return server


def accept_forever(server, handle):
    while True:
        conn, _ = server.accept()
        threading.Thread(target=handle, args=(conn,), daemon=True).start()


def main():
    args = sys.argv[1:]
    only = None
    if len(args) == 3 and args[0] == "--only" and args[1] in ("screens", "answers"):
        only, args = args[1], args[2:]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    directory = args[0]
    os.makedirs(directory, exist_ok=True)
    sent = Counter()
    answers = api_answers() if only != "screens" else [
        ("null result", lambda rid: b'{"id":' + rid + b',"result":null}\n')]
    turns = itertools.count()
    turn_lock = threading.Lock()

    def next_turn():
        with turn_lock:
            return next(turns)

    def session(conn):
        try:
            serve_session(conn, sent, hostile=only != "answers")
        except (OSError, ConnectionError):
            pass

    def api(conn):
        try:
            serve_api(conn, answers, next_turn, sent)
        except (OSError, ConnectionError):
            pass

    api_server = listen(os.path.join(directory, "dasko.sock"))
    session_server = listen(os.path.join(directory, "dasko-client.sock"))
    threading.Thread(target=accept_forever, args=(api_server, api), daemon=True).start()
    threading.Thread(target=accept_forever, args=(session_server, session), daemon=True).start()
    print("hostile_dasko: serving " + directory, flush=True)
    while True:
        time.sleep(10)
        print("hostile_dasko: sent " + sent.report(), flush=True)


if __name__ == "__main__":
    sys.exit(main())
