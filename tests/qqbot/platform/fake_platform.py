"""QQ's official bot platform as the tests play it, following its public documentation: it signs
webhook callbacks with the bot's secret (Ed25519, the secret repeated to a 32-byte seed), serves
the token URL and the OpenAPI over HTTPS with a certificate made for the run, and records every
call. Uses Debian's python3-cryptography; talks only to 127.0.0.1."""

import http.client
import http.server
import json
import os
import shutil
import ssl
import sys
import tempfile
import threading
import time
import uuid

from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from self_signed import self_signed  # noqa: E402,F401 - for the tests
from service_process import ServiceProcess, ini_value, write_ini  # noqa: E402,F401 - for the tests

SERVICE = os.environ.get("YX_QQBOT", "")
SERVICE_PREFIX = os.environ.get("YX_QQBOT_PREFIX", "").split()
TIMEOUT = float(os.environ.get("YX_PLATFORM_TIMEOUT", "20"))
APP_ID = "102000001"
SECRET = "DG5g3B4j9X2KOErG"


def signing_key(secret):
    seed = secret
    while len(seed) < 32:
        seed = seed * 2
    return Ed25519PrivateKey.from_private_bytes(seed[:32].encode())


class Platform:
    """The token URL and the OpenAPI. Calls are recorded as dicts: method, path, token, body."""

    def __init__(self, folder, tls=True):
        self.lock = threading.Condition()
        self.calls = []
        self.tokens_issued = []
        self.valid_tokens = set()
        self.expires_in = "7200"
        # content → (HTTP status, body) for calls the platform refuses.
        self.refuse_content = {}
        self.seen_pairs = set()
        self.duplicates = []
        platform = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def answer(self, status, body):
                data = json.dumps(body).encode()
                self.send_response(status)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def body(self):
                length = int(self.headers.get("Content-Length", "0"))
                return json.loads(self.rfile.read(length) or b"{}")

            def do_POST(self):
                self.handle_call("POST")

            def do_PUT(self):
                self.handle_call("PUT")

            def handle_call(self, method):
                body = self.body()
                if self.path == "/app/getAppAccessToken":
                    if body != {"appId": APP_ID, "clientSecret": SECRET}:
                        return self.answer(200, {"code": 100016, "message": "invalid appid or secret"})
                    token = "token-" + uuid.uuid4().hex
                    with platform.lock:
                        platform.tokens_issued.append(token)
                        platform.valid_tokens.add(token)
                    return self.answer(200, {"access_token": token, "expires_in": platform.expires_in})
                auth = self.headers.get("Authorization", "")
                token = auth[len("QQBot "):] if auth.startswith("QQBot ") else None
                with platform.lock:
                    valid = token in platform.valid_tokens
                if not valid:
                    return self.answer(401, {"code": 11244, "message": "token not exist or expire"}
                                       if token is None else
                                       {"code": 11242, "message": "token expired"})
                call = {"method": method, "path": self.path, "token": token, "body": body,
                        "at": time.perf_counter()}
                pair = (body.get("msg_id") or body.get("event_id"), body.get("msg_seq"))
                with platform.lock:
                    if method == "POST" and pair in platform.seen_pairs:
                        platform.duplicates.append(call)
                    platform.seen_pairs.add(pair)
                    platform.calls.append(call)
                    platform.lock.notify_all()
                    refused = platform.refuse_content.get(body.get("content"))
                if refused:
                    return self.answer(*refused)
                if method == "PUT":
                    self.send_response(204)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return None
                return self.answer(200, {"id": uuid.uuid4().hex, "timestamp": int(time.time())})

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.ca_file = None
        if tls:
            self.ca_file, key_file = self_signed(folder)
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(self.ca_file, key_file)
            self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.scheme = "https" if tls else "http"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return "%s://127.0.0.1:%d%s" % (self.scheme, self.server.server_address[1], path)

    def expire_tokens(self):
        with self.lock:
            self.valid_tokens.clear()

    def wait_calls(self, count, timeout=TIMEOUT):
        """The first `count` calls, once that many have come."""
        deadline = time.time() + timeout
        with self.lock:
            while len(self.calls) < count:
                left = deadline - time.time()
                if left <= 0:
                    raise AssertionError("%d calls of %d:\n%s" % (len(self.calls), count,
                                                                  json.dumps(self.calls, ensure_ascii=False, indent=1)))
                self.lock.wait(left)
            return list(self.calls[:count])

    def no_more_calls(self, count, seconds=0.5):
        time.sleep(seconds)
        with self.lock:
            assert len(self.calls) == count, json.dumps(self.calls[count:], ensure_ascii=False)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Service(ServiceProcess):
    """yunxiu-qqbot as a child process against a Platform, its log kept in a file."""

    def __init__(self, platform, folder, args=(), secret=SECRET, tls_ca=None):
        self.folder = folder
        self.key = signing_key(secret)
        environment = dict(os.environ)
        environment["YX_QQBOT_SECRET"] = secret
        command = SERVICE_PREFIX + [SERVICE, "--listen", "127.0.0.1:0", "--app-id", APP_ID,
                                    "--api-base", platform.url(),
                                    "--token-url", platform.url("/app/getAppAccessToken")]
        if platform.ca_file:
            command += ["--ca-file", platform.ca_file]
        super().__init__(command + list(args), folder, os.path.join(folder, "service.log"),
                         environment, TIMEOUT)
        self.port = int(self.wait_for_log(r"callbacks on 127\.0\.0\.1:(\d+)/").group(1))
        self.connection = None
        self.tls_ca = tls_ca

    def data_folder(self):
        return os.path.join(self.folder, "插件数据", "云岫问道录")

    def post(self, body, timestamp=None, signature=None, path="/", connection=None):
        """Posts one callback as the platform does; returns (status, parsed answer or None)."""
        data = body if isinstance(body, bytes) else json.dumps(body, ensure_ascii=False).encode()
        timestamp = str(int(time.time())) if timestamp is None else timestamp
        if signature is None:
            signature = self.key.sign(timestamp.encode() + data).hex()
        headers = {"Content-Type": "application/json", "User-Agent": "QQBot-Callback",
                   "X-Bot-Appid": APP_ID, "X-Signature-Timestamp": timestamp,
                   "X-Signature-Ed25519": signature}
        own = connection is None
        if own:
            if self.connection is None and self.tls_ca:
                self.connection = http.client.HTTPSConnection(
                    "127.0.0.1", self.port, timeout=TIMEOUT,
                    context=ssl.create_default_context(cafile=self.tls_ca))
            elif self.connection is None:
                self.connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=TIMEOUT)
            connection = self.connection
        try:
            connection.request("POST", path, data, headers)
            response = connection.getresponse()
            answer = response.read()
        except (ConnectionError, http.client.HTTPException):
            if own:
                self.connection.close()
                self.connection = None
            raise
        return response.status, (json.loads(answer) if answer else None)

    def remove(self):
        self.end()


_next = [0]


def next_id(prefix):
    _next[0] += 1
    return "%s%d" % (prefix, _next[0])


def group_message(group, user, content, message_id=None, event_id=None):
    return {"id": event_id or next_id("GROUP_AT_MESSAGE_CREATE:"), "op": 0, "s": 1,
            "t": "GROUP_AT_MESSAGE_CREATE",
            "d": {"id": message_id or next_id("ROBOT1.0_g"), "content": content,
                  "group_openid": group, "timestamp": "2024-10-07T09:00:00+08:00",
                  "author": {"member_openid": user, "union_openid": "U" + user}}}


def direct_message(user, content, message_id=None):
    return {"id": next_id("C2C_MESSAGE_CREATE:"), "op": 0, "s": 1, "t": "C2C_MESSAGE_CREATE",
            "d": {"id": message_id or next_id("ROBOT1.0_c"), "content": content,
                  "timestamp": "2024-10-07T09:00:00+08:00",
                  "author": {"user_openid": user, "union_openid": "U" + user}}}


def friend_add(user):
    return {"id": next_id("FRIEND_ADD:"), "op": 0, "s": 1, "t": "FRIEND_ADD",
            "d": {"openid": user, "timestamp": int(time.time())}}


def button_press(user, data, group=None):
    d = {"id": str(uuid.uuid4()), "type": 11, "version": 1,
         "data": {"resolved": {"button_data": data, "button_id": "1"}, "type": 11}}
    if group:
        d.update({"scene": "group", "chat_type": 1, "group_openid": group,
                  "group_member_openid": user})
    else:
        d.update({"scene": "c2c", "chat_type": 2, "user_openid": user})
    return {"id": next_id("INTERACTION_CREATE:"), "op": 0, "s": 1, "t": "INTERACTION_CREATE",
            "d": d}


def run(*tests):
    """Runs each test function in a fresh folder with a fresh platform, like a small runner."""
    failed = 0
    for test in tests:
        started = time.time()
        folder = tempfile.mkdtemp(prefix="yx-qqbot-")
        try:
            test(folder)
            print("[ OK ] %s (%.1f s)" % (test.__name__, time.time() - started))
        except BaseException as error:  # noqa: BLE001 - report every failure and go on
            failed += 1
            print("[FAIL] %s: %s: %s" % (test.__name__, type(error).__name__, error))
            import traceback
            traceback.print_exc()
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        sys.stdout.flush()
    print("%d passed, %d failed" % (len(tests) - failed, failed))
    sys.exit(1 if failed else 0)
