"""yunxiu-onebot.exe under Wine against the same peer: one command, one reply, and Ctrl+C (Wine
turns SIGINT into the console's Ctrl+C) stops it cleanly."""

import os
import signal

from onebot_peer import Bot, Service, private_event, reverse, run

BOT = 50000


async def exe_round_trip():
    service = Service(["--listen", "127.0.0.1:0", "--data", "数据"])
    try:
        service.listening()
        async with reverse(service, BOT) as ws:
            text = await Bot(ws, BOT).play(private_event(BOT, 1, "菜单"))
            assert text == "─────────\n┃修仙菜单\n┃宗门菜单\n─────────", text
        assert os.path.exists(os.path.join(service.folder, "数据", "修仙ID.ini"))
        assert service.stop(signal.SIGINT) == 0, service.log()
        assert "yunxiu-onebot stopped" in service.log(), service.log()
    finally:
        service.remove()


run(exe_round_trip)
