"""The service as an operator sets it up: config files as editors save them, options given
wrong, implementations set to the wrong mode or token."""

import asyncio
import http
import os
import socket
import time

import websockets

from onebot_peer import TIMEOUT, Bot, Service, private_event, reverse, run

BOT = 70000
MENU = "─────────\n┃修仙菜单\n┃宗门菜单\n─────────"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def with_config(data):
    """A service whose folder holds yx.conf with these bytes, started on it."""
    service = Service.__new__(Service)
    folder = __import__("tempfile").mkdtemp(prefix="yx-onebot-")
    with open(os.path.join(folder, "yx.conf"), "wb") as f:
        f.write(data)
    Service.__init__(service, ["--config", "yx.conf"], folder=folder)
    return service


async def config_files_as_editors_save_them():
    cases = [
        # bytes of the file, exit status (None: it serves), what the log or the folder shows
        ("listen = 127.0.0.1:0\ndata = 数据甲\n".encode("utf-8"), None, "数据甲"),
        (b"\xef\xbb\xbf" + "listen = 127.0.0.1:0\r\ndata = 数据乙\r\n".encode("utf-8"), None,
         "数据乙"),
        ("listen = 127.0.0.1:0\ndata = 数据丙\n".encode("gbk"), 2,
         "yx.conf:2: this line is not UTF-8 text; save the file as UTF-8"),
        (b"listen = '127.0.0.1:0'\ndata = \"quoted\"\n", None, "quoted"),
    ]
    for data, status, shown in cases:
        service = with_config(data)
        try:
            if status is None:
                service.listening()
                async with reverse(service, BOT) as ws:
                    assert await Bot(ws, BOT).play(private_event(BOT, 1, "菜单")) == MENU
                assert os.path.exists(os.path.join(service.folder, shown, "修仙ID.ini")), shown
                assert service.stop() == 0
            else:
                assert service.process.wait(20) == status, service.log()
                assert shown in service.log(), service.log()
        finally:
            service.remove()


async def options_given_wrong_say_what_is_wrong():
    cases = [
        (["--bogus"], "unknown option --bogus"),
        (["--bogus", "1"], "unknown option --bogus"),
        (["--listen", "127.0.0.1:0", "--token", " "], "the access token is blank"),
        (["--listen", "0.0.0.0:0", "--token", "\t"], "the access token is blank"),
    ]
    for args, shown in cases:
        service = Service(args)
        try:
            assert service.process.wait(20) == 2, (args, service.log())
            assert shown in service.log() and "needs a value" not in service.log(), service.log()
        finally:
            service.remove()
    # A quoted token in the file is the token without its quotes.
    service = with_config(b'listen = 127.0.0.1:0\ntoken = "change-me"\n')
    try:
        service.listening()
        async with reverse(service, BOT, token="change-me") as ws:
            assert await Bot(ws, BOT).play(private_event(BOT, 1, "菜单")) == MENU
    finally:
        service.remove()


async def http_requests_get_an_http_answer():
    service = Service(["--listen", "127.0.0.1:0", "--token", "s3cret"])
    try:
        port = service.listening()
        # Any letter case of the scheme is the same scheme.
        headers = {"Authorization": "BEARER s3cret", "X-Self-ID": str(BOT)}
        async with websockets.connect(service.url(), extra_headers=headers) as ws:
            assert await Bot(ws, BOT).play(private_event(BOT, 1, "菜单")) == MENU
        for request, status in (
                (b"POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                 b"Content-Length: 13\r\n\r\n{\"post\":true}", 405),
                (b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 20000 + b"\r\n\r\n", 431)):
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
            writer.write(request)
            await writer.drain()
            answer = await asyncio.wait_for(reader.read(), TIMEOUT)
            writer.close()
            assert answer.startswith(b"HTTP/1.1 %d " % status), (status, answer[:200])
            assert b"speaks OneBot v11 over WebSocket only" in answer, answer
        service.wait_for_log(r"refused a connection from 127\.0\.0\.1:\d+ to /: POST is not served")
    finally:
        service.remove()


async def forward_mode_says_why_and_backs_off():
    port = free_port()
    attempts = []

    async def refuse(path, headers):
        attempts.append(time.time())
        if headers.get("Authorization") != "Bearer right":
            return (http.HTTPStatus.UNAUTHORIZED, [], b"wrong token\n")
        return None

    async def hang_up(ws, path=None):
        await ws.close()

    server = await websockets.serve(hang_up, "127.0.0.1", port, process_request=refuse)
    service = Service(["--connect", "ws://127.0.0.1:%d/" % port, "--token", "wrong"])
    try:
        await service.log_line(r"handshake declined with HTTP 401; check --token")
    finally:
        service.remove()
    # An implementation that accepts and hangs up at once is retried as a failure would be.
    attempts.clear()
    service = Service(["--connect", "ws://127.0.0.1:%d/" % port, "--token", "right"])
    try:
        await asyncio.sleep(6.5)
        assert 2 <= len(attempts) <= 4, [round(t - attempts[0], 1) for t in attempts]
        await service.log_line(r"the connection ended within 10 s; next attempt in \d+\.\d s")
    finally:
        service.remove()
        server.close()
        await server.wait_closed()


run(config_files_as_editors_save_them, options_given_wrong_say_what_is_wrong,
    http_requests_get_an_http_answer, forward_mode_says_why_and_backs_off)
