"""yunxiu-qqbot against the fake platform: signed callbacks in, passive OpenAPI calls out."""

import http.client
import os
import signal
import socket
import threading
import time

from fake_platform import (SECRET, Platform, Service, button_press, direct_message, friend_add,
                           group_message, ini_value, run, self_signed, write_ini)

MENU = "─────────\r\n┃修仙菜单\r\n┃宗门菜单\r\n─────────"


def start(folder, args=(), seed=None):
    platform = Platform(folder)
    if seed:
        seed(os.path.join(folder, "插件数据", "云岫问道录"))
    return platform, Service(platform, folder, args)


def stop(platform, service):
    try:
        assert service.stop() == 0, service.log()
    finally:
        service.remove()
        platform.close()


def acknowledged(service, body):
    status, answer = service.post(body)
    assert (status, answer) == (200, {"op": 12}), (status, answer, service.log())


def address_check_answers_with_the_documented_signature(folder):
    platform, service = start(folder)
    try:
        # The documentation's own example: its answer's signature reproduces exactly.
        status, answer = service.post(
            {"d": {"plain_token": "Arq0D5A61EgUu4OxUvOp", "event_ts": "1725442341"}, "op": 13})
        assert status == 200, (status, answer)
        assert answer == {
            "plain_token": "Arq0D5A61EgUu4OxUvOp",
            "signature": "87befc99c42c651b3aac0278e71ada338433ae26fcb24307bdc5ad38c1adc2d0"
                         "1bcfcadc0842edac85e85205028a1132afe09280305f13aa6909ffc2d652c706"}, answer
    finally:
        stop(platform, service)


def the_webhook_serves_https_with_cert_and_key(folder):
    platform = Platform(folder)
    own = os.path.join(folder, "own")
    os.makedirs(own)
    cert, key = self_signed(own)
    service = Service(platform, folder, ["--cert", cert, "--key", key], tls_ca=cert)
    try:
        assert "HTTPS callbacks on" in service.log(), service.log()
        acknowledged(service, direct_message("SECURE", "菜单"))
        assert platform.wait_calls(1)[0]["body"]["content"] == MENU
        # Plain HTTP to the HTTPS port plays nothing.
        plain = http.client.HTTPConnection("127.0.0.1", service.port, timeout=10)
        try:
            plain.request("POST", "/", b"{}")
            plain.getresponse()
        except (ConnectionError, http.client.HTTPException, OSError):
            pass
        platform.no_more_calls(1)
    finally:
        stop(platform, service)


def group_and_direct_commands_are_answered(folder):
    platform, service = start(folder)
    try:
        event = group_message("GROUP1", "MEMBER1", " 菜单")
        acknowledged(service, event)
        call = platform.wait_calls(1)[0]
        assert call["method"] == "POST" and call["path"] == "/v2/groups/GROUP1/messages", call
        assert call["body"]["msg_type"] == 0 and call["body"]["msg_id"] == event["d"]["id"], call
        assert call["body"]["msg_seq"] == 1 and call["body"]["content"].endswith(MENU), call
        assert call["token"] == platform.tokens_issued[0]

        event = direct_message("USER2", "修炼")
        acknowledged(service, event)
        call = platform.wait_calls(2)[1]
        assert call["path"] == "/v2/users/USER2/messages", call
        assert call["body"]["msg_id"] == event["d"]["id"] and call["body"]["msg_seq"] == 1, call
        assert "┃修炼完成" in call["body"]["content"], call
        ids = os.path.join(service.data_folder(), "修仙ID.ini")
        assert ini_value(ids, "修仙ID", "MEMBER1") == "1"
        assert ini_value(ids, "修仙ID", "USER2") == "2"
        # Kept alive: one token for every call.
        assert len(platform.tokens_issued) == 1
    finally:
        stop(platform, service)


def a_duel_answers_twice_with_msg_seq_1_and_2(folder):
    def seed(data):
        write_ini(os.path.join(data, "修仙设置", "主人ID.ini"), "[主人ID]\n主人ID=MASTER\n")
    platform, service = start(folder, seed=seed)
    try:
        acknowledged(service, group_message("G", "MASTER", " 修炼"))
        acknowledged(service, group_message("G", "B", " 修炼"))
        for text in (" 赐修为1:90000", " 赐修为2:90000"):
            acknowledged(service, group_message("G", "MASTER", text))
        platform.wait_calls(4)
        duel = group_message("G", "MASTER", " 切磋2")
        acknowledged(service, duel)
        calls = platform.wait_calls(6)[4:]
        platform.no_more_calls(6)
        assert [c["body"]["msg_id"] for c in calls] == [duel["d"]["id"]] * 2, calls
        assert [c["body"]["msg_seq"] for c in calls] == [1, 2], calls
        assert not platform.duplicates
    finally:
        stop(platform, service)


def the_welcome_is_markdown_from_the_deployment_file(folder):
    def seed(data):
        write_ini(os.path.join(data, "修仙设置", "部署.ini"),
                  "[部署]\n欢迎模板ID=102000001_1700000000\n欢迎按钮ID=102000001_1700000001\n")
    platform, service = start(folder, seed=seed)
    try:
        event = friend_add("NEWFRIEND")
        acknowledged(service, event)
        call = platform.wait_calls(1)[0]
        assert call["path"] == "/v2/users/NEWFRIEND/messages", call
        assert call["body"] == {
            "msg_type": 2,
            "markdown": {"custom_template_id": "102000001_1700000000",
                         "params": [{"key": "title", "values": ["一起来玩修仙吖！\r\n "]},
                                    {"key": "data1", "values": ["欢迎来到修仙世界\r\n "]},
                                    {"key": "data2", "values": ["点击下方按钮，一起来玩修仙吧\r\n "]}]},
            "keyboard": {"id": "102000001_1700000001"},
            "event_id": event["id"], "msg_seq": 1}, call
    finally:
        stop(platform, service)


def the_button_is_answered_and_pays_once(folder):
    platform, service = start(folder)
    try:
        press = button_press("PRESSER", "领取补偿")
        acknowledged(service, press)
        calls = platform.wait_calls(3)
        platform.no_more_calls(3)
        answer = [c for c in calls if c["method"] == "PUT"]
        texts = [c for c in calls if c["method"] == "POST"]
        assert len(answer) == 1 and answer[0]["path"] == "/interactions/" + press["d"]["id"], calls
        assert answer[0]["body"] == {"code": 0}, answer
        # The presser was new: registered first, then paid; both texts one to one, answering
        # the press.
        assert [c["path"] for c in texts] == ["/v2/users/PRESSER/messages"] * 2, texts
        assert [c["body"]["event_id"] for c in texts] == [press["id"]] * 2, texts
        assert [c["body"]["msg_seq"] for c in texts] == [1, 2], texts
        assert "┃正在初始化您的个人信息" in texts[0]["body"]["content"], texts

        again = button_press("PRESSER", "领取补偿")
        acknowledged(service, again)
        call = platform.wait_calls(4)[3]
        platform.no_more_calls(4)
        assert call["method"] == "PUT" and call["body"] == {"code": 3}, call
        # The same claim through the command answers the message.
        claim = direct_message("PRESSER", "领取补偿")
        acknowledged(service, claim)
        call = platform.wait_calls(5)[4]
        assert call["body"]["msg_id"] == claim["d"]["id"], call
        assert not platform.duplicates
    finally:
        stop(platform, service)


def refused_callbacks_play_nothing(folder):
    platform, service = start(folder)
    try:
        event = group_message("G", "INTRUDER", " 修炼")
        now = str(int(time.time()))
        other = Service.__new__(Service)
        other.key = __import__("fake_platform").signing_key("another secret")
        cases = [
            dict(signature=""),
            dict(signature="00" * 64),
            dict(signature="zz"),
            dict(timestamp=""),
            dict(timestamp=now, signature=other.key.sign(now.encode() + b"{}").hex()),
            # Signed rightly but six minutes old: a captured callback sent again.
            dict(timestamp=str(int(time.time()) - 360)),
        ]
        for case in cases:
            status, _ = service.post(event, **case)
            assert status == 401, (case, status)
        service.wait_for_log(r"refused a callback: ")
        # Another path, a body over 1 MiB, JSON of another shape, unknown op and t.
        assert service.post(event, path="/other")[0] == 404
        with socket.create_connection(("127.0.0.1", service.port), timeout=10) as raw:
            raw.sendall(b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1048577\r\n\r\n")
            assert raw.recv(100).startswith(b"HTTP/1.1 413 "), "no 413"
        for body in (b"not json", {"op": 0, "t": "MESSAGE_AUDIT_PASS", "d": {}}, {"op": 7},
                     {"op": 0, "t": "C2C_MESSAGE_CREATE", "d": {"id": "m"}}):
            assert service.post(body) == (200, {"op": 12}), body
        service.wait_for_log(r"skipped event MESSAGE_AUDIT_PASS")
        assert service.post({"op": 0, "t": "MESSAGE_AUDIT_PASS", "d": {}}) == (200, {"op": 12})
        platform.no_more_calls(0)
        assert service.log().count("MESSAGE_AUDIT_PASS") == 1, service.log()
        assert ini_value(os.path.join(service.data_folder(), "修仙ID.ini"), "修仙ID", "INTRUDER") is None
        # A client that never finishes its request holds nothing: the service goes on.
        with socket.create_connection(("127.0.0.1", service.port), timeout=10) as slow:
            slow.sendall(b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{")
            acknowledged(service, direct_message("FRIEND", "菜单"))
        platform.wait_calls(1)
        assert SECRET not in service.log()
    finally:
        stop(platform, service)


def one_event_delivered_twice_is_played_once(folder):
    platform, service = start(folder)
    try:
        event = group_message("G", "TWICE", " 修炼")
        acknowledged(service, event)
        acknowledged(service, event)
        # The same message under a new event id, as a redelivery may carry.
        acknowledged(service, group_message("G", "TWICE", " 修炼", message_id=event["d"]["id"]))
        press = button_press("TWICE", "领取补偿")
        acknowledged(service, press)
        acknowledged(service, press)
        platform.wait_calls(1 + 2)
        platform.no_more_calls(3)
    finally:
        stop(platform, service)


def an_expired_token_is_fetched_again(folder):
    platform, service = start(folder)
    try:
        acknowledged(service, direct_message("U", "菜单"))
        platform.wait_calls(1)
        platform.expire_tokens()
        acknowledged(service, direct_message("U", "菜单"))
        call = platform.wait_calls(2)[1]
        assert len(platform.tokens_issued) == 2, platform.tokens_issued
        assert call["token"] == platform.tokens_issued[1]
        service.wait_for_log(r"the access token was refused; fetching a new one")
        assert not any(token in service.log() for token in platform.tokens_issued)
    finally:
        stop(platform, service)


def a_refused_reply_is_logged(folder):
    platform, service = start(folder)
    try:
        platform.refuse_content[MENU] = (200, {"code": 22009, "message": "msg limit exceed"})
        acknowledged(service, direct_message("LIMITED", "菜单"))
        service.wait_for_log(r"text to user LIMITED failed: code 22009: msg limit exceed")
        platform.refuse_content[MENU] = (500, {"code": 50400, "message": "server error"})
        acknowledged(service, direct_message("LIMITED", "菜单"))
        service.wait_for_log(r"failed: HTTP 500 code 50400: server error")
        # Not sent again into a duplicate.
        platform.no_more_calls(2)
    finally:
        stop(platform, service)


def sigterm_under_load_answers_every_acknowledged_event(folder):
    platform, service = start(folder)
    acknowledged_ids = []
    lock = threading.Lock()
    stop_sending = threading.Event()

    def sender(n):
        connection = http.client.HTTPConnection("127.0.0.1", service.port, timeout=10)
        for i in range(60):
            if stop_sending.is_set():
                return
            event = direct_message("LOAD%d_%d" % (n, i % 5), "菜单")
            try:
                status, _ = service.post(event, connection=connection)
            except (ConnectionError, OSError, http.client.HTTPException):
                return
            if status == 200:
                with lock:
                    acknowledged_ids.append(event["d"]["id"])

    threads = [threading.Thread(target=sender, args=(n,)) for n in range(8)]
    try:
        for t in threads:
            t.start()
        # Stopped while events are coming in and their replies are still on their way out.
        deadline = time.time() + 20
        while len(acknowledged_ids) < 100 and time.time() < deadline:
            time.sleep(0.01)
        service.process.send_signal(signal.SIGTERM)
        assert service.process.wait(30) == 0, service.log()
        stop_sending.set()
        for t in threads:
            t.join()
        with platform.lock:
            answered = {c["body"]["msg_id"] for c in platform.calls}
        assert acknowledged_ids, "nothing was sent before the stop"
        missing = [i for i in acknowledged_ids if i not in answered]
        assert not missing, "%d of %d acknowledged events unanswered" % (len(missing), len(acknowledged_ids))
        assert "stopping on SIGTERM" in service.log()
    finally:
        stop_sending.set()
        service.remove()
        platform.close()


if __name__ == "__main__":
    run(address_check_answers_with_the_documented_signature,
        the_webhook_serves_https_with_cert_and_key,
        group_and_direct_commands_are_answered,
        a_duel_answers_twice_with_msg_seq_1_and_2,
        the_welcome_is_markdown_from_the_deployment_file,
        the_button_is_answered_and_pays_once,
        refused_callbacks_play_nothing,
        one_event_delivered_twice_is_played_once,
        an_expired_token_is_fetched_again,
        a_refused_reply_is_logged,
        sigterm_under_load_answers_every_acknowledged_event)
