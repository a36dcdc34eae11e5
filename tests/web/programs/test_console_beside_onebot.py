"""The console beside a running yunxiu-onebot on one folder, as an operator uses them: a grant,
a sect name approved and a bound changed in the console are what the game then answers, and
nothing the players did meanwhile is lost."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "onebot", "peer"))

from console_process import ConsoleClient, start_console  # noqa: E402
from onebot_peer import Bot, Service, group_event, ini_value, reverse, run  # noqa: E402

BOT = 10000
GROUP = 9001


async def grant_review_and_bound_reach_the_game():
    service = Service(["--listen", "127.0.0.1:0"])
    console = None
    try:
        service.listening()
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT)
            text = await bot.play(group_event(BOT, 501, GROUP, "修炼"))
            assert "ID：1\n┃修炼完成" in text, text
            folder = service.data_folder()
            console, base = start_console(folder, os.path.join(service.folder, "config"))
            client = ConsoleClient(base)
            client.sign_in()
            points = int(ini_value(os.path.join(folder, "玩家修为.ini"), "修为", "1"))

            page = client.change("/players/1/grant", {"kind": "cultivation", "amount": "1000"})
            assert "增加了1000点修为" in page, page
            page = client.change("/players/1/grant", {"kind": "stones", "amount": "300000"})
            assert "增加了300000个灵石" in page, page
            text = await bot.play(group_event(BOT, 501, GROUP, "修仙个人信息"))
            assert "修为：%d" % (points + 1000) in text, text

            text = await bot.play(group_event(BOT, 501, GROUP, "创建宗门"))
            assert "宗门创建成功" in text, text
            text = await bot.play(group_event(BOT, 501, GROUP, "设置宗门名称青云门"))
            assert "申请成功" in text, text
            page = client.change("/sects/approve", {"kind": "name", "sect": "1"})
            assert "宗门名称审核通过" in page, page
            text = await bot.play(group_event(BOT, 501, GROUP, "我的宗门"))
            assert "青云门" in text, text

            client.change("/settings", {"name": "bound0", "value": "7"})
            client.change("/settings", {"name": "bound1", "value": "7"})
            text = await bot.play(group_event(BOT, 502, GROUP, "修炼"))
            assert "┃获得7" in text, text
    finally:
        if console is not None:
            console.terminate()
            console.wait(timeout=20)
        assert service.stop() == 0, service.log()
        service.remove()


run(grant_review_and_bound_reach_the_game)
