#!/usr/bin/env bash
# Runs the window tests (the command given) with a folder for the files they
# save, then reads the ".baseconfig" that Save As wrote with plistlib: the
# file must be a property list that another program reads as we meant it.
set -u
saved=$(mktemp -d "${TMPDIR:-/tmp}/ventora-saved.XXXXXX")
trap 'rm -rf "$saved"' EXIT
VENTORA_SAVED="Z:${saved//\//\\}" "$@"
status=$?
[ $status -eq 0 ] || exit $status
# A run that saved nothing (a filter that left the test out) has nothing to check.
[ -f "$saved/window.baseconfig" ] || exit 0
/usr/bin/python3 - "$saved/window.baseconfig" <<'PY'
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    config = plistlib.load(f)
assert config["ORBEL-CONFIG"][:12] == b"ORBEL-CONFIG", config["ORBEL-CONFIG"]
assert config["syNm"] == "Caf\u00e9 <&> Base", config["syNm"]
assert config["raNm"] == "Ventora Net", config["raNm"]
assert config["raCh"] == 6, config["raCh"]
assert config["waIP"] == "17.0.0.2", config["waIP"]
assert "syPW" not in config
print("check-saved: plistlib reads the saved .baseconfig")
PY
