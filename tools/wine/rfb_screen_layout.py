#!/usr/bin/python3
"""Asks a VNC server for a desktop made of several screens.

    rfb_screen_layout.py SOCKET X,Y,W,H [X,Y,W,H...]

Connects to the RFB server on the Unix socket SOCKET (no authentication),
sends one SetDesktopSize message with a screen per rectangle, and waits for
the server's answer. Xtigervnc makes one RandR output per screen, VNC-0 for
the first. Exits 0 once the server has accepted the layout, 1 otherwise.
"""
import socket
import struct
import sys

SET_ENCODINGS, FRAMEBUFFER_UPDATE_REQUEST, SET_DESKTOP_SIZE = 2, 3, 251
EXTENDED_DESKTOP_SIZE = -308
RESULTS = ["accepted", "prohibited", "out of resources", "invalid layout"]


def receive(conn, size):
    data = b""
    while len(data) < size:
        part = conn.recv(size - len(data))
        if not part:
            raise EOFError("the server closed the connection")
        data += part
    return data


def handshake(conn):
    version = receive(conn, 12)
    if not version.startswith(b"RFB 003."):
        raise ValueError("not an RFB server: %r" % version)
    conn.sendall(b"RFB 003.008\n")
    types = receive(conn, receive(conn, 1)[0])
    if 1 not in types:
        raise ValueError("the server asks for authentication: security types %s" % list(types))
    conn.sendall(b"\x01")
    if struct.unpack(">I", receive(conn, 4))[0] != 0:
        raise ValueError("the server refused the connection")
    conn.sendall(b"\x01")  # shared
    width, height, bits = struct.unpack(">HHB", receive(conn, 5))
    receive(conn, 15)
    receive(conn, struct.unpack(">I", receive(conn, 4))[0])
    return width, height, bits // 8


def answer(conn, bytes_per_pixel):
    """The server's result for the layout request, skipping anything else."""
    while True:
        kind = receive(conn, 1)[0]
        if kind == 0:
            count = struct.unpack(">xH", receive(conn, 3))[0]
            for _ in range(count):
                x, y, w, h, encoding = struct.unpack(">HHHHi", receive(conn, 12))
                if encoding == EXTENDED_DESKTOP_SIZE:
                    screens = receive(conn, 4)[0]
                    receive(conn, 16 * screens)
                    if x == 1:  # a change this client asked for
                        return y
                elif encoding == 0:
                    receive(conn, w * h * bytes_per_pixel)
                else:
                    raise ValueError("unexpected encoding %d" % encoding)
        elif kind == 2:
            pass
        elif kind == 3:
            receive(conn, struct.unpack(">3xI", receive(conn, 7))[0])
        else:
            raise ValueError("unexpected server message %d" % kind)


def main(path, rects):
    screens = [tuple(int(v) for v in rect.split(",")) for rect in rects]
    width = max(x + w for x, y, w, h in screens)
    height = max(y + h for x, y, w, h in screens)
    with socket.socket(socket.AF_UNIX) as conn:
        conn.settimeout(10)
        conn.connect(path)
        _, _, bytes_per_pixel = handshake(conn)
        conn.sendall(struct.pack(">BxHii", SET_ENCODINGS, 2, 0, EXTENDED_DESKTOP_SIZE))
        message = struct.pack(">BxHHBx", SET_DESKTOP_SIZE, width, height, len(screens))
        for number, (x, y, w, h) in enumerate(screens):
            message += struct.pack(">IHHHHI", number + 1, x, y, w, h, 0)
        conn.sendall(message)
        conn.sendall(struct.pack(">BBHHHH", FRAMEBUFFER_UPDATE_REQUEST, 1, 0, 0, 1, 1))
        result = answer(conn, bytes_per_pixel)
    if result != 0:
        name = RESULTS[result] if result < len(RESULTS) else str(result)
        print("rfb_screen_layout: the server refused the layout: %s" % name, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    try:
        sys.exit(main(sys.argv[1], sys.argv[2:]))
    except (OSError, EOFError, ValueError) as error:
        print("rfb_screen_layout: %s" % error, file=sys.stderr)
        sys.exit(1)
