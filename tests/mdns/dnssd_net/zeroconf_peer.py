"""The python3-zeroconf side of the interop test, on 127.0.0.1 only.

  zeroconf_peer.py advertise      advertises "Ventora Base Station" until killed
  zeroconf_peer.py find SECONDS   looks for "Ventora Interop" and prints
                                  what it resolved; exit 0 when it matches
"""
import socket
import sys
import time

from zeroconf import IPVersion, ServiceInfo, Zeroconf

TYPE = "_ventora._tcp.local."


def advertise():
    zc = Zeroconf(interfaces=["127.0.0.1"], ip_version=IPVersion.V4Only)
    info = ServiceInfo(
        TYPE,
        "Ventora Base Station." + TYPE,
        addresses=[socket.inet_aton("127.0.0.1")],
        port=5009,
        properties={"syAP": "102", "syFl": "0x820C", "syVs": "7.4.1"},
        server="ventora-ab12.local.",
    )
    zc.register_service(info)
    try:
        while True:
            time.sleep(1)
    finally:
        zc.unregister_service(info)
        zc.close()


def find(seconds):
    zc = Zeroconf(interfaces=["127.0.0.1"], ip_version=IPVersion.V4Only)
    deadline = time.monotonic() + seconds
    try:
        while time.monotonic() < deadline:
            info = zc.get_service_info(TYPE, "Ventora Interop." + TYPE, timeout=3000)
            if info and info.port:
                addresses = [socket.inet_ntoa(a) for a in info.addresses]
                text = {k.decode(): (v or b"").decode() for k, v in info.properties.items()}
                print(f"found port={info.port} server={info.server} addresses={addresses} text={text}")
                ok = info.port == 5010 and "127.0.0.1" in addresses and text.get("role") == "interop"
                return 0 if ok else 1
        print("not found")
        return 1
    finally:
        zc.close()


if __name__ == "__main__":
    if sys.argv[1] == "advertise":
        advertise()
    else:
        sys.exit(find(float(sys.argv[2])))
