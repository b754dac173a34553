"""The test pack of one Windows build, as (name, bytes) entries for
scripts/package.py: run-tests.cmd and TESTPACK.txt at the root, BUILD/tests.txt, and in
BUILD/bin/ the programs that the build's testpack-files.txt names (written by
tools/testpack/CMakeLists.txt). The BUILD/bin/ layout is the build tree's, so
that the closer tests find the other build's programs where two packs are
unzipped into one folder."""
import os
import sys


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def read(path, build):
    if not os.path.isfile(path):
        sys.exit("package: %s is missing; build the %s preset's testpack target" % (path, build))
    with open(path, "rb") as f:
        return f.read()


def entries(root, build):
    build_dir = os.path.join(root, "build", build)
    here = os.path.dirname(os.path.abspath(__file__))
    yield "run-tests.cmd", crlf(read(os.path.join(here, "run-tests.cmd"), build))
    text = os.path.join(here, "..", "..", "packaging", "TESTPACK.txt")
    yield "TESTPACK.txt", crlf(read(text, build))
    yield build + "/tests.txt", crlf(read(os.path.join(build_dir, "tests.txt"), build))
    names = read(os.path.join(build_dir, "testpack-files.txt"), build).decode().split()
    for name in names:
        yield build + "/bin/" + name, read(os.path.join(build_dir, "bin", name), build)
