"""What the console's Python tests share: a small data folder written as the game writes its
files (GBK, CR LF), yunxiu-admin web started on it with a known token, and the files read back
as the game reads them."""

import http.client
import os
import re
import subprocess
import time
import urllib.parse

TOKEN = "browser-test-token"


def write(folder, name, text):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("gbk"))


def value(folder, name, section, key):
    """The value as the game reads it: the first entry of the first section of that name."""
    with open(os.path.join(folder, name), "rb") as f:
        text = f.read().decode("gbk")
    current = None
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("["):
            current = stripped[1:].split("]")[0].strip()
        elif current == section and "=" in stripped and not stripped.startswith(";"):
            k, v = stripped.split("=", 1)
            if k.strip() == key:
                return v.strip()
    return None


def make_folder(root, description):
    data = os.path.join(root, "插件数据", "云岫问道录")
    write(data, "修仙ID.ini", "[修仙ID]\nopenid-one=1\nopenid-two=2\n[当前ID数]\n当前ID数=2\n")
    write(data, "玩家修为.ini", "[修为]\n1=100\n2=50\n")
    write(data, "玩家灵石.ini", "[灵石]\n1=7\n2=8\n")
    write(data, "修仙设置/获得修为.ini", "[获得修为]\n下限=2500\n上限=5000\n")
    write(data, "修仙设置/获得灵石.ini", "[获得灵石]\n下限=2500\n上限=5000\n")
    write(data, "修仙设置/修仙备份.ini", "[修仙备份]\n状态=假\n")
    write(data, "修仙设置/主人ID.ini", "[主人ID]\n主人ID=openid-one\n")
    write(data, "修仙宗门/宗门信息.ini",
          "[宗门数]\n当前宗门数=1\n[1]\n宗门ID=1\n宗门名称=修仙宗门\n宗门简介=" + description +
          "\n宗主ID=2\n宗门等级=1\n宗门人数=1\n")
    write(data, "修仙宗门/宗门成员.ini", "[1]\n宗门成员=|2|\n")
    write(data, "修仙宗门/宗门各项审核.ini",
          "[宗门名称]\n申请列表=|1:青云门|\n[宗门简介]\n申请列表=|\n[1]\n宗门名称=审核中\n")
    return data


def start_console(data, config, *options):
    """yunxiu-admin web on a free loopback port; the process and the address it serves."""
    environment = dict(os.environ, YX_CONSOLE_TOKEN=TOKEN, XDG_CONFIG_HOME=config)
    process = subprocess.Popen([os.environ["YX_ADMIN"], "web", data, "--listen", "127.0.0.1:0",
                                *options],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment)
    deadline = time.time() + 20
    while time.time() < deadline:
        line = process.stdout.readline().decode("utf-8", "replace")
        found = re.search(r"(https?)://127\.0\.0\.1:(\d+)/", line)
        if found:
            return process, found.group(1) + "://127.0.0.1:" + found.group(2)
        if process.poll() is not None:
            break
    process.kill()
    raise SystemExit("the console did not start")


class ConsoleClient:
    """A browser without a browser: signs in, keeps the cookie and the CSRF token, posts forms
    as the pages' own forms do and follows the redirect after a change."""

    def __init__(self, base):
        parsed = urllib.parse.urlsplit(base)
        self.host, self.port = parsed.hostname, parsed.port
        self.cookie = None
        self.csrf = None

    def request(self, method, path, fields=None):
        connection = http.client.HTTPConnection(self.host, self.port, timeout=10)
        headers = {"Cookie": self.cookie} if self.cookie else {}
        body = None
        if fields is not None:
            body = urllib.parse.urlencode(fields)
            headers["Content-Type"] = "application/x-www-form-urlencoded"
        connection.request(method, path, body=body, headers=headers)
        response = connection.getresponse()
        text = response.read().decode("utf-8")
        connection.close()
        return response, text

    def sign_in(self):
        response, _ = self.request("POST", "/login", {"token": TOKEN})
        assert response.status == 303, response.status
        self.cookie = response.getheader("Set-Cookie").split(";")[0]
        _, page = self.request("GET", "/settings")
        self.csrf = re.search(r'name="csrf" value="([0-9a-f]+)"', page).group(1)

    def get(self, path):
        response, text = self.request("GET", path)
        assert response.status == 200, (path, response.status)
        return text

    def change(self, path, fields):
        """Posts a change; the page it leads to, which shows the change's notice."""
        response, _ = self.request("POST", path, dict(fields, csrf=self.csrf))
        assert response.status == 303, (path, response.status)
        return self.get(response.getheader("Location"))
