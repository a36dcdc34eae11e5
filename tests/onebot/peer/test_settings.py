"""Settings an operator changes on disk while the service runs are taken at once."""

import os

from onebot_peer import Bot, Service, group_event, reverse, run, write_ini

BOT = 80000
NOT_MASTER = "你没有权限"


async def master_and_backup_switch_without_a_restart():
    service = Service(["--listen", "127.0.0.1:0"])
    try:
        service.listening()
        service.wait_for_log(r"; backup off; no master")
        settings = os.path.join(service.data_folder(), "修仙设置")
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT)
            assert "修炼完成" in await bot.play(group_event(BOT, 501, 9900, "修炼"))
            assert await bot.play(group_event(BOT, 501, 9900, "宗门名称审核")) == NOT_MASTER
            # Written as yunxiu-admin master or an editor does: the next command sees it.
            write_ini(os.path.join(settings, "主人ID.ini"), "[主人ID]\n主人ID=501\n")
            assert await bot.play(group_event(BOT, 501, 9900, "宗门名称审核")) != NOT_MASTER
            service.wait_for_log(r"master is now 501")
            # Without any command, within a few seconds.
            write_ini(os.path.join(settings, "修仙备份.ini"), "[修仙备份]\n状态=真\n")
            service.wait_for_log(r"backup on \(修仙设置/修仙备份\.ini\)", timeout=8)
            service.wait_for_log(r"『修仙备份』→启动了一个循环线程！", timeout=12)
            write_ini(os.path.join(settings, "修仙备份.ini"), "[修仙备份]\n状态=假\n")
            service.wait_for_log(r"backup off \(修仙设置/修仙备份\.ini\)", timeout=8)
            os.remove(os.path.join(settings, "主人ID.ini"))
            assert await bot.play(group_event(BOT, 501, 9900, "宗门名称审核")) == NOT_MASTER
        assert service.stop() == 0
        log = service.log()
        assert log.count("master is now") == 1 and log.count("backup on") == 1, log
        assert "no master any more" in log, log
    finally:
        service.remove()


run(master_and_backup_switch_without_a_restart)
