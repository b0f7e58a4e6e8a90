#!/usr/bin/env python3
"""The page server of the page script tests: serves a folder on 127.0.0.1, adds the
Content-Security-Policy a request asks for with ?csp=POLICY, and logs every request line to
standard output. Usage: page_server.py FOLDER"""
import functools
import http.server
import sys
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        query = urllib.parse.urlparse(self.path).query
        policy = urllib.parse.parse_qs(query).get("csp")
        if policy:
            self.send_header("Content-Security-Policy", policy[0])
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    # One line a request: an error reply also calls log_message, so that one stays quiet.
    def log_request(self, code="-", size="-"):
        print("request: %s %s" % (self.requestline, code), flush=True)

    def log_message(self, format, *args):
        pass


server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", 0), functools.partial(Handler, directory=sys.argv[1]))
print("port %d" % server.server_address[1], flush=True)
server.serve_forever()
