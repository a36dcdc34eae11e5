"""Message ids as implementations in the wild send them, and which deliveries are repeats."""

import json

from onebot_peer import (Bot, Service, group_event, private_event, reply_text, reply_to, reverse,
                         run)

BOT = 50000
MENU = "─────────\n┃修仙菜单\n┃宗门菜单\n─────────"


def start(*args):
    service = Service(["--listen", "127.0.0.1:0"] + list(args))
    service.listening()
    return service


async def negative_message_ids_play_as_positive_ones():
    # LLOneBot counts from -2^31; CRC32-style and Lagrange's hashed ids are negative half the
    # time, as numbers or as decimal strings. The reply quotes the id as it came.
    cases = [(-2147483648, "-2147483648"), (-2147483647, "-2147483647"), (-1, "-1"),
             ("-305419896", "-305419896"), (2147483647, "2147483647"),
             (9223372036854775807, "9223372036854775807")]
    service = start()
    try:
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT)
            for user, (sent, quoted) in enumerate(cases, start=100):
                for event in (group_event(BOT, user, 9500, "菜单", mid=sent),
                              private_event(BOT, user, "菜单", mid=sent)):
                    await bot.send(event)
                    call = await bot.call()
                    assert reply_text(call) == MENU, (sent, call)
                    assert reply_to(call) == quoted, (sent, call)
            # Id 0 still names no message: answered, quoting nothing.
            await bot.send(group_event(BOT, 99, 9500, "菜单", mid=0))
            call = await bot.call()
            assert reply_to(call) is None and reply_text(call) == MENU, call
            # What is no id at all is still skipped.
            for bad in ("-0", "-", "--1", "-9223372036854775809", "1e3", -1.5):
                await bot.send(group_event(BOT, 98, 9500, "菜单", mid=bad))
            await bot.no_call(0.5)
        assert service.log().count('without a valid "message_id"') >= 1, service.log()
    finally:
        service.remove()


async def repeats_are_told_by_conversation():
    service = start()
    try:
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT)
            # One id in two groups and one to one: three messages, each answered.
            for event in (group_event(BOT, 201, 9601, "菜单", mid=-7),
                          group_event(BOT, 201, 9602, "菜单", mid=-7),
                          private_event(BOT, 201, "菜单", mid=-7),
                          private_event(BOT, 202, "菜单", mid=-7)):
                assert await bot.play(event) == MENU, event
            # The same delivery again in each: dropped, and said once.
            for _ in range(3):
                await bot.send(group_event(BOT, 201, 9601, "菜单", mid=-7))
                await bot.send(private_event(BOT, 202, "菜单", mid=-7))
            await bot.no_call(0.8)
        assert service.stop() == 0
        log = service.log()
        assert log.count("dropped an event delivered again (") == 1, log
        assert "dropped an event delivered again: 5 more in the last 60 s" in log, log
    finally:
        service.remove()


async def lone_surrogates_become_replacement_characters():
    service = start()
    try:
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT)
            for nickname in ("\\ud83d", "a\\udc00b", "\\ud83d\\ud83d", "\\\\ud83d\\ud83d"):
                event = json.dumps(group_event(BOT, 301, 9700, "菜单"), ensure_ascii=False)
                event = event.replace('"nickname": "player"', '"nickname": "%s"' % nickname)
                await ws.send(event)
                assert reply_text(await bot.call()) == MENU, nickname
            # A whole pair stays what it is, and an escaped backslash is no escape.
            event = group_event(BOT, 302, 9700, "菜单")
            text = json.dumps(event).replace('"\\u83dc\\u5355"', '"\\u83dc\\u5355\\ud83d\\ude00"')
            await ws.send(text)
            await bot.no_call(0.5)  # "菜单😀" is no command: nothing to answer
        assert "not JSON" not in service.log(), service.log()
    finally:
        service.remove()


run(negative_message_ids_play_as_positive_ones, repeats_are_told_by_conversation,
    lone_surrogates_become_replacement_characters)
