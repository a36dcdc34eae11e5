"""The OneBot implementation stress_folder plays for one yunxiu-onebot slot: a WebSocket server
on loopback that the service connects to (--connect) each time it starts. On every connection it
sends 修炼 from new users, one at a time, answers the service's API calls, and appends each user
whose send_group_msg call brought the practice to ACKS, at the moment the call arrives. It writes
its port to PORT_FILE once it listens, and runs until stress_folder ends it.

    /usr/bin/python3 stress_peer.py PORT_FILE ACKS FIRST_USER PAUSE_MS

Uses Python's websockets from Debian."""

import asyncio
import json
import os
import sys
import time

import websockets

SELF_ID = 40000
GROUP = 7001
# A reply that does not come in this long leaves its command unacknowledged; the next goes on.
REPLY_TIMEOUT = 10.0


def main():
    port_file, acks_path, first_user, pause_ms = sys.argv[1:5]
    acks = os.open(acks_path, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
    users = iter(range(int(first_user), 1 << 62))
    pause = int(pause_ms) / 1000.0

    def acknowledge(user):
        # One write of one whole line, made durable before the next command goes out.
        os.write(acks, b"%d\n" % user)
        os.fsync(acks)

    async def play(ws, path=None):
        message_id = 0
        try:
            while True:
                user = next(users)
                message_id += 1
                await ws.send(json.dumps({
                    "time": int(time.time()), "self_id": SELF_ID, "post_type": "message",
                    "message_type": "group", "sub_type": "normal", "message_id": message_id,
                    "group_id": GROUP, "user_id": user, "anonymous": None, "message": "修炼",
                    "raw_message": "修炼", "font": 0,
                    "sender": {"user_id": user, "nickname": "player", "role": "member"}},
                    ensure_ascii=False))
                deadline = time.monotonic() + REPLY_TIMEOUT
                while time.monotonic() < deadline:
                    frame = json.loads(await asyncio.wait_for(ws.recv(), REPLY_TIMEOUT))
                    if "action" not in frame:
                        continue
                    await ws.send(json.dumps({"status": "ok", "retcode": 0,
                                              "data": {"message_id": 1},
                                              "echo": frame.get("echo")}))
                    text = json.dumps(frame.get("params", {}), ensure_ascii=False)
                    if frame["action"] == "send_group_msg" and "修炼完成" in text:
                        acknowledge(user)
                        break
                if pause > 0:
                    await asyncio.sleep(pause)
        except (websockets.ConnectionClosed, asyncio.TimeoutError):
            pass  # the service was killed; its next start connects again

    async def serve():
        async with websockets.serve(play, "127.0.0.1", 0, max_size=None) as server:
            port = server.sockets[0].getsockname()[1]
            with open(port_file + ".new", "w") as out:
                out.write("%d\n" % port)
            os.rename(port_file + ".new", port_file)
            await asyncio.Future()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
