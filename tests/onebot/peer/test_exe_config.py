"""yunxiu-onebot.exe under Wine in code page 936: a config file Notepad saved as "ANSI" (GBK)
naming a Chinese data folder is read in that code page, not taken for UTF-8; a second service
on a port in use is refused, and the system's text of why is UTF-8 in the log."""

import os
import signal
import tempfile

from onebot_peer import Bot, Service, private_event, reverse, run

BOT = 50001


async def exe_reads_an_ansi_config_file():
    folder = tempfile.mkdtemp(prefix="yx-onebot-")
    with open(os.path.join(folder, "yx.conf"), "wb") as f:
        f.write("listen = 127.0.0.1:0\r\ndata = 数据甲\r\n".encode("gbk"))
    service = Service(["--config", "yx.conf"], folder=folder)
    try:
        service.listening()
        async with reverse(service, BOT) as ws:
            text = await Bot(ws, BOT).play(private_event(BOT, 1, "菜单"))
            assert text == "─────────\n┃修仙菜单\n┃宗门菜单\n─────────", text
        assert os.path.exists(os.path.join(folder, "数据甲", "修仙ID.ini")), os.listdir(folder)
        second = Service(["--listen", "127.0.0.1:%d" % service.port])
        try:
            assert second.process.wait(90) == 1, second.log()
            with open(second.log_path, "rb") as f:
                line = f.read().decode("utf-8")  # strict: no text in the ANSI code page
            assert "cannot listen on 127.0.0.1:%d: " % service.port in line, line
        finally:
            second.remove()
        assert service.stop(signal.SIGINT) == 0, service.log()
    finally:
        service.remove()


run(exe_reads_an_ansi_config_file)
