#!/usr/bin/env python3
"""Measures what the game costs while it waits: on the help page, in play untouched, on the
"G O T C H A" screen and at "Play Again?". For each it reports the CPU time of the game's
thread and of the whole process, the game thread's wake-ups (context switches) per second,
and the bytes sent to the terminal per second.

    bench/measure_waits.py [binary] [seconds per screen]
"""
import os
import pty
import re
import select
import signal
import struct
import sys
import time
import fcntl
import termios

BINARY = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/release/tavlik")
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0


class Game:
    def __init__(self, args, rows=25, columns=80):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ["TERM"] = "xterm-256color"
            os.execv(BINARY, [BINARY] + args)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.output = b""
        self.bytes = 0

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    return
                self.bytes += len(data)
                self.output = (self.output + data)[-200000:]

    def wait_for(self, pattern, deadline=120):
        end = time.monotonic() + deadline
        regex = re.compile(pattern)
        while time.monotonic() < end:
            if regex.search(self.output):
                return True
            self.pump(0.05)
        raise SystemExit("never saw %r" % pattern)

    def type(self, text):
        os.write(self.fd, text)

    def sample(self):
        """CPU ns of the game's thread and of all threads, the game thread's switches."""
        def schedstat(task):
            with open("/proc/%d/task/%s/schedstat" % (self.pid, task)) as f:
                return int(f.read().split()[0])
        tasks = os.listdir("/proc/%d/task" % self.pid)
        switches = 0
        with open("/proc/%d/task/%d/status" % (self.pid, self.pid)) as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    switches += int(line.split()[1])
        return schedstat(str(self.pid)), sum(schedstat(t) for t in tasks), switches, self.bytes

    def measure(self, name):
        before = self.sample()
        start = time.monotonic()
        self.pump(SECONDS)
        after = self.sample()
        wall = time.monotonic() - start
        main_cpu, all_cpu, switches, sent = (a - b for a, b in zip(after, before))
        print("%-14s cpu game thread %5.2f %%  all threads %5.2f %%  wake-ups %6.1f /s  %8.0f bytes/s"
              % (name, 100 * main_cpu / 1e9 / wall, 100 * all_cpu / 1e9 / wall,
                 switches / wall, sent / wall), flush=True)

    def end(self):
        os.kill(self.pid, signal.SIGTERM)
        os.waitpid(self.pid, 0)


def double_width(text):
    """The pattern of a text as the presenter sends it at double width."""
    return b" +".join(b" ".join(re.escape(bytes([c])) for c in word) for word in text.encode().split())


help_page = Game(["/?"])
help_page.wait_for(b"Good Luck!")
help_page.pump(0.5)
help_page.measure("help page")
help_page.end()

play = Game(["/D100"])
play.wait_for(double_width("Company"))
play.pump(3)  # past the intro sweep
play.measure("play /D100")
play.end()

pause = Game(["/D30000"])
pause.wait_for(double_width("Company"))
pause.pump(3)
pause.measure("pause /D30000")
pause.end()

lost = Game(["/D1"])
lost.wait_for(double_width("Company"))
lost.type(b"8")
lost.wait_for(b"G +O +T +C +H +A", deadline=300)
lost.pump(0.5)
lost.measure("G O T C H A")
lost.type(b" ")
lost.wait_for(double_width("Play Again?"))
lost.pump(0.5)
lost.measure("Play Again?")
lost.end()
