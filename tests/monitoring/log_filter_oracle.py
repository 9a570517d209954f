#!/usr/bin/env python3
"""What the log views must show for a log file's bytes, worked out independently of the
program: decode (UTF-8 after a byte-order mark, else the named code page, invalid input as
U+FFFD), then keep or replace every UTF-16 code unit by the shown ranges.

usage: log_filter_oracle.py IN CODEC OUT   (CODEC: utf-8-bom, utf-8, gbk)"""
import sys

KEPT = [(0x09, 0x09), (0x0A, 0x0A), (0x0D, 0x0D), (0x20, 0x7E), (0x3000, 0x9FBF),
        (0xF900, 0xFAFF), (0xFE30, 0xFE4F), (0xFF00, 0xFFEF)]


def kept(unit):
    return any(lo <= unit <= hi for lo, hi in KEPT)


def main():
    data = open(sys.argv[1], 'rb').read()
    codec = sys.argv[2]
    if codec == 'utf-8-bom':
        assert data[:3] == b'\xef\xbb\xbf'
        text = data[3:].decode('utf-8', 'replace')
    else:
        text = data.decode(codec, 'replace')
    units = text.encode('utf-16-le')
    out = []
    for i in range(0, len(units), 2):
        unit = units[i] | (units[i + 1] << 8)
        out.append(chr(unit) if kept(unit) else '?')
    open(sys.argv[3], 'wb').write(''.join(out).encode('utf-8'))


main()
