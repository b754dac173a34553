#!/usr/bin/env python3
"""The release archives and test packs are reproducible: two packaging runs
give the same bytes, no program carries a link time in its PE header, and no
test program carries the checkout's path. Each test pack holds what its
runner needs: run-tests.cmd, its build's list, and every program listed."""
import filecmp
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

root = sys.argv[1]
failures = []


def pe_timestamp(data):
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    if data[offset:offset + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<I", data, offset + 8)[0]


for build in ("win32", "win64"):
    for exe in ("picker.exe", "closer.exe"):
        path = os.path.join(root, "build", build, "bin", exe)
        stamp = "missing"
        if os.path.isfile(path):
            with open(path, "rb") as f:
                stamp = pe_timestamp(f.read(4096))
        if stamp != 0:
            failures.append("%s/%s: expected PE time stamp 0, got %s" % (build, exe, stamp))

with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
    for out in (first, second):
        subprocess.run([sys.executable, os.path.join(root, "scripts", "package.py"), out],
                       check=True, stdout=subprocess.DEVNULL)
    names = sorted(os.listdir(first))
    expected = ["SHA256SUMS", "colour-picker-tests-win32.zip", "colour-picker-tests-win64.zip",
                "colour-picker-win32.zip", "colour-picker-win64.zip"]
    if names != expected:
        failures.append("expected files %s, got %s" % (expected, names))
    for name in names:
        if not filecmp.cmp(os.path.join(first, name), os.path.join(second, name), shallow=False):
            failures.append("%s: the two runs gave different bytes" % name)
    checkout = os.path.abspath(root).encode()
    for build in ("win32", "win64"):
        name = "colour-picker-tests-%s.zip" % build
        if name not in names:
            continue
        with zipfile.ZipFile(os.path.join(first, name)) as pack:
            entries = pack.namelist()
            for readme in ("run-tests.cmd", "TESTPACK.txt"):
                if readme not in entries:
                    failures.append("%s: no %s at its root" % (name, readme))
            if "%s/bin/testrun.exe" % build not in entries:
                failures.append("%s: no %s/bin/testrun.exe" % (name, build))
            listed = pack.read("%s/tests.txt" % build).decode().split("\r\n")
            for line in filter(None, listed):
                program = "%s/bin/%s" % (build, line.split()[0])
                if program not in entries:
                    failures.append("%s: %s is listed but not packed" % (name, program))
            for entry in entries:
                if not entry.endswith(".exe"):
                    continue
                data = pack.read(entry)
                if pe_timestamp(data[:4096]) != 0:
                    failures.append("%s: %s has a link time in its PE header" % (name, entry))
                if checkout in data:
                    failures.append("%s: %s holds the checkout's path" % (name, entry))

for failure in failures:
    print("FAIL: " + failure)
print("reproducible archives and test packs: %s" % ("no" if failures else "yes"))
sys.exit(1 if failures else 0)
