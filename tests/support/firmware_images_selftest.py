#!/usr/bin/python3
"""What a build is given as built-in base-station software: a folder of
images is taken only when each is a valid headed image for its own model and
not one of the stand-ins made for simulated stations; a build given nothing
lists nothing."""
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "resources" / "shared" / "firmware-images.py"


def run(*args):
    return subprocess.run([sys.executable, str(SCRIPT), *map(str, args)], capture_output=True, text=True)


def headed(model, payload=b"real software"):
    body = b"ORBEL-FIRMWARE".ljust(16, b"\0") + model.to_bytes(4, "big") + bytes(12) + payload
    return body + (zlib.adler32(body, 1) & 0xFFFFFFFF).to_bytes(4, "big")


def listed(out):
    return [line.split('"')[1] for line in (out / "FirmwareImages.rc").read_text().splitlines()
            if line.startswith("FirmwareImage ")]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        stand_ins = tmp / "stand-ins"
        assert run("stand-ins", stand_ins).returncode == 0
        cases = [
            # name, files in the folder, taken?, words of the refusal
            ("two real images", {"firmware-corvane.bin": headed(102), "firmware-zolt.bin": headed(1)}, True, None),
            ("another model's image", {"firmware-dravone.bin": headed(102)}, False, "for model 102, not model 3"),
            ("a broken checksum", {"firmware-corvane.bin": headed(102)[:-1] + b"\0"}, False, "checksum is wrong"),
            ("not an image", {"firmware-zolt.bin": b"PK\3\4 an archive"}, False, "not a headed base-station image"),
            ("a stand-in", {"firmware-corvane.bin": (stand_ins / "firmware-corvane.bin").read_bytes()}, False,
             "stand-in made for simulated stations"),
        ]
        for name, files, taken, words in cases:
            source, out = tmp / name / "in", tmp / name / "out"
            source.mkdir(parents=True)
            for file, data in files.items():
                (source / file).write_bytes(data)
            result = run("folder", source, out)
            if taken and (result.returncode != 0 or sorted(listed(out)) != sorted(files)):
                failures.append("%s: not taken (%s)" % (name, result.stderr.strip()))
            if not taken and (result.returncode == 0 or words not in result.stderr):
                failures.append("%s: taken, or refused without saying why (%r)" % (name, result.stderr))
        # Nothing given after images were: the old ones leave the build's folder.
        out = tmp / "two real images" / "out"
        if run("none", out).returncode != 0 or listed(out) or list(out.glob("*.bin")):
            failures.append("a build given nothing still lists images")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
