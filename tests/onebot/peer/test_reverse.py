"""yunxiu-onebot in reverse mode: the peer connects to the service as an implementation would."""

import asyncio
import json
import os

import websockets

from onebot_peer import (Bot, Service, group_event, heartbeat, ini_value, private_event,
                         reply_text, reply_to, reverse, run, text_segments, write_ini)

BOT = 10000
MENU = "─────────\n┃修仙菜单\n┃宗门菜单\n─────────"
SECT_DESCRIPTION = "[CQ:at,qq=1]&#91;,"


def start(*args, seed=None):
    service = Service(["--listen", "127.0.0.1:0"] + list(args))
    if seed:
        seed(service)
    service.listening()
    return service


async def group_and_private_in_both_formats():
    service = start()
    try:
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT)
            event = group_event(BOT, 501, 9001, text_segments("修炼"))
            await bot.send(event)
            call = await bot.call()
            assert call["action"] == "send_group_msg" and call["params"]["group_id"] == 9001, call
            assert reply_to(call) == str(event["message_id"]), call
            text = reply_text(call)
            assert text.startswith("───────────\nID：1\n┃修炼完成\n┃获得"), text
            assert "\r" not in text

            event = private_event(BOT, 501, "菜单")
            await bot.send(event)
            call = await bot.call()
            assert call["action"] == "send_private_msg" and call["params"]["user_id"] == 501, call
            assert reply_to(call) == str(event["message_id"]) and reply_text(call) == MENU, call

            # The group reply loses only the leading line break of the Windows host's framing.
            assert await bot.play(group_event(BOT, 502, 9001, "菜单")) == MENU
            # "@bot 修炼" in both formats; another player's mention is no mention of the bot.
            text = await bot.play(group_event(BOT, 503, 9001, "[CQ:at,qq=%d]  修炼" % BOT))
            assert "ID：3\n┃修炼完成" in text, text
            mention = [{"type": "at", "data": {"qq": str(BOT)}}] + text_segments(" 修炼")
            text = await bot.play(group_event(BOT, 504, 9001, mention))
            assert "ID：4\n┃修炼完成" in text, text
            await bot.send(group_event(BOT, 505, 9001, "[CQ:at,qq=1] 菜单"))
            assert reply_text(await bot.call()) == MENU  # the code is dropped, the text plays
            # A quoted reply in front of the mention, as QQ puts it when answering the bot.
            quoted = [{"type": "reply", "data": {"id": "77"}}] + mention[:1] + text_segments("菜单")
            assert await bot.play(group_event(BOT, 505, 9001, quoted)) == MENU
        ids = os.path.join(service.data_folder(), "修仙ID.ini")
        assert ini_value(ids, "修仙ID", "501") == "1"
        assert ini_value(ids, "修仙ID", "505") == "5"
    finally:
        service.remove()


async def player_text_comes_back_as_text():
    def seed(service):
        write_ini(os.path.join(service.data_folder(), "修仙宗门", "宗门信息.ini"),
                  "[宗门数]\n当前宗门数=1\n[1]\n宗门ID=1\n宗门名称=青云\n宗门简介=%s\n宗门等级=1\n"
                  % SECT_DESCRIPTION)
    service = Service(["--listen", "127.0.0.1:0"])
    try:
        seed(service)
        service.listening()
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT)
            for message in ("查询宗门1", text_segments("查询宗门1")):
                await bot.send(group_event(BOT, 601, 9002, message))
                call = await bot.call()
                assert len(call["params"]["message"]) == 2, call
                assert SECT_DESCRIPTION in reply_text(call), call
            # Escapes of the string format are read back before the game sees the text.
            await bot.send(group_event(BOT, 601, 9002, "查询宗门&#91;1&#93;"))
            assert "┃没有找到该宗门" in reply_text(await bot.call())
    finally:
        service.remove()


async def access_token():
    service = start("--token", "s3cret")
    try:
        for token, status in ((None, 401), ("wrong", 403)):
            try:
                async with reverse(service, BOT, token=token):
                    raise AssertionError("connected with token %r" % token)
            except websockets.exceptions.InvalidStatusCode as refused:
                assert refused.status_code == status, (token, refused.status_code)
        async with reverse(service, BOT, token="s3cret") as ws:
            assert await Bot(ws, BOT).play(private_event(BOT, 700, "菜单")) == MENU
        async with reverse(service, BOT, path="/", query_token="s3cret") as ws:
            assert await Bot(ws, BOT).play(private_event(BOT, 700, "菜单")) == MENU
        try:
            async with reverse(service, BOT, path="/api", token="s3cret"):
                raise AssertionError("connected to /api")
        except websockets.exceptions.InvalidStatusCode as refused:
            assert refused.status_code == 404
        service.wait_for_log(r"wrong access token \(403\)")
    finally:
        service.remove()
    # Listening beyond this machine without a token is refused at start-up, saying why.
    open_service = Service(["--listen", "0.0.0.0:0"])
    try:
        assert open_service.process.wait(20) == 2
        assert "without an access token" in open_service.log(), open_service.log()
    finally:
        open_service.remove()


async def two_bots_and_a_repeated_event():
    service = start()
    try:
        async with reverse(service, 20001) as one, reverse(service, 20002) as two, \
                reverse(service, 20002, path="/ws") as again:
            first, second, third = Bot(one, 20001), Bot(two, 20002), Bot(again, 20002)
            await first.send(group_event(20001, 801, 9101, "菜单"))
            await second.send(group_event(20002, 802, 9102, "菜单"))
            call = await second.call()
            assert call["params"]["group_id"] == 9102, call
            call = await first.call()
            assert call["params"]["group_id"] == 9101, call
            # One event on both connections of bot 20002 (an operator who set up two) plays once,
            # answered on the connection it came first on. The second copy is sent once the first
            # is answered: two sockets sent to at once may reach the service in either order.
            event = group_event(20002, 803, 9102, "修炼")
            await second.send(event)
            assert "修炼完成" in reply_text(await second.call())
            await third.send(event)
            await third.no_call(1.0)
            await second.no_call(0.2)
            # The same message id of another bot is another message.
            event["self_id"] = 20001
            await first.send(event)
            await first.call()
    finally:
        service.remove()


async def bad_frames_are_skipped():
    service = start()
    try:
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT)
            bad = group_event(BOT, 901, 9201, "菜单")
            bad["user_id"] = "abc"
            no_message = group_event(BOT, 902, 9201, "菜单")
            del no_message["message"]
            wrong_segments = group_event(BOT, 903, 9201, [{"type": "text", "data": {"text": 5}}])
            for frame in ("{not json", "[1,2]", json.dumps({"hello": 1}), json.dumps(bad),
                          json.dumps(no_message), json.dumps(wrong_segments),
                          b"\x00\x01binary", "x" * ((1 << 20) + 1)):
                await ws.send(frame)
            await ws.send(json.dumps(group_event(BOT, 904, 9201, "x" * (1 << 20))))
            # The connection stays and plays on.
            assert await bot.play(group_event(BOT, 905, 9201, "菜单")) == MENU
        assert service.stop() == 0
        log = service.log()
        for line in ("skipped not JSON", "skipped JSON that is not an object",
                     "neither an event nor an API answer", 'without a valid "user_id"',
                     'without a valid "message"', "skipped a binary frame",
                     "skipped a frame of 1048577 bytes"):
            assert log.count(line) >= 1, (line, log)
        # Two frames of one cause within a minute: the first line, then the count at the stop.
        assert log.count('without a valid "message" (') == 1, log
        assert 'without a valid "message": 1 more in the last 60 s' in log, log
        assert log.count("skipped a frame of") == 2, log
        assert ini_value(os.path.join(service.data_folder(), "修仙ID.ini"), "修仙ID", "902") is None
    finally:
        service.remove()


async def friend_add_heartbeat_and_failed_answers():
    service = start()
    try:
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT, answer=False)
            await bot.send({"time": 1700000000, "self_id": BOT, "post_type": "notice",
                            "notice_type": "friend_add", "user_id": 1001})
            call = await bot.call()
            assert call["action"] == "send_private_msg" and call["params"]["user_id"] == 1001
            assert reply_to(call) is None and reply_text(call).startswith("一起来玩修仙吖！"), call
            await ws.send(json.dumps({"status": "failed", "retcode": 100, "data": None,
                                      "wording": "rate limited", "echo": call["echo"]}))
            service.wait_for_log(r"send_private_msg to user 1001 failed: retcode 100 \(rate limited\)")
            # The welcome registers nobody.
            assert ini_value(os.path.join(service.data_folder(), "修仙ID.ini"), "修仙ID", "1001") is None
            # Heartbeats that stop for three intervals close the connection.
            await bot.send(heartbeat(BOT, 200))
            closed = asyncio.get_running_loop().time()
            try:
                while True:
                    await asyncio.wait_for(ws.recv(), 5)
            except websockets.exceptions.ConnectionClosed as ended:
                assert ended.code == 1001, ended
            assert asyncio.get_running_loop().time() - closed < 3
        service.wait_for_log(r"no heartbeat for 3 intervals of 200 ms; closing")
    finally:
        service.remove()


async def pacing_and_two_services_on_one_folder():
    service = start("--send-interval", "400")
    try:
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT)
            for user in (1101, 1102, 1103):
                await bot.send(private_event(BOT, user, "菜单"))
            loop = asyncio.get_running_loop()
            times = []
            for _ in range(3):
                await bot.call()
                times.append(loop.time())
            assert times[1] - times[0] > 0.3 and times[2] - times[1] > 0.3, times
        # A second service (or the plug-in) may serve the same folder: the two take the store's
        # lock in turn and number their players from one counter.
        second = Service(["--listen", "127.0.0.1:0"], folder=service.folder)
        try:
            second.listening()
            async with reverse(service, BOT) as one, reverse(second, BOT) as two:
                assert "ID：4\n" in await Bot(one, BOT).play(group_event(BOT, 1201, 9301, "修炼"))
                assert "ID：5\n" in await Bot(two, BOT).play(group_event(BOT, 1202, 9301, "修炼"))
                assert "ID：6\n" in await Bot(one, BOT).play(group_event(BOT, 1203, 9301, "修炼"))
            assert second.stop() == 0
        finally:
            second.log_file.close()
    finally:
        service.remove()


run(group_and_private_in_both_formats, player_text_comes_back_as_text, access_token,
    two_bots_and_a_repeated_event, bad_frames_are_skipped, friend_add_heartbeat_and_failed_answers,
    pacing_and_two_services_on_one_folder)
