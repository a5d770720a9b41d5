#!/usr/bin/env python3
"""Writes src/transform/canonical/canonical_form_data.inc: the tables of the canonical
form full-MIME mode screens (src/transform/canonical/canonical_form.h) and of the
Unicode folds the converters to CP932 apply to characters CP932 cannot hold
(src/transform/charsets/unicode_fold.h).

The source is Python's `unicodedata` (NFKC and the character names) and the
CP932 mapping of gen_cp932_tables.py. Run it from the repository's top folder
and commit its output with it:

    python3 tools/gen/gen_canonical_tables.py src/transform/canonical

What the tables hold:
- For every CP932 character, its canonical spelling, never longer than its
  own code: NFKC, with the enclosure of an enclosed form taken off ("(1)" of
  U+2474 and "1." of U+2488 are "1", U+3231 is its ideograph); ASCII letters
  in lower case; katakana in their half-width form where one exists, a
  voiced one as the half-width base and its mark (the half-width form is the
  only spelling that no other spelling of the same katakana is shorter
  than, so it is the one an in-place pass can write); the ideographic space
  as a space; the spacing dakuten and handakuten as the half-width ones. A
  character whose NFKC spelling would be longer than its code
  (U+2162 "III", U+2121 "TEL", U+337B, the squared katakana words) keeps
  its code: Windows writes duplicates (the NEC-selected IBM rows) as one.
- Each character's kind: Japanese (kana, kanji, the marks and the
  iteration marks), katakana, white space, a dakuten or handakuten mark, an
  ASCII letter, and whether it is a look-alike of the hand list below.
- The look-alikes: the kanji (and hiragana, dashes) that stand for a
  katakana inside a katakana run, and the Cyrillic and Greek letters that
  stand for a Latin letter inside a Latin word. The list is written by hand
  from the glyphs of the common Japanese fonts: Unicode's confusables data is
  not part of Python's library.
- For Unicode characters CP932 cannot hold, their NFKC spelling in CP932
  codes when every character of it has one and it is no longer than the
  character's UTF-8 form (mathematical letters, enclosed letters and
  ideographs, compatibility ideographs, Unicode spaces, superscripts), and
  the combining dakuten and handakuten (U+3099, U+309A) as the spacing marks.
"""
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_cp932_tables import decode, encode, is_lead, lead_index  # noqa: E402

# Look-alikes of a katakana, by hand. The second field: the character stands
# for the katakana only right behind another katakana (a prolonged sound mark
# never starts a word, and a kanji one before katakana is a number: 一ページ).
KANA_LOOKALIKES = [
    ('力', 'カ', False), ('口', 'ロ', False), ('工', 'エ', False), ('夕', 'タ', False),
    ('卜', 'ト', False), ('八', 'ハ', False), ('二', 'ニ', False), ('一', 'ー', True),
    ('才', 'オ', False), ('千', 'チ', False), ('匕', 'ヒ', False), ('又', 'ヌ', False),
    ('丿', 'ノ', False), ('厶', 'ム', False), ('乂', 'メ', False), ('宀', 'ウ', False),
    ('へ', 'ヘ', False), ('べ', 'ベ', False), ('ぺ', 'ペ', False),
    ('□', 'ロ', False),
    ('-', 'ー', True), ('－', 'ー', True), ('‐', 'ー', True), ('―', 'ー', True), ('─', 'ー', True),
]

# Cyrillic and Greek letters drawn like a Latin letter, by hand (capitals and
# small letters whose glyphs are the Latin ones in common fonts).
LATIN_LOOKALIKES = {
    'А': 'a', 'В': 'b', 'Е': 'e', 'К': 'k', 'М': 'm', 'Н': 'h', 'О': 'o', 'Р': 'p',
    'С': 'c', 'Т': 't', 'Х': 'x', 'У': 'y',
    'а': 'a', 'е': 'e', 'о': 'o', 'р': 'p', 'с': 'c', 'у': 'y', 'х': 'x',
    'Α': 'a', 'Β': 'b', 'Ε': 'e', 'Ζ': 'z', 'Η': 'h', 'Ι': 'i', 'Κ': 'k', 'Μ': 'm',
    'Ν': 'n', 'Ο': 'o', 'Ρ': 'p', 'Τ': 't', 'Υ': 'y', 'Χ': 'x',
    'ο': 'o', 'ι': 'i', 'κ': 'k', 'ν': 'v', 'ρ': 'p', 'υ': 'u', 'α': 'a',
}

K_JAPANESE, K_KATAKANA, K_SPACE, K_KANA_LOOKALIKE = 1, 2, 4, 8
K_LATIN_LOOKALIKE, K_VOICED, K_SEMI, K_LETTER = 16, 32, 64, 128

HALF_OF_FULL = {}
for _h in range(0xFF61, 0xFFA0):
    _f = unicodedata.normalize('NFKC', chr(_h))
    if len(_f) == 1:
        HALF_OF_FULL[_f] = chr(_h)

EXTRA_JAPANESE = set('ー々〆〇ヽヾゝゞ゛゜ｰﾞﾟ〃仝')
EXTRA_KATAKANA = set('ーヽヾ゛゜ｰﾞﾟ')


def is_japanese(ch):
    n = unicodedata.name(ch, '')
    return (n.startswith(('CJK UNIFIED IDEOGRAPH', 'CJK COMPATIBILITY IDEOGRAPH', 'HIRAGANA LETTER',
                          'KATAKANA LETTER', 'HALFWIDTH KATAKANA LETTER'))
            or ch in EXTRA_JAPANESE)


def is_katakana(ch):
    n = unicodedata.name(ch, '')
    return n.startswith(('KATAKANA LETTER', 'HALFWIDTH KATAKANA LETTER')) or ch in EXTRA_KATAKANA


def nfkc_unenclosed(ch):
    """NFKC of `ch`, with the brackets or the full stop of an enclosed form off."""
    s = unicodedata.normalize('NFKC', ch)
    name = unicodedata.name(ch, '')
    if len(s) > 2 and (s[0], s[-1]) in (('(', ')'), ('〔', '〕')) and ('PARENTHESIZED' in name or 'TORTOISE' in name):
        s = s[1:-1]
    if len(s) > 1 and s.endswith('.') and 'FULL STOP' in name:
        s = s[:-1]
    return s


def canonical_chars(s):
    """The canonical spelling of an NFKC text: lower-case ASCII letters,
    half-width katakana (a voiced one as base and mark), spaces as spaces."""
    out = []
    for ch in s:
        if 'A' <= ch <= 'Z':
            out.append(ch.lower())
        elif ch == '\u3000':
            out.append(' ')
        elif ch in HALF_OF_FULL:
            out.append(HALF_OF_FULL[ch])
        elif is_katakana(ch) and len(unicodedata.normalize('NFD', ch)) == 2:
            base, mark = unicodedata.normalize('NFD', ch)
            if base in HALF_OF_FULL:
                out.append(HALF_OF_FULL[base])
                out.append('ﾞ' if mark == '\u3099' else 'ﾟ')
            else:
                out.append(ch)
        else:
            out.append(ch)
    return ''.join(out)


def code_bytes(code):
    return [code] if code <= 0xFF else [code >> 8, code & 0xFF]


def encode_text(s):
    """CP932 bytes of `s`, or None when a character has no code."""
    b = []
    for ch in s:
        code = encode(ord(ch))
        if code == 0:
            return None
        b += code_bytes(code)
    return b


def kind_of(text):
    k = 0
    if text and all(is_japanese(ch) for ch in text):
        k |= K_JAPANESE
    if text and all(is_katakana(ch) for ch in text):
        k |= K_KATAKANA
    if text and all(ch.isascii() and ch.isalpha() for ch in text):
        k |= K_LETTER
    return k


def canonical_entry(code):
    """(bytes, kind) of the canonical spelling of a CP932 code."""
    u = decode(code)
    if u == 0:
        return None
    ch = chr(u)
    own = code_bytes(encode(u))  # duplicates as the one code Windows writes
    if ch in ' \t\n\r\f\v\u3000':
        return ([0x20] if ch == '\u3000' else own), K_SPACE
    # The spacing marks are NFKC a space and a combining mark: their
    # canonical spelling is the half-width mark, the one a kana takes.
    text = {'゛': 'ﾞ', '゜': 'ﾟ'}.get(ch) or canonical_chars(nfkc_unenclosed(ch))
    b = encode_text(text)
    if b is None or len(b) > len(code_bytes(code)) or not text:
        text, b = canonical_chars(ch), None
        b = encode_text(text)
        if b is None or len(b) > len(code_bytes(code)):
            text, b = ch, own
    kind = kind_of(text)
    if ch in '゛ﾞ':
        kind |= K_VOICED
    if ch in '゜ﾟ':
        kind |= K_SEMI
    if any(ch == c for c, _, _ in KANA_LOOKALIKES):
        kind |= K_KANA_LOOKALIKE
    if ch in LATIN_LOOKALIKES:
        kind |= K_LATIN_LOOKALIKE
    return b, kind


def entry_text(entry):
    if entry is None:
        return '{0, {0, 0}, 0}'
    b, kind = entry
    b = b + [0] * (2 - len(b))
    return '{%d, {0x%02X, 0x%02X}, 0x%02X}' % (len(entry[0]), b[0], b[1], kind)


def lookalike_rows():
    rows = []
    for ch, kana, after_only in KANA_LOOKALIKES:
        code = encode(ord(ch))
        assert code, ch
        target = encode_text(canonical_chars(kana))
        assert target and len(target) <= len(code_bytes(code)), ch
        rows.append((code, target, K_KANA_LOOKALIKE, after_only))
    for ch, latin in LATIN_LOOKALIKES.items():
        code = encode(ord(ch))
        assert code, ch
        rows.append((code, [ord(latin)], K_LATIN_LOOKALIKE, False))
    rows.sort()
    return rows


def fold_of(u):
    """The CP932 bytes a character CP932 cannot hold is folded to, or None."""
    if u < 0xA0 or 0xD800 <= u <= 0xDFFF or encode(u):
        return None
    ch = chr(u)
    if u in (0x3099, 0x309A):
        return code_bytes(encode(u + 2))  # the spacing marks U+309B, U+309C
    s = nfkc_unenclosed(ch)
    if s == ch or not s or any(ord(c) < 0x20 or c == '\x7f' for c in s):
        return None
    b = encode_text(s)
    if b is None or len(b) > len(ch.encode('utf-8')) or len(b) > 4:
        return None
    return b


def unicode_folds():
    rows = []
    for u in range(0xA0, 0x110000):
        b = fold_of(u)
        if b is not None:
            rows.append((u, b))
    return rows


def write(out_dir):
    path = os.path.join(out_dir, 'canonical_form_data.inc')
    with open(path, 'w', encoding='ascii') as f:
        # The Unicode version names the data; the interpreter's own version
        # does not (Debian's python3 and a newer build of the same Unicode
        # data write the same tables).
        f.write('// Generated by tools/gen/gen_canonical_tables.py from Python\'s unicodedata\n'
                '// (Unicode %s) and the CP932 mapping; run it again, never edit.\n'
                % unicodedata.unidata_version)
        f.write('const canon_entry k_single[256] = {\n')
        for c in range(256):
            e = canonical_entry(c) if (c < 0x80 or 0xA1 <= c <= 0xDF) else None
            if e is None:
                e = ([c], 0)  # a byte with no character stays as it is
            f.write('    %s,  // 0x%02X\n' % (entry_text(e), c))
        f.write('};\n\n')
        f.write('const canon_entry k_pair[60][189] = {\n')
        for lead in range(0x81, 0xFD):
            if not is_lead(lead):
                continue
            f.write('    {  // lead 0x%02X\n' % lead)
            for trail in range(0x40, 0xFD):
                e = canonical_entry(lead << 8 | trail)
                f.write('        %s,\n' % entry_text(e))
            f.write('    },\n')
        f.write('};\n\n')
        rows = lookalike_rows()
        f.write('const lookalike k_lookalikes[%d] = {\n' % len(rows))
        for code, target, kind, after_only in rows:
            t = target + [0] * (2 - len(target))
            f.write('    {0x%04X, %d, {0x%02X, 0x%02X}, %s},\n'
                    % (code, len(target), t[0], t[1], 'true' if after_only else 'false'))
        f.write('};\n\n')
        f.write('// Hiragana 0x829F-0x82F1: the codes of the voiced and the semi-voiced form.\n')
        f.write('const std::uint16_t k_hiragana_marked[83][2] = {\n')
        for code in range(0x829F, 0x82F2):
            ch = chr(decode(code))
            v = unicodedata.normalize('NFC', ch + '\u3099')
            s = unicodedata.normalize('NFC', ch + '\u309A')
            vc = encode(ord(v)) if len(v) == 1 else 0
            sc = encode(ord(s)) if len(s) == 1 else 0
            f.write('    {0x%04X, 0x%04X},  // %04X\n' % (vc, sc, code))
        f.write('};\n\n')
        folds = unicode_folds()
        f.write('const unicode_fold k_unicode_folds[%d] = {\n' % len(folds))
        for u, b in folds:
            t = b + [0] * (4 - len(b))
            f.write('    {0x%05X, %d, {0x%02X, 0x%02X, 0x%02X, 0x%02X}},\n' % (u, len(b), *t))
        f.write('};\n')


if __name__ == '__main__':
    write(sys.argv[1] if len(sys.argv) > 1 else 'src/transform/canonical')
