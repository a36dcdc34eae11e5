"""A OneBot v11 implementation played by the tests: it connects to yunxiu-onebot (reverse
WebSocket) or serves it (forward), sends events as NapCat and Lagrange do and answers the
service's API calls. Uses Python's websockets from Debian (/usr/bin/python3)."""

import asyncio
import json
import os
import re
import resource
import shutil
import socket
import sys
import tempfile
import time

import websockets

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from service_process import ServiceProcess, ini_value, write_ini  # noqa: E402,F401 - for the tests

SERVICE = os.environ.get("YX_ONEBOT", "")
# The Win32 test runs the .exe under Wine: the command is its prefix.
SERVICE_PREFIX = os.environ.get("YX_ONEBOT_PREFIX", "").split()
TIMEOUT = float(os.environ.get("YX_PEER_TIMEOUT", "20"))

_next_message_id = [1000]


def message_id():
    _next_message_id[0] += 1
    return _next_message_id[0]


def group_event(self_id, user_id, group_id, message, mid=None):
    return {"time": int(time.time()), "self_id": self_id, "post_type": "message",
            "message_type": "group", "sub_type": "normal",
            "message_id": message_id() if mid is None else mid, "group_id": group_id,
            "user_id": user_id, "anonymous": None, "message": message,
            "raw_message": message if isinstance(message, str) else "", "font": 0,
            "sender": {"user_id": user_id, "nickname": "player", "role": "member"}}


def private_event(self_id, user_id, message, mid=None):
    return {"time": int(time.time()), "self_id": self_id, "post_type": "message",
            "message_type": "private", "sub_type": "friend",
            "message_id": message_id() if mid is None else mid, "user_id": user_id,
            "message": message, "raw_message": message if isinstance(message, str) else "",
            "font": 0, "sender": {"user_id": user_id, "nickname": "player"}}


def text_segments(text):
    return [{"type": "text", "data": {"text": text}}]


def heartbeat(self_id, interval_ms):
    return {"time": int(time.time()), "self_id": self_id, "post_type": "meta_event",
            "meta_event_type": "heartbeat", "status": {"online": True, "good": True},
            "interval": interval_ms}


def reply_text(call):
    """The text of a send_*_msg call, checking its segment form."""
    segments = call["params"]["message"]
    assert isinstance(segments, list), call
    assert segments[-1]["type"] == "text", call
    return segments[-1]["data"]["text"]


def reply_to(call):
    segments = call["params"]["message"]
    return segments[0]["data"]["id"] if segments[0]["type"] == "reply" else None


class Service(ServiceProcess):
    """yunxiu-onebot as a child process, its log kept in a file."""

    started = 0

    def __init__(self, args, folder=None, env=None, preexec=None):
        self.folder = folder or tempfile.mkdtemp(prefix="yx-onebot-")
        Service.started += 1  # several services may share a folder: each keeps its own log
        environment = dict(os.environ)
        environment.pop("YX_ONEBOT_TOKEN", None)
        environment.update(env or {})
        super().__init__(SERVICE_PREFIX + [SERVICE] + args, self.folder,
                         os.path.join(self.folder, "service-%d.log" % Service.started),
                         environment, TIMEOUT, preexec)
        self.port = None

    async def log_line(self, pattern, timeout=TIMEOUT):
        """wait_for_log for a test whose own servers must go on answering meanwhile."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = re.search(pattern, self.log())
            if found:
                return found
            await asyncio.sleep(0.05)
        raise AssertionError("no log line %r within %s s:\n%s" % (pattern, timeout, self.log()))

    def listening(self):
        self.port = int(self.wait_for_log(r"listening on [^ ]+:(\d+)").group(1))
        return self.port

    def url(self, path="/onebot/v11/ws"):
        return "ws://127.0.0.1:%d%s" % (self.port or self.listening(), path)

    def data_folder(self):
        return os.path.join(self.folder, "插件数据", "云岫问道录")

    def remove(self):
        self.end()
        shutil.rmtree(self.folder, ignore_errors=True)


class Bot:
    """One connection of the peer: sends events, reads the service's API calls and answers them."""

    def __init__(self, ws, self_id, answer=True):
        self.ws = ws
        self.self_id = self_id
        self.answer = answer

    async def send(self, event):
        await self.ws.send(json.dumps(event, ensure_ascii=False))

    async def call(self, timeout=TIMEOUT):
        """The next API call, answered as an implementation would."""
        frame = await asyncio.wait_for(self.ws.recv(), timeout)
        call = json.loads(frame)
        assert call["action"] in ("send_group_msg", "send_private_msg"), call
        if self.answer:
            await self.ws.send(json.dumps({"status": "ok", "retcode": 0,
                                           "data": {"message_id": message_id()},
                                           "echo": call["echo"]}))
        return call

    async def no_call(self, seconds=0.5):
        try:
            frame = await asyncio.wait_for(self.ws.recv(), seconds)
        except asyncio.TimeoutError:
            return
        raise AssertionError("unexpected frame: " + str(frame))

    async def play(self, event):
        """Sends one message event and returns the text of its one reply."""
        await self.send(event)
        return reply_text(await self.call())


def descriptor_limit(count):
    """A preexec function: the service starts as under ulimit -n COUNT."""
    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (count, count))
    return limit


def bare_connections(port, count):
    """Sockets connected (or connecting) to the port that never send a byte."""
    sockets = []
    for _ in range(count):
        s = socket.socket()
        s.setblocking(False)
        try:
            s.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        sockets.append(s)
    return sockets


async def never_reading(service, self_id):
    """A connection whose socket takes in as little as it can and whose reader never reads."""
    sock = socket.socket()
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    sock.connect(("127.0.0.1", service.port))
    return await websockets.connect(service.url(), sock=sock, max_queue=1, max_size=None,
                                    ping_interval=None,
                                    extra_headers={"X-Self-ID": str(self_id)})


def reverse(service, self_id, path="/onebot/v11/ws", token=None, query_token=None):
    headers = {"X-Self-ID": str(self_id), "X-Client-Role": "Universal"}
    if token is not None:
        headers["Authorization"] = "Bearer " + token
    url = service.url(path)
    if query_token is not None:
        url += "?access_token=" + query_token
    return websockets.connect(url, extra_headers=headers, max_size=None)


def run(*tests):
    """Runs each async test function and reports like a small test runner."""
    failed = 0
    for test in tests:
        started = time.time()
        try:
            asyncio.run(test())
            print("[ OK ] %s (%.1f s)" % (test.__name__, time.time() - started))
        except BaseException as error:  # noqa: BLE001 - report every failure and go on
            failed += 1
            print("[FAIL] %s: %s: %s" % (test.__name__, type(error).__name__, error))
            import traceback
            traceback.print_exc()
        sys.stdout.flush()
    print("%d of %d passed" % (len(tests) - failed, len(tests)))
    sys.exit(1 if failed else 0)
