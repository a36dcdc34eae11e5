"""What one peer can do to the service and to everyone else: a peer that never reads, a flood
that uses up the descriptors, thousands of failed API answers, a game queue far behind."""

import asyncio
import json
import time

import websockets

from onebot_peer import (TIMEOUT, Bot, Service, bare_connections, descriptor_limit,
                         group_event, heartbeat, never_reading, private_event, reverse, run)

BOT = 60000
MENU = "─────────\n┃修仙菜单\n┃宗门菜单\n─────────"


def start(*args, descriptors=None):
    service = Service(["--listen", "127.0.0.1:0"] + list(args),
                      preexec=descriptor_limit(descriptors) if descriptors else None)
    service.listening()
    return service


async def flood(ws, self_id, count, message="修仙菜单", start=0):
    """Sends events until the service drops the connection; how many went."""
    try:
        for n in range(count):
            await ws.send(json.dumps(private_event(self_id, 10 + (start + n) % 50, message),
                                     ensure_ascii=False))
    except websockets.exceptions.ConnectionClosed:
        return n
    return count


async def a_peer_that_never_reads_is_dropped():
    service = start()
    try:
        async with reverse(service, BOT + 1) as other:
            silent = await never_reading(service, BOT)
            sent = await flood(silent, BOT, 40000)
            service.wait_for_log(r"dropped: the implementation reads no replies \(\d+ bytes waiting\)")
            service.wait_for_log(r"\d+ replies not sent: the connection ended")
            assert sent < 40000 or "dropped" in service.log(), sent
            # Everyone else is still answered.
            assert await Bot(other, BOT + 1).play(private_event(BOT + 1, 1, "菜单")) == MENU
    finally:
        service.remove()


async def a_missed_heartbeat_with_a_write_stuck_drops_the_socket():
    service = start()
    try:
        # About 2 MiB of replies: the system's buffers take much of it, the service holds the
        # rest, within what it queues before it drops a peer.
        async with reverse(service, BOT + 1) as other:
            await Bot(other, BOT + 1).send(private_event(BOT + 1, 1, "修仙菜单"))
            size = len(await asyncio.wait_for(other.recv(), TIMEOUT))
        silent = await never_reading(service, BOT)
        await flood(silent, BOT, (2 << 20) // size)
        # Read after the events: the beats stop there. Whether the last write or the close
        # frame is the one that never ends, the socket goes within the deadlines.
        await silent.send(json.dumps(heartbeat(BOT, 300)))
        service.wait_for_log(r"no heartbeat for 3 intervals of 300 ms")
        service.wait_for_log(r"dropped: (no heartbeat for 3 intervals of 300 ms and a write that "
                             r"does not end|the close did not end within 10 s)", timeout=15)
        async with reverse(service, BOT + 1) as other:
            assert await Bot(other, BOT + 1).play(private_event(BOT + 1, 1, "菜单")) == MENU
    finally:
        service.remove()


async def a_game_queue_far_behind_pauses_reading_and_loses_nothing():
    service = start()
    try:
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT)
            # Beats every 200 ms would be missed whenever this loop stalls that long on a loaded
            # machine; at 500 ms the service waits 1.5 s, still far shorter than the run.
            await bot.send(heartbeat(BOT, 500))
            count = 6000
            sender = asyncio.ensure_future(flood(ws, BOT, count, "修炼"))
            answered = 0
            beat = time.time()
            while answered < count:
                await bot.call()  # a practice, or the cooldown's reply
                answered += 1
                if time.time() - beat > 0.1:
                    await bot.send(heartbeat(BOT, 500))
                    beat = time.time()
            assert await sender == count
        log = service.log()
        assert "reading paused while the game catches up" in log, log
        assert "no heartbeat" not in log and "not sent" not in log, log
    finally:
        service.remove()


async def descriptors_running_out_pause_accepting():
    service = start(descriptors=128)
    bare = []
    try:
        async with reverse(service, BOT) as ws:
            bot = Bot(ws, BOT)
            assert "修炼完成" in await bot.play(group_event(BOT, 1, 9800, "修炼"))
            bare = bare_connections(service.port, 400)
            await asyncio.sleep(1.5)
            # The established connection plays on, and its command is saved.
            text = await bot.play(group_event(BOT, 2, 9800, "修炼"))
            assert "修炼完成" in text, text
        log = service.log()
        assert "数据保存失败" not in log, log[-2000:]
        assert log.count("accepting a connection failed") <= 2, log[-2000:]
        assert len(log) < 20000, len(log)
    finally:
        for s in bare:
            s.close()
        service.remove()


async def thousands_of_failed_answers_make_a_few_lines():
    service = start()
    try:
        async with reverse(service, BOT) as ws:
            count = 2000
            sender = asyncio.ensure_future(flood(ws, BOT, count, "菜单"))
            for _ in range(count):
                call = json.loads(await asyncio.wait_for(ws.recv(), TIMEOUT))
                await ws.send(json.dumps({"status": "failed", "retcode": 1200, "data": None,
                                          "wording": "rate limited", "echo": call["echo"]}))
            await sender
            service.wait_for_log(r"failed: retcode 1200 \(rate limited\)")
        assert service.stop() == 0
        log = service.log()
        assert log.count("failed: retcode 1200 (rate limited)") == 1, log[-2000:]
        assert "API calls failed with retcode 1200: 1999 more in the last 60 s" in log, log[-2000:]
    finally:
        service.remove()


run(a_peer_that_never_reads_is_dropped, a_missed_heartbeat_with_a_write_stuck_drops_the_socket,
    a_game_queue_far_behind_pauses_reading_and_loses_nothing,
    descriptors_running_out_pause_accepting, thousands_of_failed_answers_make_a_few_lines)
