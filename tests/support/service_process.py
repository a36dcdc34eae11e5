"""What the services' Python tests share: a service as a child process with its log in a file,
and the GBK INI files of its data folder."""

import os
import re
import signal
import subprocess
import time

class ServiceProcess:
    """A service started with `command` in `cwd`, its standard error kept in `log_path`; waits
    give up after `timeout` seconds unless told otherwise."""

    def __init__(self, command, cwd, log_path, env, timeout, preexec=None):
        self.timeout = timeout
        self.log_path = log_path
        self.log_file = open(log_path, "wb")
        self.process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL,
                                        stderr=self.log_file, env=env, preexec_fn=preexec)

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_for_log(self, pattern, timeout=None):
        timeout = timeout or self.timeout
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = re.search(pattern, self.log())
            if found:
                return found
            if self.process.poll() is not None:
                raise AssertionError("the service ended (%s):\n%s" % (self.process.returncode, self.log()))
            time.sleep(0.05)
        raise AssertionError("no log line %r within %s s:\n%s" % (pattern, timeout, self.log()))

    def stop(self, sig=signal.SIGTERM, timeout=None):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        try:
            return self.process.wait(timeout or self.timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise AssertionError("the service did not stop:\n" + self.log())

    def end(self):
        """Kills the service if it still runs and closes its log."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log_file.close()


def ini_value(path, section, key):
    """A value of a GBK INI file of the data folder, or None."""
    if not os.path.exists(path):
        return None
    current = None
    with open(path, "rb") as f:
        for line in f.read().decode("gbk").splitlines():
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                current = line[1:-1]
            elif current == section and "=" in line:
                name, value = line.split("=", 1)
                if name == key:
                    return value
    return None


def write_ini(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("gbk"))
