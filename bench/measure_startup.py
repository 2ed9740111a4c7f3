#!/usr/bin/env python3
"""Time from starting the game to its first complete maze screen, in an 80 x 25 pseudo-terminal.

    bench/measure_startup.py [binary] [runs]

The clock starts just before the game is started and stops when the name of the first maze
(the last text of its screen) has reached the terminal; then Escape ends the game, and the
time from Escape to the game's end is reported too. The audio system is whatever the
environment gives SDL, e.g. SDL_AUDIODRIVER=dummy for none.
"""
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import sys
import termios
import time

MAZE_NAME = b"C o m p a n y"  # drawn two columns a cell
GIVE_UP_SECONDS = 60


def read_until(fd, mark, deadline):
    seen = b""
    while mark not in seen:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return False
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return False
        if not chunk:
            return False
        seen = seen[-len(mark):] + chunk
    return True


def one_run(binary):
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(1, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.environ["TERM"] = "xterm-256color"
        os.execv(binary, [binary])
    shown = read_until(fd, MAZE_NAME, start + GIVE_UP_SECONDS)
    elapsed = time.monotonic() - start
    os.write(fd, b"\033")
    escaped = time.monotonic()
    ended = None
    while time.monotonic() < escaped + 10:
        if os.waitpid(pid, os.WNOHANG)[0] == pid:
            ended = time.monotonic() - escaped
            break
        # Keep draining, so a game writing its last screen never blocks on a full terminal.
        if select.select([fd], [], [], 0.001)[0]:
            try:
                os.read(fd, 65536)
            except OSError:
                pass
    if ended is None:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    os.close(fd)
    return (elapsed if shown else None), ended


def summary(label, values):
    return (f"{label}: min {min(values):.1f} ms  median {statistics.median(values):.1f} ms"
            f"  max {max(values):.1f} ms")


def main():
    binary = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/release/tavlik")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    shown, ended = [], []
    for _ in range(runs):
        elapsed, end = one_run(binary)
        if elapsed is None:
            print(f"the first maze did not appear within {GIVE_UP_SECONDS} s")
            return 1
        if end is None:
            print("the game did not end within 10 s of Escape")
            return 1
        shown.append(elapsed * 1000)
        ended.append(end * 1000)
    driver = os.environ.get("SDL_AUDIODRIVER", "default")
    print(f"{runs} runs, audio driver {driver}:")
    print(summary("  start to first maze screen", shown))
    print(summary("  Escape to the end         ", ended))
    return 0


if __name__ == "__main__":
    sys.exit(main())
