#!/usr/bin/env python3
"""Builds vestrix.lng (code page 1250, CR LF) from its UTF-8 source.

The program reads exactly 170 lines of at most 255 characters; anything
else fails the build here instead of at the user's start-up.
"""
import sys

LINES = 170
LONGEST = 255


def read_source(src):
    """The lines of a UTF-8 source kept with LF line ends."""
    with open(src, encoding="utf-8", newline="") as f:
        text = f.read()
    if "\r" in text:
        sys.exit(f"{src}: keep the source with LF line ends")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def write_cp1250(src, numbered, dst, longest=None):
    """Writes (line number, text) pairs as code page 1250 with CR LF."""
    out = bytearray()
    for n, line in numbered:
        try:
            b = line.encode("cp1250")
        except UnicodeEncodeError as e:
            sys.exit(f"{src}:{n}: not in code page 1250: {e}")
        if longest is not None and len(b) > longest:
            sys.exit(f"{src}:{n}: {len(b)} characters, at most {longest} are read")
        out += b + b"\r\n"
    with open(dst, "wb") as f:
        f.write(out)


def main(src, dst):
    lines = read_source(src)
    if len(lines) != LINES:
        sys.exit(f"{src}: {len(lines)} lines, the language file has exactly {LINES}")
    write_cp1250(src, enumerate(lines, 1), dst, LONGEST)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
