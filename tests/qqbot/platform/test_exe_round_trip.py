"""yunxiu-qqbot.exe under Wine, one round trip: a signed callback in, its passive reply out. The
Windows program calls the API through WinHTTP, here over plain HTTP to the fake platform on
loopback (WinHTTP trusts only the system's certificate store)."""

import os
import signal

from fake_platform import Platform, Service, direct_message, run

MENU = "─────────\r\n┃修仙菜单\r\n┃宗门菜单\r\n─────────"


def one_round_trip(folder):
    platform = Platform(folder, tls=False)
    service = Service(platform, folder)
    try:
        status, answer = service.post(
            {"d": {"plain_token": "Arq0D5A61EgUu4OxUvOp", "event_ts": "1725442341"}, "op": 13})
        assert status == 200 and answer["signature"].startswith("87befc99c42c651b"), answer
        event = direct_message("WINEUSER", "菜单")
        assert service.post(event) == (200, {"op": 12})
        call = platform.wait_calls(1)[0]
        assert call["path"] == "/v2/users/WINEUSER/messages", call
        assert call["body"] == {"content": MENU, "msg_type": 0, "msg_id": event["d"]["id"],
                                "msg_seq": 1}, call
        # Wine turns SIGINT into the console's Ctrl+C.
        assert service.stop(signal.SIGINT) == 0, service.log()
        assert os.path.exists(os.path.join(service.data_folder(), "修仙ID.ini"))
    finally:
        service.remove()
        platform.close()


if __name__ == "__main__":
    run(one_round_trip)
