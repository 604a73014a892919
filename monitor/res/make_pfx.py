#!/usr/bin/env python3
"""Builds the shipped prefix table vestrix.pfx (code page 1250, CR LF) from
its UTF-8 source, leaving out the source's "#" lines.

The monitor takes the first line whose prefix begins the number, so a line
that an earlier, shorter prefix already covers would never name anyone:
such a line, a prefix not in "00" form or a line without text fails the
build here.
"""
import re
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
from make_lng import read_source, write_cp1250  # noqa: E402


def main(src, dst):
    kept = []
    for n, line in enumerate(read_source(src), 1):
        if line.startswith("#"):
            continue
        prefix, sep, text = line.partition(";")
        if not sep or not re.fullmatch(r"00[0-9]+", prefix) or not text.strip():
            sys.exit(f"{src}:{n}: not a line of the form 00<digits>;<text>")
        for m, earlier in kept:
            if prefix.startswith(earlier.partition(";")[0]):
                sys.exit(f"{src}:{n}: {prefix} is never reached: line {m} takes every number it begins")
        kept.append((n, line))
    write_cp1250(src, kept, dst)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
