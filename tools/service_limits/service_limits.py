"""Figures for yunxiu-onebot under the three floods an operator's peers can make, against the
service as it runs: a peer that never reads, 1,100 bare connections under ulimit -n 1024, and
20,000 failing API answers. For each: the service's peak and current resident memory, its CPU
use in the second that starts one second after the flood ended, the log's size, and whether
another established connection was answered. Loopback only.

  YX_ONEBOT=build/native/src/host/yunxiu-onebot /usr/bin/python3 tools/service_limits/service_limits.py
"""

import asyncio
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "onebot", "peer"))

import websockets  # noqa: E402

from onebot_peer import (Bot, Service, bare_connections, descriptor_limit,  # noqa: E402
                         never_reading, private_event, reverse)

BOT = 90000
MENU = "─────────\n┃修仙菜单\n┃宗门菜单\n─────────"
TICKS = os.sysconf("SC_CLK_TCK")


def memory(pid):
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return int(fields["VmHWM"].split()[0]) / 1024, int(fields["VmRSS"].split()[0]) / 1024


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        parts = f.read().rsplit(")", 1)[1].split()
    return (int(parts[11]) + int(parts[12])) / TICKS


async def idle_after(pid):
    """CPU use (share of one core) from 1 s to 2 s after now, while the loop keeps running."""
    await asyncio.sleep(1.0)
    before = cpu_seconds(pid)
    await asyncio.sleep(1.0)
    return cpu_seconds(pid) - before


async def answered(service):
    async with reverse(service, BOT + 9) as ws:
        return await Bot(ws, BOT + 9).play(private_event(BOT + 9, 1, "菜单")) == MENU


def report(name, service, cpu, others):
    peak, now = memory(service.process.pid)
    print("%-34s peak RSS %6.1f MB, RSS %6.1f MB, CPU %4.0f %% of a core 1-2 s after, "
          "log %7d bytes, others answered: %s"
          % (name, peak, now, cpu * 100, os.path.getsize(service.log_path), others))
    sys.stdout.flush()


async def never_reading_peer():
    service = Service(["--listen", "127.0.0.1:0"])
    try:
        service.listening()
        async with reverse(service, BOT + 9) as other:
            silent = await never_reading(service, BOT)
            sent = 0
            try:
                for n in range(400000):
                    await silent.send(json.dumps(private_event(BOT, 10 + n % 50, "修仙菜单"),
                                                 ensure_ascii=False))
                    sent += 1
            except websockets.exceptions.ConnectionClosed:
                pass
            cpu = await idle_after(service.process.pid)
            ok = await Bot(other, BOT + 9).play(private_event(BOT + 9, 1, "菜单")) == MENU
        report("never-reading peer (%d events)" % sent, service, cpu, ok)
    finally:
        service.remove()


async def bare_connection_flood():
    service = Service(["--listen", "127.0.0.1:0"], preexec=descriptor_limit(1024))
    bare = []
    try:
        service.listening()
        async with reverse(service, BOT + 9) as other:
            bare = bare_connections(service.port, 1100)
            await asyncio.sleep(0.5)
            cpu = await idle_after(service.process.pid)
            ok = await Bot(other, BOT + 9).play(private_event(BOT + 9, 1, "菜单")) == MENU
        report("1,100 bare connections (-n 1024)", service, cpu, ok)
    finally:
        for s in bare:
            s.close()
        service.remove()


async def failing_answers():
    service = Service(["--listen", "127.0.0.1:0"])
    try:
        service.listening()
        async with reverse(service, BOT + 9) as other:
            async with reverse(service, BOT) as ws:
                count = 20000

                async def send():
                    for n in range(count):
                        await ws.send(json.dumps(private_event(BOT, 10 + n % 50, "菜单"),
                                                 ensure_ascii=False))
                sender = asyncio.ensure_future(send())
                for _ in range(count):
                    call = json.loads(await ws.recv())
                    await ws.send(json.dumps({"status": "failed", "retcode": 1200, "data": None,
                                              "wording": "rate limited", "echo": call["echo"]}))
                await sender
                cpu = await idle_after(service.process.pid)
            ok = await Bot(other, BOT + 9).play(private_event(BOT + 9, 1, "菜单")) == MENU
        report("20,000 failing API answers", service, cpu, ok)
    finally:
        service.remove()


if not os.environ.get("YX_ONEBOT"):
    sys.exit("set YX_ONEBOT to the yunxiu-onebot program")
started = time.time()
for flood in (never_reading_peer, bare_connection_flood, failing_answers):
    asyncio.run(flood())
print("bounds: RSS within 64 MB, CPU idle within a second of the flood's end; %.0f s"
      % (time.time() - started))
