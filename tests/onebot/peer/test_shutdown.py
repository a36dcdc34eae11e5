"""SIGTERM while commands are under way: every command the peer got a reply to is in the data
folder, every connection gets a close frame, the journal holds no records and the exit status is 0."""

import asyncio
import os
import re

import websockets

from onebot_peer import Bot, Service, group_event, ini_value, reply_text, reverse, run

BOT = 40000
CONNECTIONS = 4
EACH = 150


async def sigterm_mid_load():
    service = Service(["--listen", "127.0.0.1:0"])
    try:
        service.listening()
        replies = []
        close_codes = []

        async def load(index, ws):
            bot = Bot(ws, BOT)
            for n in range(EACH):
                user = 100000 + index * EACH + n
                await bot.send(group_event(BOT, user, 8000 + index, "修炼"))
            try:
                while True:
                    replies.append(reply_text(await bot.call()))
                    if len(replies) == 40:
                        service.process.terminate()
            except websockets.exceptions.ConnectionClosed as closed:
                close_codes.append(closed.code)

        sockets = [await reverse(service, BOT) for _ in range(CONNECTIONS)]
        await asyncio.gather(*(load(i, ws) for i, ws in enumerate(sockets)))
        assert service.process.wait(20) == 0, service.log()
        assert close_codes == [1001] * CONNECTIONS, close_codes
        assert len(replies) >= 40, len(replies)

        folder = service.data_folder()
        for text in replies:
            player = re.search(r"ID：(\d+)\n", text).group(1)
            points = re.search(r"┃修为：(\d+)\n", text).group(1)
            assert ini_value(os.path.join(folder, "玩家修为.ini"), "修为", player) == points, text
        # Nothing but the journal's 20-byte header: every record is in the files.
        assert os.path.getsize(os.path.join(folder, "store.journal")) <= 20
        log = service.log()
        assert "stopping on SIGTERM" in log and "yunxiu-onebot stopped" in log, log
    finally:
        service.remove()


run(sigterm_mid_load)
