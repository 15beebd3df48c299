#!/usr/bin/env python3
"""A loopback radio station for the audio engine's tests.

Serves an MP3 file, looped, at the pace it plays, the way Shoutcast and
Icecast do, with ICY metadata when asked for it; the title changes every few
seconds and comes in UTF-8, Windows-1251 and KOI8-R in turn. Listens on
127.0.0.1 only, on ports of its own choosing; with a certificate and key it
also listens for HTTPS, where every path redirects to plain HTTP.

Paths starting with /stall send two seconds and then nothing; paths starting
with /icy200 answer "ICY 200 OK" as Shoutcast does. Prints "http PORT" (and "https PORT") once listening, then one line per
event: "title MS N" when title N first goes out, "request PATH MS HEADERS"
for every request (headers as JSON). MS is CLOCK_MONOTONIC in milliseconds.
Ends when its standard input closes.

  radioserver.py MP3 [--title-seconds S] [--cert PEM --key PEM]
"""
import argparse
import http.server
import json
import socketserver
import ssl
import sys
import threading
import time

TITLES = [
    ("Кино - Группа крови", "utf-8"),
    ("Ляпис Трубецкой - Капитал", "cp1251"),
    ("Сплин - Романс", "koi8_r"),
]
STATION = ("Радио Тест", "cp1251")
METAINT = 4000
CHUNK_SECONDS = 0.05
LOCK = threading.Lock()


def now_ms():
    return int(time.monotonic() * 1000)


def say(line):
    with LOCK:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def strip_id3(data):
    if data[:3] == b"ID3" and len(data) > 10:
        size = 0
        for b in data[6:10]:
            size = (size << 7) | (b & 0x7F)
        return data[10 + size:]
    return data


class Station:
    def __init__(self, mp3, title_seconds):
        self.audio = strip_id3(open(mp3, "rb").read())
        self.rate = 8000  # bytes per second of the 64 kbit/s tone
        self.title_seconds = title_seconds
        self.start = time.monotonic()
        self.announced = set()

    def title_index(self):
        return int((time.monotonic() - self.start) / self.title_seconds)

    def metadata(self, last):
        """The metadata block to send now, and the title index it carries."""
        n = self.title_index()
        if n == last:
            return b"\0", last
        text, enc = TITLES[n % len(TITLES)]
        body = b"StreamTitle='" + text.encode(enc) + b"';StreamUrl='';"
        body += b"\0" * (-len(body) % 16)
        if n not in self.announced:
            self.announced.add(n)
            say("title %d %d" % (now_ms(), n))
        return bytes([len(body) // 16]) + body, n


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        say("request %s %d %s" % (self.path, now_ms(), json.dumps(dict(self.headers.items()))))
        if self.server.redirect_to:
            self.send_response(302)
            self.send_header("Location", self.server.redirect_to + self.path)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        station = self.server.station
        icy = self.headers.get("Icy-MetaData") == "1"
        if self.path.startswith("/icy200"):
            # Shoutcast's own answer, which is not HTTP.
            head = b"ICY 200 OK\r\ncontent-type: audio/mpeg\r\nicy-name: "
            head += STATION[0].encode(STATION[1]) + b"\r\n"
            if icy:
                head += b"icy-metaint: %d\r\n" % METAINT
            self.wfile.write(head + b"\r\n")
        else:
            self.send_response(200)
            self.send_header("Content-Type", "audio/mpeg")
            self.send_header("icy-name", "")  # replaced below: raw bytes
            if icy:
                self.send_header("icy-metaint", str(METAINT))
            self.end_headers()
        self.wfile.flush()
        burst = self.path.startswith("/stall")
        try:
            self.stream(station, icy, burst)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def send_header(self, keyword, value):
        if keyword == "icy-name":
            text, enc = STATION
            self._headers_buffer.append(b"icy-name: " + text.encode(enc) + b"\r\n")
            return
        super().send_header(keyword, value)

    def stream(self, station, icy, burst):
        pos = 0
        to_meta = METAINT
        last = -1
        chunk = int(station.rate * CHUNK_SECONDS)
        if burst:
            # Two seconds at once, then nothing, with the line held open.
            out = station.audio[: station.rate * 2]
            self.wfile.write(out)
            self.wfile.flush()
            while sys.stdin.readable():
                time.sleep(1)
            return
        began = time.monotonic()
        sent = 0
        while True:
            piece = b""
            need = chunk
            while need > 0:
                take = min(need, len(station.audio) - pos)
                data = station.audio[pos:pos + take]
                pos = (pos + take) % len(station.audio)
                need -= take
                if icy:
                    while data:
                        part = data[:to_meta]
                        piece += part
                        data = data[len(part):]
                        to_meta -= len(part)
                        if to_meta == 0:
                            meta, last = station.metadata(last)
                            piece += meta
                            to_meta = METAINT
                else:
                    piece += data
            self.wfile.write(piece)
            self.wfile.flush()
            sent += chunk
            # Keep half a second ahead, as a server's small burst does.
            ahead = sent / station.rate - (time.monotonic() - began)
            if ahead > 0.5:
                time.sleep(ahead - 0.5)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mp3")
    ap.add_argument("--title-seconds", type=float, default=3.0)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    args = ap.parse_args()
    station = Station(args.mp3, args.title_seconds)

    plain = Server(("127.0.0.1", 0), Handler)
    plain.station = station
    plain.redirect_to = None
    threading.Thread(target=plain.serve_forever, daemon=True).start()
    say("http %d" % plain.server_address[1])
    if args.cert:
        tls = Server(("127.0.0.1", 0), Handler)
        tls.station = station
        tls.redirect_to = "http://127.0.0.1:%d" % plain.server_address[1]
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(args.cert, args.key)
        tls.socket = ctx.wrap_socket(tls.socket, server_side=True)
        threading.Thread(target=tls.serve_forever, daemon=True).start()
        say("https %d" % tls.server_address[1])
    sys.stdin.read()  # until the test goes


if __name__ == "__main__":
    main()
