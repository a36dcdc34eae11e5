"""yunxiu-onebot in forward mode: the peer serves, the service connects and reconnects."""

import asyncio
import socket

import websockets

from onebot_peer import Bot, Service, TIMEOUT, group_event, heartbeat, private_event, run

BOT = 30000


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Implementation:
    """A WebSocket server that hands over each connection the service makes."""

    def __init__(self, port):
        self.port = port
        self.connections = asyncio.Queue()
        self.server = None

    async def open(self):
        async def serve(ws, path=None):
            await self.connections.put(ws)
            await ws.wait_closed()
        self.server = await websockets.serve(serve, "127.0.0.1", self.port, max_size=None)

    async def close(self):
        self.server.close()
        await self.server.wait_closed()

    async def next(self, timeout=TIMEOUT + 35):
        return await asyncio.wait_for(self.connections.get(), timeout)


async def plays_reconnects_and_goes_on():
    port = free_port()
    peer = Implementation(port)
    await peer.open()
    service = Service(["--connect", "ws://127.0.0.1:%d/onebot" % port, "--token", "tk"])
    try:
        ws = await peer.next()
        assert ws.path == "/onebot", ws.path
        assert ws.request_headers["Authorization"] == "Bearer tk"
        bot = Bot(ws, BOT)
        text = await bot.play(group_event(BOT, 1, 7001, "修炼"))
        assert text.startswith("───────────\nID：1\n┃修炼完成"), text
        assert (await bot.play(private_event(BOT, 1, "菜单"))).startswith("─────────\n┃修仙菜单")

        # The implementation goes away and comes back: the service tries again until it can.
        await peer.close()
        service.wait_for_log(r"connecting failed: .*; next attempt in \d+\.\d s")
        await peer.open()
        ws = await peer.next()
        bot = Bot(ws, BOT)
        text = await bot.play(group_event(BOT, 2, 7001, "修炼"))
        assert text.startswith("───────────\nID：2\n┃修炼完成"), text

        # Heartbeats that stop: the service closes the connection and connects again.
        await bot.send(heartbeat(BOT, 150))
        ws = await peer.next()
        assert "\nID：1\n" in await Bot(ws, BOT).play(group_event(BOT, 1, 7001, "修仙个人信息"))
        service.wait_for_log(r"no heartbeat for 3 intervals of 150 ms; closing")
        assert service.stop() == 0
    finally:
        await peer.close()
        service.remove()


async def wss_and_bad_urls_are_refused():
    for url in ("wss://example.org/", "http://127.0.0.1:1/", "ws://:80/"):
        service = Service(["--connect", url])
        try:
            assert service.process.wait(20) == 2, url
            assert "expected ws://HOST:PORT/PATH" in service.log(), service.log()
        finally:
            service.remove()


run(plays_reconnects_and_goes_on, wss_and_bad_urls_are_refused)
