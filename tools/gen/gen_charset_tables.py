#!/usr/bin/env python3
"""Writes src/transform/charsets/charset_labels.inc, src/transform/charsets/single_byte_data.inc
and the tables of the Chinese and Korean converters (gb18030_data.inc,
big5_data.inc, euc_kr_data.inc).

The sources are the WHATWG Encoding Standard's `encodings.json` (every
encoding with every label mail and web programs accept for it) and its
single-byte `index-*.txt` files, kept with their licence (CC BY 4.0) in
tools/gen/whatwg-encoding/. Run it from the repository's top folder and commit
its output with it:

    python3 tools/gen/gen_charset_tables.py tools/gen/whatwg-encoding src/transform/charsets

charset_labels.inc: one row a label, sorted, in lower case: the label, the
encoding's name and its kind (and for a single-byte encoding its table).
To the standard's labels it adds the Japanese names mail programs write that
the standard does not list (EXTRA below), and "latin9" and "latin-9" as
ISO-8859-15 (EXTRA_SINGLE_BYTE), and it keeps "us-ascii" and
"ascii" (the standard reads them as windows-1252) as plain ASCII: a part so
labelled that holds 8-bit bytes is read as text without a usable label.
"utf-16" alone follows RFC 2781 (the byte-order mark decides, big-endian
without one) rather than the standard's little-endian default.

single_byte_data.inc: for each single-byte encoding, the Unicode value of
its bytes 0x80-0xFF (0 where the index has none).

gb18030_data.inc, big5_data.inc, euc_kr_data.inc: the two-byte indexes
(index-gb18030.txt, index-big5.txt, index-euc-kr.txt), each pointer given
straight as the CP932 code of its character (0 where the index has none or
CP932 cannot hold it), so a converter makes one table read a character. The
CP932 code is the one gen_cp932_tables.py's tables give (its `encode`), so a
character reached through these tables gets the code it gets from UTF-8;
a character CP932 cannot hold gets the code of its fold, as from UTF-8
(gen_canonical_tables.py's `fold_of`: circled and other compatibility
letters, look-alikes from Unicode's confusables, Unihan's variants of an
ideograph), when the fold is one CP932 character.
The pointers run lead by lead (190 trail values a lead for gb18030 and
EUC-KR, 157 for Big5): a lead whose row holds no CP932 character at all
shares row 0, which holds only zeros. gb18030_data.inc also holds
index-gb18030-ranges.txt below pointer 39420 (the four-byte codes of the
Basic Multilingual Plane; the ones above it are beyond what CP932 holds).
Each also holds a bit a pointer: whether the index gives it a character at
all (a character CP932 cannot hold still ends its sequence whole, where a
pointer with none gives its ASCII trail byte back).
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_cp932_tables import encode as cp932_code  # noqa: E402
import gen_canonical_tables  # noqa: E402


_fold = None  # gen_canonical_tables.folder(), made at its first use


def code_or_fold(u):
    """The CP932 code of `u`; for a character CP932 cannot hold, the code of
    its fold (unicode_fold.h) when the fold is one CP932 character, which a
    two-byte code always has room for; else 0."""
    code = cp932_code(u)
    if code:
        return code
    global _fold
    if _fold is None:
        _fold = gen_canonical_tables.folder()
    b = _fold(u)
    if b is None:
        return 0
    if len(b) == 1:
        return b[0]
    if len(b) == 2 and b[0] >= 0x81:
        return b[0] << 8 | b[1]
    return 0

# Two-byte encodings: index file, output file, trail values a lead, C++ name.
DOUBLE_BYTE = [
    ('index-gb18030.txt', 'gb18030_data.inc', 190, 'gb18030'),
    ('index-big5.txt', 'big5_data.inc', 157, 'big5'),
    ('index-euc-kr.txt', 'euc_kr_data.inc', 190, 'euc_kr'),
]
LEADS = 0xFE - 0x81 + 1

KINDS = {
    'UTF-8': 'utf8', 'Shift_JIS': 'shift_jis', 'EUC-JP': 'euc_jp', 'ISO-2022-JP': 'iso2022jp',
    'UTF-16BE': 'utf16be', 'UTF-16LE': 'utf16le', 'GBK': 'gbk', 'gb18030': 'gb18030', 'Big5': 'big5',
    'EUC-KR': 'euc_kr',
}

# Japanese names mail software writes that the standard does not list.
EXTRA = {
    'shift-jis': 'Shift_JIS', 'shift_jisx0213': 'Shift_JIS', 'shift_jis-2004': 'Shift_JIS', 'cp943c': 'Shift_JIS',
    'x-ms-cp932': 'Shift_JIS', 'cp932': 'Shift_JIS', 'windows-932': 'Shift_JIS',
    'eucjp-ms': 'EUC-JP', 'euc-jp-ms': 'EUC-JP', 'ujis': 'EUC-JP', 'eucjp': 'EUC-JP', 'euc-jisx0213': 'EUC-JP',
    'euc-jis-2004': 'EUC-JP', 'x-eucjp': 'EUC-JP', 'eucjp-open': 'EUC-JP',
    'iso-2022-jp-1': 'ISO-2022-JP', 'iso-2022-jp-2': 'ISO-2022-JP', 'iso-2022-jp-3': 'ISO-2022-JP',
    'iso-2022-jp-2004': 'ISO-2022-JP', 'iso-2022-jp-ms': 'ISO-2022-JP', 'cp50220': 'ISO-2022-JP',
    'cp50221': 'ISO-2022-JP', 'cp50222': 'ISO-2022-JP', 'x-windows-iso2022jp': 'ISO-2022-JP',
    'utf-16': 'UTF-16',
}

# Single-byte names mail software writes (iconv, Python) that the standard
# does not list, each read as the standard's label on the right reads.
EXTRA_SINGLE_BYTE = {
    'latin9': 'iso-8859-15', 'latin-9': 'iso-8859-15',
}


def read_index(path):
    """pointer -> code point of one index file."""
    table = {}
    with open(path, encoding='utf-8') as idx:
        for line in idx:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            pointer, code = line.split()[:2]
            table[int(pointer)] = int(code, 16)
    return table


def write_double_byte(src, out_dir, index_name, out_name, trails, cname):
    index = read_index(os.path.join(src, index_name))
    rows = [[0] * trails]
    row_of = []
    for lead in range(LEADS):
        row = [code_or_fold(index[p]) if p in index else 0
               for p in range(lead * trails, (lead + 1) * trails)]
        if any(row):
            row_of.append(len(rows))
            rows.append(row)
        else:
            row_of.append(0)
    with open(os.path.join(out_dir, out_name), 'w') as f:
        f.write('// Generated by tools/gen/gen_charset_tables.py from the WHATWG Encoding Standard\n'
                '// (tools/gen/whatwg-encoding/%s, CC BY 4.0) and the CP932 tables of\n'
                '// tools/gen/gen_cp932_tables.py: do not edit.\n\n' % index_name)
        f.write('// Row of each lead byte 0x81-0xFE (pointer / %d); row 0 holds only zeros.\n' % trails)
        f.write('constexpr std::uint8_t k_%s_row_of[%d] = {\n' % (cname, LEADS))
        for i in range(0, LEADS, 16):
            f.write('    ' + ' '.join('%d,' % v for v in row_of[i:i + 16]) + '\n')
        f.write('};\n\n')
        f.write('// CP932 code of each pointer, [row][pointer %% %d]; 0 for no character.\n' % trails)
        f.write('constexpr std::uint16_t k_%s_rows[%d][%d] = {\n' % (cname, len(rows), trails))
        for row in rows:
            f.write('    {\n')
            for i in range(0, trails, 12):
                f.write('        ' + ' '.join('0x%04X,' % v for v in row[i:i + 12]) + '\n')
            f.write('    },\n')
        f.write('};\n\n')
        # A pointer the index gives a character CP932 cannot hold is a
        # character all the same: its trail byte is not read again.
        bits = [0] * ((LEADS * trails + 7) // 8)
        for p in index:
            if p < LEADS * trails:
                bits[p // 8] |= 1 << (p % 8)
        f.write('// Whether the index gives pointer p a character: bit p %% 8 of byte p / 8.\n')
        f.write('constexpr std::uint8_t k_%s_defined[%d] = {\n' % (cname, len(bits)))
        for i in range(0, len(bits), 16):
            f.write('    ' + ' '.join('0x%02X,' % v for v in bits[i:i + 16]) + '\n')
        f.write('};\n')
        if cname == 'gb18030':
            ranges = sorted(read_index(os.path.join(src, 'index-gb18030-ranges.txt')).items())
            ranges = [r for r in ranges if r[0] <= 39419]
            f.write('\n// index-gb18030-ranges.txt up to pointer 39419: the first pointer of each\n'
                    '// range and the code point it stands for; the next pointers count on.\n')
            f.write('constexpr std::uint32_t k_gb18030_ranges[%d][2] = {\n' % len(ranges))
            for i in range(0, len(ranges), 6):
                f.write('    ' + ' '.join('{%d, 0x%04X},' % r for r in ranges[i:i + 6]) + '\n')
            f.write('};\n')
    return len(rows)


def main():
    src, out_dir = sys.argv[1], sys.argv[2]
    groups = json.load(open(os.path.join(src, 'encodings.json'), encoding='utf-8'))
    labels = {}
    single = []
    for group in groups:
        for enc in group['encodings']:
            name = enc['name']
            if group['heading'] == 'Legacy single-byte encodings' or name == 'x-user-defined':
                kind = 'single_byte'
                table = len(single)
                single.append(name)
            else:
                kind = KINDS.get(name, 'other')
                table = 0
            for label in enc['labels']:
                labels[label.lower()] = (name, kind, table)
    for label, name in EXTRA.items():
        labels[label] = (name, 'utf16' if name == 'UTF-16' else KINDS[name], 0)
    for label, same_as in EXTRA_SINGLE_BYTE.items():
        labels[label] = labels[same_as]
    labels['us-ascii'] = ('US-ASCII', 'ascii', 0)
    labels['ascii'] = ('US-ASCII', 'ascii', 0)
    with open(os.path.join(out_dir, 'charset_labels.inc'), 'w') as f:
        f.write('// Generated by tools/gen/gen_charset_tables.py from the WHATWG Encoding Standard\n'
                '// (tools/gen/whatwg-encoding, CC BY 4.0): do not edit. Sorted by label.\n')
        for label in sorted(labels):
            name, kind, table = labels[label]
            f.write('{"%s", "%s", charset_kind::%s, %d},\n' % (label, name, kind, table))
    with open(os.path.join(out_dir, 'single_byte_data.inc'), 'w') as f:
        f.write('// Generated by tools/gen/gen_charset_tables.py from the WHATWG Encoding Standard\n'
                '// (tools/gen/whatwg-encoding, CC BY 4.0): do not edit. Bytes 0x80-0xFF of each\n'
                '// single-byte encoding as Unicode values, 0 where there is none.\n')
        for name in single:
            values = [0] * 128
            if name == 'x-user-defined':
                values = [0xF780 + i for i in range(128)]
            else:
                with open(os.path.join(src, 'index-%s.txt' % {'ISO-8859-8-I': 'iso-8859-8'}.get(name, name.lower())), encoding='utf-8') as idx:
                    for line in idx:
                        line = line.strip()
                        if not line or line.startswith('#'):
                            continue
                        pointer, code = line.split()[:2]
                        values[int(pointer)] = int(code, 16)
            f.write('{  // %s\n' % name)
            for i in range(0, 128, 8):
                f.write('    ' + ', '.join('0x%04X' % v for v in values[i:i + 8]) + ',\n')
            f.write('},\n')
    sizes = [write_double_byte(src, out_dir, *d) for d in DOUBLE_BYTE]
    print('%d labels, %d single-byte encodings, rows %s' % (len(labels), len(single), sizes))


if __name__ == '__main__':
    main()
