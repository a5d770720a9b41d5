#!/usr/bin/env python3
"""Writes src/transform/charsets/cp932_tables_data.inc: the CP932 <-> Unicode tables.

The source is Python's own `cp932` codec (the Windows code page 932 mapping:
JIS X 0208 with the NEC row 13 characters, the NEC-selected IBM extensions in
rows 89-92 and the IBM extensions in rows 115-119). Run it from the
repository's top folder and commit its output with it:

    python3 tools/gen/gen_cp932_tables.py src/transform/charsets

It writes cp932_tables_data.inc there and, from the `euc_jp` codec,
jisx0212_data.inc: the JIS X 0212 characters (EUC-JP's three-byte codes)
that CP932 can hold, with their CP932 codes; to those it adds the IBM
extensions that eucJP-ms (the EUC-JP of Unix mail programs that write
Windows characters) places in rows 83-84 of that plane, read from glibc's
iconv EUC-JP-MS converter.

What the tables hold, and what they leave out on purpose:
- one-byte codes 0x00-0x7F (the same values as ASCII: CP932 maps 0x5C to
  U+005C and 0x7E to U+007E) and 0xA1-0xDF (half-width katakana, U+FF61-
  U+FF9F). The three Windows-only single bytes 0x80, 0xA0, 0xFD-0xFF are
  not characters of the code page as mail uses it: they have no entry.
- two-byte codes with a lead byte 0x81-0x9F or 0xE0-0xFC and a trail byte
  0x40-0x7E or 0x80-0xFC that the codec decodes, except the user-defined
  area (lead bytes 0xF0-0xF9, private-use U+E000-U+E757). Japanese phones put
  their emoji there, so those codes and those private-use characters have no
  entry and are dropped like every other character CP932 cannot hold.
- From Unicode, a character that several codes decode to (for example U+00AC
  from 0x81CA, 0xEEF9 and 0xFA54; U+2235 from 0x81E6, 0x879A and 0xFA5B;
  U+2170 from 0xEEEF and 0xFA40) gets the code Windows writes: the codec's
  encoder's, except that a character of the NEC-selected IBM rows (lead
  bytes 0xED and 0xEE) gets its IBM-row code (0xFA-0xFC), as Windows gives
  it (the codec's encoder gives the NEC-selected one). The encoder also maps six characters no
  code decodes to (U+00A2 U+00A3 U+00AC U+2016 U+2212 U+301C) to the codes of
  their full-width look-alikes; the tables keep that, and add the three the C
  library's converter folds too (U+00A5 to 0x5C, U+203E to 0x7E, U+2014 to
  0x815C). From Unicode, the tables then agree with glibc's iconv CP932.
"""
import subprocess
import sys


def is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def lead_index(b):
    return b - 0x81 if b <= 0x9F else b - 0xE0 + 31


TRAILS = 0xFC - 0x40 + 1
LEADS = 31 + 29


def decode(code):
    """Unicode value of a CP932 code, or 0 when the tables leave it out."""
    if code <= 0x7F:
        return code
    if 0xA1 <= code <= 0xDF:
        return ord(bytes([code]).decode('cp932'))
    if code <= 0xFF:
        return 0
    lead, trail = code >> 8, code & 0xFF
    if not is_lead(lead) or trail < 0x40 or trail == 0x7F or trail > 0xFC:
        return 0
    if 0xF0 <= lead <= 0xF9:
        return 0
    try:
        s = bytes([lead, trail]).decode('cp932')
    except UnicodeDecodeError:
        return 0
    assert len(s) == 1
    return ord(s)


IBM_CODE = {}
for _c in range(0xFA40, 0xFCFD):
    try:
        IBM_CODE[ord(bytes([_c >> 8, _c & 0xFF]).decode('cp932'))] = _c
    except (UnicodeDecodeError, TypeError):
        pass


# Three more look-alikes that the codec's encoder refuses and the C library's
# CP932 converter folds, as the JIS X 0201 and JIS X 0208 mappings write
# them: yen sign and overline are the JIS Roman forms of 0x5C and 0x7E, and
# U+2014 is how the JIS mapping spells the dash at 0x815C (U+2015 in CP932).
FOLDED = {0x00A5: 0x5C, 0x203E: 0x7E, 0x2014: 0x815C}


def encode(u):
    """CP932 code of a Unicode value, or 0 when the tables leave it out."""
    if u == 0 or 0xD800 <= u <= 0xDFFF or 0xE000 <= u <= 0xF8FF:
        return 0
    if u in FOLDED:
        return FOLDED[u]
    try:
        b = chr(u).encode('cp932')
    except UnicodeEncodeError:
        return 0
    code = int.from_bytes(b, 'big')
    # A character in both the NEC-selected IBM rows (lead 0xED, 0xEE) and the
    # IBM rows (lead 0xFA-0xFC): the codec's encoder gives the first, Windows
    # writes the second, and so does every list typed on Windows.
    if code >> 8 in (0xED, 0xEE):
        code = IBM_CODE.get(u, code)
    # The Windows-only single bytes are left out both ways.
    if len(b) == 1 and (b[0] == 0x80 or b[0] == 0xA0 or b[0] >= 0xFD):
        return 0
    # The encoder also takes six characters that no code decodes to, giving
    # the code of their look-alike: U+00A2 U+00A3 U+00AC U+2016 U+2212 U+301C
    # (as the Mac and JIS mappings write them) go to the codes of U+FFE0
    # U+FFE1 U+FFE2 U+2225 U+FF0D U+FF5E. They are kept: mail written with
    # those mappings finds the same words.
    assert decode(code) != 0, (hex(u), hex(code))
    return code


def eucjp_ms_ibm(a, b):
    """The character eucJP-ms puts at 0x8F a b in rows 83-84 of the JIS X 0212
    plane (0xF3, 0xF4: the IBM extensions, small roman numerals first), from
    the C library's iconv, which has the only table of them on the machine;
    None elsewhere and where it has no character."""
    if a not in (0xF3, 0xF4):
        return None
    r = subprocess.run(['iconv', '-f', 'EUC-JP-MS', '-t', 'UTF-8'], input=bytes([0x8F, a, b]),
                       capture_output=True)
    if r.returncode != 0 or len(r.stdout.decode('utf-8')) != 1:
        return None
    ch = r.stdout.decode('utf-8')
    return None if 0xE000 <= ord(ch) <= 0xF8FF else ch


def write_jisx0212(out):
    out.write('// Generated by tools/gen/gen_cp932_tables.py from Python %d.%d\'s euc_jp\n'
              '// and cp932 codecs and iconv EUC-JP-MS; do not edit. Included by\n'
              '// cp932_tables.cpp only.\n\n'
              % sys.version_info[:2])
    rows = []
    for a in range(0xA1, 0xFF):
        for b in range(0xA1, 0xFF):
            try:
                ch = bytes([0x8F, a, b]).decode('euc_jp')
            except UnicodeDecodeError:
                ch = eucjp_ms_ibm(a, b)
                if ch is None:
                    continue
            # 0x2237 is the tilde of JIS X 0212, which the codec maps to ASCII
            # "~"; a double-byte character gives its full-width form instead
            # (U+FF5E, as the C library's converter has it).
            u = ord(ch) + 0xFEE0 if ord(ch) < 0x80 else ord(ch)
            code = encode(u)
            if code:
                rows.append(((a - 0x80) << 8 | (b - 0x80), code))
    out.write('// JIS X 0212 code (row << 8 | cell, 0x2121-0x7E7E) and its CP932 code, by\n'
              '// JIS code; only the characters CP932 can hold.\n')
    out.write('const std::uint16_t k_cp932_of_jisx0212[%d][2] = {\n' % len(rows))
    for i in range(0, len(rows), 6):
        out.write('    ' + ' '.join('{0x%04X, 0x%04X},' % r for r in rows[i:i + 6]) + '\n')
    out.write('};\n')


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else None
    if folder:
        with open(folder + '/jisx0212_data.inc', 'w') as f:
            write_jisx0212(f)
        with open(folder + '/cp932_tables_data.inc', 'w') as f:
            write_cp932(f)
    else:
        write_cp932(sys.stdout)


def write_cp932(out):
    out.write('// Generated by tools/gen/gen_cp932_tables.py from Python %d.%d\'s cp932\n'
              '// codec; do not edit. Included by cp932_tables.cpp only.\n\n'
              % sys.version_info[:2])

    # Two-byte codes to Unicode: one row of trail bytes 0x40-0xFC per lead byte.
    out.write('// Unicode value of each two-byte code: [lead index][trail - 0x40], lead\n'
              '// index 0-30 for 0x81-0x9F and 31-59 for 0xE0-0xFC; 0 for no character.\n')
    out.write('const std::uint16_t k_unicode_of_pair[%d][%d] = {\n' % (LEADS, TRAILS))
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        row = [decode(lead << 8 | t) for t in range(0x40, 0xFD)]
        assert all(v <= 0xFFFF for v in row)
        out.write('    {  // 0x%02X\n' % lead)
        for i in range(0, TRAILS, 12):
            out.write('        ' + ' '.join('0x%04X,' % v for v in row[i:i + 12]) + '\n')
        out.write('    },\n')
    out.write('};\n\n')

    # Unicode to CP932: pages of 256 values; a page with no character shares
    # page 0, which holds only zeros.
    pages = [[0] * 256]
    page_of = [0] * 256
    for hi in range(256):
        page = [encode(hi << 8 | lo) for lo in range(256)]
        if any(page):
            page_of[hi] = len(pages)
            pages.append(page)
    out.write('// CP932 code of each BMP character: k_cp932_pages[k_cp932_page_of[c >> 8]][c & 0xFF].\n')
    out.write('const std::uint8_t k_cp932_page_of[256] = {\n')
    for i in range(0, 256, 16):
        out.write('    ' + ' '.join('%d,' % v for v in page_of[i:i + 16]) + '\n')
    out.write('};\n\n')
    assert len(pages) < 256
    out.write('const std::uint16_t k_cp932_pages[%d][256] = {\n' % len(pages))
    for n, page in enumerate(pages):
        hi = page_of.index(n) if n else None
        out.write('    {  // %s\n' % ('no character' if n == 0 else 'U+%02Xxx' % hi))
        for i in range(0, 256, 16):
            out.write('        ' + ' '.join('0x%04X,' % v for v in page[i:i + 16]) + '\n')
        out.write('    },\n')
    out.write('};\n\n')

    # JIS X 0208 positions (with NEC row 13 and rows 89-92 as CP932 fills
    # them) straight to the code Windows writes for the character, so that
    # the ISO-2022-JP and EUC-JP converters take one read per pair.
    out.write('// CP932 code of each JIS X 0208 position: [row - 0x21][cell - 0x21]; 0 for\n'
              '// no character.\n')
    out.write('const std::uint16_t k_cp932_of_jis0208[94][94] = {\n')
    for row in range(0x21, 0x7F):
        codes = []
        for cell in range(0x21, 0x7F):
            lead = ((row + 1) >> 1) + (0x70 if row <= 0x5E else 0xB0)
            trail = cell + (0x1F if row & 1 else 0x7E)
            if row & 1 and trail >= 0x7F:
                trail += 1
            codes.append(encode(decode(lead << 8 | trail)))
        out.write('    {  // row 0x%02X\n' % row)
        for i in range(0, 94, 12):
            out.write('        ' + ' '.join('0x%04X,' % v for v in codes[i:i + 12]) + '\n')
        out.write('    },\n')
    out.write('};\n')


if __name__ == '__main__':
    main()
