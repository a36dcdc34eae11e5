"""yunxiu-admin web with --cert/--key serves HTTPS: a certificate made for the test (Python's
cryptography, python3-cryptography), a client that trusts only it, the sign-in's cookie marked
Secure, and plain HTTP refused on the same port."""

import http.client
import os
import shutil
import signal
import socket
import ssl
import sys
import tempfile

from console_process import TOKEN, make_folder, start_console

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
try:
    from self_signed import self_signed
except ImportError:
    print("SKIPPED: python3-cryptography is not installed")
    sys.exit(77)


def main():
    root = tempfile.mkdtemp(prefix="console-https-")
    data = make_folder(root, "暂无简介")
    cert_path, key_path = self_signed(root)
    process, base = start_console(data, os.path.join(root, "config"), "--cert", cert_path,
                                  "--key", key_path)
    try:
        assert base.startswith("https://"), base
        port = int(base.rsplit(":", 1)[1])
        context = ssl.create_default_context(cafile=cert_path)
        connection = http.client.HTTPSConnection("127.0.0.1", port, context=context, timeout=10)
        connection.request("POST", "/login", body="token=" + TOKEN,
                           headers={"Content-Type": "application/x-www-form-urlencoded"})
        response = connection.getresponse()
        response.read()
        assert response.status == 303, response.status
        cookie = response.getheader("Set-Cookie")
        assert "; Secure" in cookie and "HttpOnly" in cookie, cookie
        connection.request("GET", "/settings", headers={"Cookie": cookie.split(";")[0]})
        page = connection.getresponse()
        assert page.status == 200 and "获得修为下限" in page.read().decode("utf-8")
        connection.close()

        # Plain HTTP on the HTTPS port gets no page.
        with socket.create_connection(("127.0.0.1", port), timeout=10) as plain:
            plain.sendall(b"GET /login HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            try:
                answer = plain.recv(4096)
            except (ConnectionResetError, socket.timeout):
                answer = b""
            assert b"200 OK" not in answer, answer
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=20)
    shutil.rmtree(root)


main()
