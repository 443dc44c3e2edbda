#!/usr/bin/env bash
# Writes our packets to a capture file and has tshark read them: no frame may
# be malformed or carry an error, and the questions and records it decodes
# must be the ones we wrote.
#
#   check-with-tshark.sh WRITER EXPECTED-FIELDS
set -euo pipefail
writer=$1 expected=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$writer" "$work/ours.pcap"

bad=$(tshark -r "$work/ours.pcap" -Y '_ws.malformed || _ws.expert.severity >= error' 2>/dev/null | wc -l)
if [ "$bad" != 0 ]; then
  echo "tshark finds $bad malformed frame(s):" >&2
  tshark -r "$work/ours.pcap" -V 2>/dev/null >&2
  exit 1
fi

tshark -r "$work/ours.pcap" -T fields -E separator='|' \
  -e dns.count.queries -e dns.count.answers -e dns.count.auth_rr -e dns.count.add_rr \
  -e dns.qry.name -e dns.qry.type -e dns.qry.qu \
  -e dns.resp.name -e dns.resp.type -e dns.resp.cache_flush -e dns.resp.ttl \
  -e dns.ptr.domain_name -e dns.srv.port -e dns.srv.target -e dns.txt -e dns.a -e dns.aaaa \
  2>/dev/null >"$work/fields.txt"
if ! diff -u "$expected" "$work/fields.txt"; then
  echo "tshark decodes other fields than we wrote" >&2
  exit 1
fi
echo "tshark reads $(wc -l <"$work/fields.txt") packets cleanly"
