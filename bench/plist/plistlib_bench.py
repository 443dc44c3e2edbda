#!/usr/bin/python3
"""plistlib's side of plist_bench: times reading and writing one file.

  plistlib_bench.py FILE MIN_SECONDS

Prints "read SECONDS_PER_RUN" and "write SECONDS_PER_RUN".
"""
import plistlib
import sys
import time


def per_run(action, min_seconds):
    runs = 0
    start = time.perf_counter()
    while True:
        action()
        runs += 1
        elapsed = time.perf_counter() - start
        if elapsed >= min_seconds and runs >= 3:
            return elapsed / runs


def main():
    path, min_seconds = sys.argv[1], float(sys.argv[2])
    with open(path, "rb") as f:
        document = f.read()
    value = plistlib.loads(document)
    print("read %.9f" % per_run(lambda: plistlib.loads(document), min_seconds))
    print("write %.9f" % per_run(lambda: plistlib.dumps(value), min_seconds))


if __name__ == "__main__":
    main()
