#!/usr/bin/python3
"""plistlib's side of plist_bench: times reading and writing one file.

  plistlib_bench.py FILE MIN_SECONDS

Prints "read SECONDS" and "write SECONDS", each the fastest run.
"""
import plistlib
import sys
import time


def per_run(action, min_seconds):
    """The fastest of at least five runs over at least min_seconds."""
    runs = 0
    best = float("inf")
    start = time.perf_counter()
    while True:
        before = time.perf_counter()
        action()
        after = time.perf_counter()
        best = min(best, after - before)
        runs += 1
        if after - start >= min_seconds and runs >= 5:
            return best


def main():
    path, min_seconds = sys.argv[1], float(sys.argv[2])
    with open(path, "rb") as f:
        document = f.read()
    value = plistlib.loads(document)
    print("read %.9f" % per_run(lambda: plistlib.loads(document), min_seconds))
    print("write %.9f" % per_run(lambda: plistlib.dumps(value), min_seconds))


if __name__ == "__main__":
    main()
