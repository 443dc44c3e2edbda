#!/usr/bin/env bash
# Runs a command with two folders that cannot take a file: one on a full file
# system (holding kept.txt, a list written before it filled up) and one on a
# read-only one. Each is a small tmpfs mounted in a mount namespace of the
# command's own, so nothing outside sees them. VENTORA_FULL_DIR and
# VENTORA_READONLY_DIR name them as a Wine program sees them (Z:\...).
#
#   with-full-folders.sh command [args...]
set -euo pipefail
if [ -z "${VENTORA_IN_MOUNTNS:-}" ]; then
  exec unshare --mount --propagation private -- env VENTORA_IN_MOUNTNS=1 "$0" "$@"
fi
base=$(mktemp -d /tmp/ventora-folders.XXXXXX)
mkdir -p "$base/full" "$base/readonly"
mount -t tmpfs -o size=64k tmpfs "$base/full"
printf '80\t10.0.1.9\t8080\r\n' > "$base/full/kept.txt"
dd if=/dev/zero of="$base/full/filler" bs=4096 2>/dev/null || true
mount -t tmpfs -o ro,size=16k tmpfs "$base/readonly"
windows_path() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
export VENTORA_FULL_DIR=$(windows_path "$base/full")
export VENTORA_READONLY_DIR=$(windows_path "$base/readonly")
rc=0
"$@" || rc=$?
umount "$base/full" "$base/readonly" 2>/dev/null || true
rm -rf "$base"
exit $rc
