#!/usr/bin/env python3
"""Hostile clients of Avmoni's status server, each attack bounded in connections, bytes and time.

  status_limits_attack.py attack NAME HOST PORT PID [--seconds S] [--sources A,B,...]
      Runs one attack against HOST:PORT while sampling the resident memory (VmRSS) and the open
      descriptors of process PID every 50 ms; prints one line of key=value figures: the idle
      figures before, the peaks during, how many of the attack's connections the server closed
      and the longest a connection stayed open after its last byte was sent (or it was
      established). Connections still open after S seconds (default 30) are counted as such and
      closed. --sources binds the connections to these local addresses in turn (the attacking
      host's own addresses).
  status_limits_attack.py watch HOST PORT TOKEN SECONDS [STOP_FILE]
      A well-behaved reader for SECONDS (or until STOP_FILE exists): GET /healthz and /metrics
      with the token twice a second on fresh connections, and one live page (WebSocket, token
      first) for the whole time; prints healthz_ok, healthz_failed, metrics_ok, metrics_failed, live_pushes and
      live_closed.

Names: slow_headers (4 connections, GET and then a header line of 32 MiB that never ends),
big_header (one 8 MiB header), big_post (POST announcing 100 MB, 4 MiB sent), idle (3,000
connections that send nothing), mixed (slow_headers, big_post and 1,000 idle together),
slowloris (200 connections each sending a header byte every 200 ms), flood (1,000 connections
at once, each a valid GET kept alive), ws_unfinished (50 upgrade heads without their empty last
line), ws_huge_frame (4 upgraded sockets, each sending a frame that announces 2^62 bytes and
then data at full speed), ws_no_token (16 upgraded sockets that never send the token).
Traffic goes only to HOST, which the caller gives as a test host's (or loopback) address.
"""

import base64
import errno
import os
import resource
import selectors
import socket
import struct
import sys
import threading
import time

MIB = 1024 * 1024


def proc_figures(pid):
    rss = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1]) * 1024
    fds = len(os.listdir(f"/proc/{pid}/fd"))
    return rss, fds


class Sampler(threading.Thread):
    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.peak_rss = 0
        self.peak_fds = 0
        self.stop_flag = threading.Event()

    def run(self):
        while not self.stop_flag.is_set():
            try:
                rss, fds = proc_figures(self.pid)
            except OSError:
                return
            self.peak_rss = max(self.peak_rss, rss)
            self.peak_fds = max(self.peak_fds, fds)
            time.sleep(0.05)


class Conn:
    """One hostile connection: a head to send, then `filler` bytes (at `rate` bytes a second,
    or as fast as they go), then silence."""

    def __init__(self, head=b"", filler=0, rate=None, chunk=b"a", after_101=None):
        self.head = head
        self.filler = filler
        self.rate = rate
        self.chunk = chunk
        self.after_101 = after_101  # bytes sent once a 101 answer has come
        self.sock = None
        self.sent_filler = 0
        self.pending = b""
        self.last_sent = None
        self.opened = None
        self.closed_at = None
        self.answer = b""
        self.upgraded = False
        self.connected = False
        self.failed = False


def make_ws_head(host, port, finish=True):
    key = base64.b64encode(os.urandom(16)).decode()
    head = (f"GET /live HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
            f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n")
    return (head + ("\r\n" if finish else "")).encode()


def huge_frame_header():
    # FIN + text, masked, 64-bit length 2^62, a mask key.
    return bytes([0x81, 0x80 | 127]) + struct.pack("!Q", 1 << 62) + b"\x01\x02\x03\x04"


def attack_conns(name, host, port):
    slow = lambda: Conn(b"GET /metrics HTTP/1.1\r\nHost: x\r\nX-Long: ", 32 * MIB)
    post = lambda: Conn(b"POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n",
                        4 * MIB)
    if name == "slow_headers":
        return [slow() for _ in range(4)]
    if name == "big_header":
        return [Conn(b"GET /metrics HTTP/1.1\r\nHost: x\r\nX-Big: ", 8 * MIB)]
    if name == "big_post":
        return [post()]
    if name == "idle":
        return [Conn() for _ in range(3000)]
    if name == "mixed":
        return [slow() for _ in range(4)] + [post()] + [Conn() for _ in range(1000)]
    if name == "slowloris":
        return [Conn(b"GET / HTTP/1.1\r\n", 10 * MIB, rate=5, chunk=b"X-a: b\r\n")
                for _ in range(200)]
    if name == "flood":
        return [Conn(f"GET /healthz HTTP/1.1\r\nHost: {host}:{port}\r\n\r\n".encode())
                for _ in range(1000)]
    if name == "ws_unfinished":
        return [Conn(make_ws_head(host, port, finish=False)) for _ in range(50)]
    if name == "ws_huge_frame":
        return [Conn(make_ws_head(host, port), 64 * MIB, after_101=huge_frame_header())
                for _ in range(4)]
    if name == "ws_no_token":
        return [Conn(make_ws_head(host, port), after_101=b"") for _ in range(16)]
    raise SystemExit(f"unknown attack {name}")


def run_attack(name, host, port, pid, seconds, sources):
    resource.setrlimit(resource.RLIMIT_NOFILE, (8192, 8192))
    idle_rss, idle_fds = proc_figures(pid)
    sampler = Sampler(pid)
    sampler.start()
    conns = attack_conns(name, host, port)
    sel = selectors.DefaultSelector()
    start = time.monotonic()
    for i, c in enumerate(conns):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 64 * 1024)
        if sources:
            s.bind((sources[i % len(sources)], 0))
        s.setblocking(False)
        try:
            s.connect((host, port))
        except BlockingIOError:
            pass
        c.sock = s
        c.opened = time.monotonic()
        c.last_sent = c.opened
        c.pending = c.head
        sel.register(s, selectors.EVENT_READ | selectors.EVENT_WRITE, c)
    open_count = len(conns)
    deadline = start + seconds
    while open_count and time.monotonic() < deadline:
        for key, events in sel.select(timeout=0.05):
            c = key.data
            if c.closed_at is not None:
                continue
            gone = False
            if not c.connected:
                # The server's part starts once the handshake is done; a reset after it is the
                # server closing, a refusal before it is the kernel's.
                error = c.sock.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR)
                now = time.monotonic()
                if error in (0, errno.ECONNRESET, errno.EPIPE):
                    c.connected = True
                    c.opened = c.last_sent = now
                    gone = error != 0
                else:
                    gone = c.failed = True
            if not gone and events & selectors.EVENT_READ:
                try:
                    data = c.sock.recv(65536)
                    if not data:
                        gone = True
                    else:
                        c.answer = (c.answer + data)[:4096]
                        if (c.after_101 is not None and not c.upgraded
                                and c.answer.startswith(b"HTTP/1.1 101")):
                            c.upgraded = True
                            c.pending += c.after_101
                except (ConnectionResetError, BrokenPipeError, OSError):
                    gone = True
            if not gone and c.connected and events & selectors.EVENT_WRITE:
                try:
                    gone = not send_some(c)
                except (ConnectionResetError, BrokenPipeError):
                    gone = True
                except BlockingIOError:
                    pass
                except OSError:
                    gone = True
            if gone:
                c.closed_at = time.monotonic()
                sel.unregister(c.sock)
                c.sock.close()
                open_count -= 1
        # Nothing more to write on a connection: stop asking for writability.
        now = time.monotonic()
        for c in conns:
            if c.closed_at is None and not wants_write(c, now):
                try:
                    sel.modify(c.sock, selectors.EVENT_READ, c)
                except (KeyError, ValueError):
                    pass
            elif c.closed_at is None:
                try:
                    sel.modify(c.sock, selectors.EVENT_READ | selectors.EVENT_WRITE, c)
                except (KeyError, ValueError):
                    pass
    still_open = [c for c in conns if c.closed_at is None and c.connected]
    never = [c for c in conns if c.failed or not c.connected]
    for c in conns:
        if c.closed_at is None:
            c.sock.close()
    time.sleep(0.3)
    sampler.stop_flag.set()
    sampler.join()
    closed = [c for c in conns if c.closed_at is not None and c.connected]
    longest = max((c.closed_at - c.last_sent for c in closed), default=0.0)
    lifetime = max((c.closed_at - c.opened for c in closed), default=0.0)
    answers = {}
    for c in conns:
        code = c.answer[9:12].decode(errors="replace") if c.answer.startswith(b"HTTP/") else "-"
        answers[code] = answers.get(code, 0) + 1
    after_rss, after_fds = proc_figures(pid)
    print(f"attack={name} connections={len(conns)} closed_by_server={len(closed)} "
          f"still_open={len(still_open)} not_established={len(never)} longest_open_s={lifetime:.1f} "
          f"longest_open_after_last_byte_s={longest:.1f} "
          f"idle_rss_kib={idle_rss // 1024} peak_rss_kib={sampler.peak_rss // 1024} "
          f"growth_kib={(sampler.peak_rss - idle_rss) // 1024} after_rss_kib={after_rss // 1024} "
          f"idle_fds={idle_fds} peak_fds={sampler.peak_fds} after_fds={after_fds} "
          f"answers={','.join(f'{k}:{v}' for k, v in sorted(answers.items()))}", flush=True)


def wants_write(c, now):
    if not c.connected:
        return True
    if c.pending:
        return True
    if c.after_101 is not None and not c.upgraded:
        return False
    if c.sent_filler >= c.filler:
        return False
    if c.rate is not None:
        return now - c.last_sent >= 1.0 / c.rate
    return True


def send_some(c):
    """Sends what is due; False when the server has closed the connection."""
    now = time.monotonic()
    if not wants_write(c, now):
        return True
    if not c.pending:
        if c.rate is not None:
            c.pending = c.chunk[:1]  # one byte at a time
            c.chunk = c.chunk[1:] + c.chunk[:1]
        else:
            c.pending = c.chunk * min(65536, c.filler - c.sent_filler)
        c.sent_filler += len(c.pending)
    n = c.sock.send(c.pending)
    c.pending = c.pending[n:]
    c.last_sent = time.monotonic()
    return True


# A slow answer is not a refusal: under a sanitizer on a busy machine an answer amid a flood
# was seen to take over 2 s.
def http_get(host, port, path, token, timeout=5.0):
    try:
        with socket.create_connection((host, port), timeout=timeout) as s:
            s.settimeout(timeout)
            s.sendall(f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nAuthorization: Bearer "
                      f"{token}\r\nConnection: close\r\n\r\n".encode())
            # Until the server closes or the body of Content-Length is in.
            data = b""
            while True:
                d = s.recv(65536)
                if not d:
                    break
                data += d
                head, sep, body = data.partition(b"\r\n\r\n")
                if sep:
                    for line in head.split(b"\r\n")[1:]:
                        name, _, value = line.partition(b":")
                        if name.strip().lower() == b"content-length" and \
                                len(body) >= int(value.strip() or b"0"):
                            return data.startswith(b"HTTP/1.1 200 ")
            return data.startswith(b"HTTP/1.1 200 ")
    except OSError:
        return False


def over(end, stop_file):
    return time.monotonic() >= end or (stop_file and os.path.exists(stop_file))


def live_page(host, port, token, end, stop_file, result):
    """One live page: upgrade, the token as the first message, then count the pushes."""
    try:
        s = socket.create_connection((host, port), timeout=3)
        s.settimeout(1.0)
        s.sendall(make_ws_head(host, port))
        head = b""
        while b"\r\n\r\n" not in head:
            head += s.recv(4096)
        if not head.startswith(b"HTTP/1.1 101"):
            result["live_closed"] = 1
            return
        rest = head.split(b"\r\n\r\n", 1)[1]
        payload = token.encode()
        mask = os.urandom(4)
        s.sendall(bytes([0x81, 0x80 | len(payload)]) + mask +
                  bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
        buf = rest
        while not over(end, stop_file):
            try:
                d = s.recv(65536)
            except socket.timeout:
                continue
            if not d:
                result["live_closed"] = 1
                return
            buf += d
            while len(buf) >= 2:
                length = buf[1] & 0x7F
                at = 2
                if length == 126:
                    if len(buf) < 4:
                        break
                    length = struct.unpack("!H", buf[2:4])[0]
                    at = 4
                elif length == 127:
                    if len(buf) < 10:
                        break
                    length = struct.unpack("!Q", buf[2:10])[0]
                    at = 10
                if len(buf) < at + length:
                    break
                if buf[0] & 0x0F == 0x8:
                    result["live_closed"] = 1
                    return
                result["live_pushes"] += 1
                buf = buf[at + length:]
        s.close()
    except OSError:
        result["live_closed"] = 1


def watch(host, port, token, seconds, stop_file):
    end = time.monotonic() + seconds
    result = {"live_pushes": 0, "live_closed": 0}
    page = threading.Thread(target=live_page, args=(host, port, token, end, stop_file, result))
    page.start()
    counts = {"healthz_ok": 0, "healthz_failed": 0, "metrics_ok": 0, "metrics_failed": 0}
    while not over(end, stop_file):
        for path, name in (("/healthz", "healthz"), ("/metrics", "metrics")):
            ok = http_get(host, port, path, token)
            counts[name + ("_ok" if ok else "_failed")] += 1
        time.sleep(0.5)
    page.join()
    counts.update(result)
    print(" ".join(f"{k}={v}" for k, v in counts.items()), flush=True)


def main():
    args = sys.argv[1:]
    if len(args) >= 5 and args[0] == "attack":
        seconds = 30.0
        sources = []
        rest = args[5:]
        while rest:
            if rest[0] == "--seconds" and len(rest) > 1:
                seconds = min(120.0, float(rest[1]))
                rest = rest[2:]
            elif rest[0] == "--sources" and len(rest) > 1:
                sources = rest[1].split(",")
                rest = rest[2:]
            else:
                raise SystemExit(f"unknown option {rest[0]}")
        run_attack(args[1], args[2], int(args[3]), int(args[4]), seconds, sources)
    elif len(args) in (5, 6) and args[0] == "watch":
        watch(args[1], int(args[2]), args[3], min(600.0, float(args[4])),
              args[5] if len(args) == 6 else None)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
