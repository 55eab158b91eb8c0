#!/usr/bin/env python3
"""A web server on the loopback address that answers the game's online content badly, one way per
case: the first part of the path names the case, the rest is the file the game asks for.
    hostile_server.py JPEG PNG     prints its port, then serves until killed (at most 5 minutes)
"""
import socket
import socketserver
import struct
import sys
import threading
import time

JPEG = open(sys.argv[1], "rb").read()
PNG = open(sys.argv[2], "rb").read()
LINK = b"https://wumbles.example.com/ok"


def head(status, length, extra=b""):
    return (b"HTTP/1.1 %s\r\nContent-Type: text/html\r\nContent-Length: %d\r\nConnection: close\r\n%s\r\n"
            % (status, length, extra))


def reply(s, status, body, extra=b""):
    s.sendall(head(status, len(body), extra) + body)


def answer(s, case, rest, path):
    first = rest in ("TVscreen/switch.html", "TitleBtn/value.html")
    count = rest in ("TVscreen/number.html", "TitleBtn/value.html")
    picture = rest.endswith(".jpg") or rest.endswith(".png")
    body = b"on" if rest == "TVscreen/switch.html" else b"1" if count else \
        (JPEG if rest.endswith(".jpg") else PNG) if picture else LINK
    if case == "silent" and first:
        time.sleep(60)  # accepts and never answers
        return
    if case == "drip" and first:
        for b in head(b"200 OK", len(body)) + body:
            s.sendall(bytes([b]))
            time.sleep(1)
        return
    if case == "switch-lf" and rest == "TVscreen/switch.html":
        body = b"on\n"
    elif count and case.startswith("count-"):
        body = {"count-nan": b"three", "count-neg": b"-5", "count-huge": b"1" + b"0" * 30}[case]
    elif picture and case == "img-html":
        body = b"<html><body><h1>Service unavailable</h1></body></html>"
    elif picture and case == "img-trunc":
        body = body[:len(body) // 2]
    elif picture and case == "img-wronglen":
        s.sendall(head(b"200 OK", len(body) + 1000) + body)
        return
    elif picture and case == "img-50mb":
        s.sendall(head(b"200 OK", 50 * 1024 * 1024))
        chunk = b"\0" * 65536
        for _ in range(800):
            s.sendall(chunk)
        return
    elif picture and case in ("img-404", "img-500"):
        status = b"404 Not Found" if case == "img-404" else b"500 Internal Server Error"
        reply(s, status, b"<html>error</html>")
        return
    elif picture and case == "redirect-loop":
        reply(s, b"302 Found", b"", b"Location: " + path.encode() + b"\r\n")
        return
    elif picture and case == "reset":
        s.sendall(head(b"200 OK", len(body)) + body[:len(body) // 2])
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        s.close()
        return
    elif not picture and not count and rest != "TVscreen/switch.html":
        if case == "link-1mb":
            body = b"https://a.test/" + b"a" * (1024 * 1024)
        elif case == "link-ctrl":
            body = b"https://a.test/\x1b[2J\r\nX: y"
    reply(s, b"200 OK", body)


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        s = self.request
        # A small send buffer, as a server far away would have: on the loopback
        # address the game's hang-up would otherwise pay for freeing a large one.
        s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 64 * 1024)
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = s.recv(4096)
            if not chunk or len(data) > 65536:
                return
            data += chunk
        path = data.split(b" ")[1].decode("latin-1")
        case, _, rest = path.lstrip("/").partition("/")
        try:
            answer(s, case, rest, path)
        except OSError:
            pass  # the game hung up: what it should do with most of these


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
threading.Timer(300, lambda: server.shutdown()).start()
server.serve_forever()
