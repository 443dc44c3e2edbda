#!/usr/bin/python3
"""Plain TCP sink beside the simulated station, for protocol_bench: each
connection sends an 8-byte big-endian length and that many bytes, and gets one
byte back once all of them are in. It takes the bytes in the way the station
does (recv of at least 64 KiB into a bytearray), so the two differ only by
what the protocol adds. Listens on 127.0.0.1 only."""
import argparse
import os
import socket
import struct
import threading


class Reader:
    def __init__(self, conn):
        self.conn = conn
        self.buf = bytearray()

    def take(self, n):
        while len(self.buf) < n:
            chunk = self.conn.recv(max(65536, n - len(self.buf)))
            if not chunk:
                raise ConnectionError("peer closed")
            self.buf += chunk
        data = bytes(self.buf[:n])
        del self.buf[:n]
        return data


def serve(conn):
    with conn:
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        reader = Reader(conn)
        try:
            while True:
                (length,) = struct.unpack(">Q", reader.take(8))
                reader.take(length)
                conn.sendall(b"k")
        except (ConnectionError, OSError):
            pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port-file", required=True)
    args = ap.parse_args()
    lst = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    lst.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    lst.bind(("127.0.0.1", 0))
    lst.listen(4)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d\n" % lst.getsockname()[1])
    os.replace(tmp, args.port_file)
    while True:
        conn, _ = lst.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
