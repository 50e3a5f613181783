#!/usr/bin/env python3
"""The machine of ptymachine.h for a Windows test program, which cannot open a pseudo-terminal of
the host itself: this process opens the pair, links its raw slave side as the first free COMn of
the Wine prefix and reads or writes the master side as the machine's tape reader and punch would.

    ptymachine.py FOLDER PREFIX FIRST LAST

The test program talks to it through files in FOLDER: it writes cmd.N (N = 1, 2, ...), one line:
"listen", "play DELAY_MS PART...", "finish" or "close"; the machine answers each with done.N once
the command has been carried out. At its start it writes "port" (the COMn name; empty when no port
was free); "finish" writes "heard", what the machine read since "listen". Every file appears whole
(written under another name, then renamed). With no command for two minutes the machine closes.
"""
import os
import select
import sys
import threading
import time
import tty


def publish(folder, name, data):
    path = os.path.join(folder, name)
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.rename(path + ".tmp", path)


class Machine:
    def __init__(self):
        self.master, self.slave = os.openpty()
        # A cooked terminal alters 0x03, 0x0D, 0x11 and 0x13.
        tty.setraw(self.slave)
        self.heard = bytearray()
        self.thread = None
        self.stopping = False
        self.listening = False
        self.last_heard = time.monotonic()

    def listen(self):
        self.finish()
        self.heard = bytearray()
        self.listening = True
        self.last_heard = time.monotonic()

        def read():
            while not self.stopping:
                ready, _, _ = select.select([self.master], [], [], 0.02)
                if ready:
                    data = os.read(self.master, 512)
                    if data:
                        self.heard += data
                        self.last_heard = time.monotonic()

        self.thread = threading.Thread(target=read)
        self.thread.start()

    def play(self, delay_ms, parts):
        self.finish()

        def write():
            for part in parts:
                waited = 0
                while waited < delay_ms and not self.stopping:
                    time.sleep(0.01)
                    waited += 10
                at = 0
                while at < len(part) and not self.stopping:
                    os.write(self.master, part[at : at + 40])
                    at += 40
                    time.sleep(0.002)

        self.thread = threading.Thread(target=write)
        self.thread.start()

    def finish(self):
        """Lets the machine read what was sent (until the line has been quiet for 300 ms, at most
        10 s), then stops its thread and takes what is left in the pair's buffer."""
        if self.thread is None:
            return
        time.sleep(0.15)
        if self.listening:
            start = time.monotonic()
            while time.monotonic() - self.last_heard < 0.3 and time.monotonic() - start < 10:
                time.sleep(0.02)
        self.stopping = True
        self.thread.join()
        self.thread = None
        self.stopping = False
        if self.listening:
            while select.select([self.master], [], [], 0.1)[0]:
                data = os.read(self.master, 512)
                if not data:
                    break
                self.heard += data
        self.listening = False


def main():
    folder, prefix, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    machine = Machine()
    link, port = None, ""
    # A name that is taken fails to link, so two runs never share a port.
    for n in range(first, last + 1):
        candidate = os.path.join(prefix, "dosdevices", "com%d" % n)
        try:
            os.symlink(os.ttyname(machine.slave), candidate)
        except OSError:
            continue
        link, port = candidate, "COM%d" % n
        break
    publish(folder, "port", port.encode())
    number, idle = 1, time.monotonic()
    try:
        while port and time.monotonic() - idle < 120:
            command_file = os.path.join(folder, "cmd.%d" % number)
            if not os.path.exists(command_file):
                time.sleep(0.005)
                continue
            with open(command_file) as f:
                words = f.read().split()
            os.remove(command_file)
            if not words or words[0] == "close":
                machine.finish()
                publish(folder, "done.%d" % number, b"")
                break
            if words[0] == "listen":
                machine.listen()
            elif words[0] == "play":
                parts = []
                for name in words[2:]:
                    with open(os.path.join(folder, name), "rb") as f:
                        parts.append(f.read())
                machine.play(int(words[1]), parts)
            elif words[0] == "finish":
                machine.finish()
                publish(folder, "heard", bytes(machine.heard))
            publish(folder, "done.%d" % number, b"")
            number, idle = number + 1, time.monotonic()
    finally:
        machine.stopping = True
        if machine.thread is not None:
            machine.thread.join()
        if link:
            os.unlink(link)
        os.close(machine.master)
        os.close(machine.slave)


if __name__ == "__main__":
    main()
