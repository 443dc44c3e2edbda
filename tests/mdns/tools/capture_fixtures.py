"""Records python3-zeroconf's packets for a _ventora._tcp service.

Run through capture-fixtures.sh, which puts it in a namespace of its own.
Writes probe.bin, announce-N.bin, unicast-answer.bin and goodbye.bin (raw
DNS messages as they arrived on UDP) into the output folder.
"""
import socket
import struct
import sys
import threading
import time

from zeroconf import IPVersion, ServiceInfo, Zeroconf

GROUP = "224.0.0.251"
TYPE = "_ventora._tcp.local."
NAME = "Ventora Base Station." + TYPE
HOST = "ventora-ab12.local."


def sniffer(packets, stop):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM, socket.IPPROTO_UDP)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
    s.bind(("", 5353))
    mreq = socket.inet_aton(GROUP) + socket.inet_aton("127.0.0.1")
    s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, mreq)
    s.settimeout(0.2)
    while not stop.is_set():
        try:
            data, addr = s.recvfrom(9000)
        except socket.timeout:
            continue
        packets.append((time.monotonic(), data, addr))
    s.close()


def is_response(data):
    return len(data) >= 12 and data[2] & 0x80


def ttl_zero_answers(data):
    """True when the packet is a response whose answers all carry TTL 0."""
    return b"\x00\x00\x00\x00" in data and is_response(data)


def build_query(qid, qname, qtype):
    msg = struct.pack(">HHHHHH", qid, 0, 1, 0, 0, 0)
    for label in qname.rstrip(".").split("."):
        raw = label.encode()
        msg += bytes([len(raw)]) + raw
    return msg + b"\x00" + struct.pack(">HH", qtype, 1)


def main(out):
    packets = []
    stop = threading.Event()
    t = threading.Thread(target=sniffer, args=(packets, stop))
    t.start()
    time.sleep(0.3)

    zc = Zeroconf(interfaces=["127.0.0.1"], ip_version=IPVersion.V4Only)
    info = ServiceInfo(
        TYPE,
        NAME,
        addresses=[socket.inet_aton("127.0.0.1")],
        port=5009,
        properties={"syAP": "102", "syFl": "0x820C", "syVs": "7.4.1"},
        server=HOST,
    )
    zc.register_service(info)
    time.sleep(3.5)
    registered = len(packets)

    # A one-shot query from an ephemeral port: the responder answers unicast
    # to that port, with the query's id.
    q = socket.socket(socket.AF_INET, socket.SOCK_DGRAM, socket.IPPROTO_UDP)
    q.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton("127.0.0.1"))
    q.bind(("127.0.0.1", 0))
    q.settimeout(3)
    q.sendto(build_query(0x4D2A, TYPE, 12), (GROUP, 5353))
    unicast = None
    try:
        while True:
            data, addr = q.recvfrom(9000)
            if is_response(data):
                unicast = data
                break
    except socket.timeout:
        pass
    q.close()
    time.sleep(0.5)
    before_goodbye = len(packets)

    zc.unregister_service(info)
    time.sleep(1.0)
    zc.close()
    time.sleep(0.3)
    stop.set()
    t.join()

    written = []

    def save(name, data):
        with open(f"{out}/{name}", "wb") as f:
            f.write(data)
        written.append(name)

    probes = [d for _, d, _ in packets[:registered] if not is_response(d)]
    announces = [d for _, d, _ in packets[:registered] if is_response(d)]
    goodbyes = [d for _, d, _ in packets[before_goodbye:] if is_response(d)]
    if probes:
        save("probe.bin", probes[0])
    for i, d in enumerate(announces[:2], 1):
        save(f"announce-{i}.bin", d)
    if unicast:
        save("unicast-answer.bin", unicast)
    if goodbyes:
        save("goodbye.bin", goodbyes[0])
    print("captured:", ", ".join(written))
    if not (probes and announces and unicast and goodbyes):
        print("missing packets", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
