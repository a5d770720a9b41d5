#!/usr/bin/env python3
"""Writes src/transform/canonical/canonical_form_data.inc: the tables of the canonical
form full-MIME mode screens (src/transform/canonical/canonical_form.h) and of the
Unicode folds the converters to CP932 apply to characters CP932 cannot hold
(src/transform/charsets/unicode_fold.h).

The sources are Python's `unicodedata` (NFKC and the character names), the
CP932 mapping of gen_cp932_tables.py, Unicode's confusables (UTS #39) as
Debian's python3-confusable-homoglyphs ships them (confusables.json) and
Unihan's variants as Debian's unicode-data ships them
(Unihan_Variants.txt.bz2). Run it from the repository's top folder and
commit its output with it (the two files' paths may be given first; by
default Debian's):

    python3 tools/gen/gen_canonical_tables.py src/transform/canonical

What the tables hold:
- For every CP932 character, its canonical spelling, never longer than its
  own code: NFKC, with the enclosure of an enclosed form taken off (U+24E5
  is "v", U+3231 is its ideograph) except an enclosed number's, which marks
  a list item and keeps its code (U+2460 stays, never "1"); ASCII letters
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
- For Unicode characters CP932 cannot hold, what CP932 holds that a reader
  takes them for, when it is no longer than the character's UTF-8 form:
  the first of its NFKC spelling (mathematical letters, enclosed letters
  and ideographs but not enclosed numbers, compatibility ideographs,
  Unicode spaces, superscripts); a Latin small capital's letter (by its
  name: U+1D20 LATIN LETTER SMALL CAPITAL V is "v"); for an ideograph, its
  first Unihan variant CP932 holds (kZVariant, kSpoofingVariant,
  kTraditionalVariant, kSemanticVariant, kSpecializedSemanticVariant: 开 is
  開, 业 業); for a letter or digit, the ASCII letters or digits of its
  confusables prototype (Cyrillic і is "i"). The
  combining dakuten and handakuten (U+3099, U+309A) are the spacing marks.
  A character CP932 holds is never folded: a kanji CP932 holds stays itself.
"""
import bz2
import json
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


def is_enclosed_number(ch):
    """An enclosed number (circled, parenthesised or with a full stop: ①, ⑴,
    ⒈, ㉑) marks an item of a list: a reader does not read it as digits
    running on into the text after it (⑱禁止 is item 18, 禁止), so it is not
    folded to digits."""
    name = unicodedata.name(ch, '')
    s = nfkc_unenclosed(ch)
    return (s != ch and s.isascii() and s.isdigit()
            and any(w in name for w in ('CIRCLED', 'PARENTHESIZED', 'FULL STOP')))


# The small katakana with no half-width form, read as their large kana
# (ヵジノ is カジノ; 3ヵ月 and 3カ月 are one spelling). The small kana with a
# half-width form (ァ ィ ゥ ェ ォ ャ ュ ョ ッ) stay small: they change the word
# (ショップ is not シヨツプ).
LARGE_OF_SMALL = {'ヵ': 'カ', 'ヶ': 'ケ', 'ヮ': 'ワ'}


def canonical_chars(s):
    """The canonical spelling of an NFKC text: lower-case ASCII letters,
    half-width katakana (a voiced one as base and mark; ヵ ヶ ヮ as their
    large kana), spaces as spaces."""
    out = []
    for ch in s:
        ch = LARGE_OF_SMALL.get(ch, ch)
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
    if is_enclosed_number(ch):
        return own, 0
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

# Where Debian keeps Unicode's confusables (UTS #39, as the package
# python3-confusable-homoglyphs ships them) and Unihan's variants (the
# package unicode-data).
CONFUSABLES = '/usr/lib/python3/dist-packages/confusable_homoglyphs/confusables.json'
UNIHAN_VARIANTS = '/usr/share/unicode/Unihan_Variants.txt.bz2'

# The variants of an ideograph, most alike first: the same character drawn
# another way, a variant listed as a look-alike, the traditional form of a
# simplified one, a variant of the same meaning.
VARIANT_FIELDS = ('kZVariant', 'kSpoofingVariant', 'kTraditionalVariant', 'kSemanticVariant',
                  'kSpecializedSemanticVariant')


def read_confusables():
    """Each character's prototypes in Unicode's confusables, as the package
    python3-confusable-homoglyphs keeps them (a character -> its prototype,
    a prototype -> the characters drawn like it)."""
    with open(CONFUSABLES, encoding='utf-8') as f:
        data = json.load(f)
    return {k: [e['c'] for e in v] for k, v in data.items() if len(k) == 1}


def read_unihan_variants():
    """Unihan's variant fields: code point -> {field: [code points]}."""
    variants = {}
    with bz2.open(UNIHAN_VARIANTS, 'rt', encoding='utf-8') as f:
        for line in f:
            if not line.startswith('U+'):
                continue
            code, field, value = line.rstrip('\n').split('\t')
            if field not in VARIANT_FIELDS:
                continue
            targets = [int(t.split('<')[0][2:], 16) for t in value.split()]
            variants.setdefault(int(code[2:], 16), {})[field] = targets
    return variants


def unihan_version():
    with bz2.open(UNIHAN_VARIANTS, 'rt', encoding='utf-8') as f:
        for line in f:
            if line.startswith('# Unicode version:'):
                return line.split(':', 1)[1].strip()
    return 'unknown'


def small_capital_fold(ch):
    """A Latin small capital is its letter (U+1D20 LATIN LETTER SMALL CAPITAL V -> "v")."""
    name = unicodedata.name(ch, '')
    prefix = 'LATIN LETTER SMALL CAPITAL '
    if name.startswith(prefix) and len(name) == len(prefix) + 1 and 'A' <= name[-1] <= 'Z':
        return name[-1].lower()
    return None


def lookalike_fold(ch, confusables):
    """The ASCII letters or digits a letter or digit is drawn like, from
    Unicode's confusables (UTS #39): its prototype, or the prototype's NFKC
    spelling, the shortest first. ASCII only: a fold to a two-byte code
    would count as Japanese text, and a Hangul vowel drawn like ー is no
    katakana.
    UTS #39 draws a capital I and a small l as one prototype, "l": a capital
    letter's is the capital I, which the canonical form writes "i"."""
    if not unicodedata.category(ch).startswith(('L', 'N')):
        return None
    best = None
    for target in confusables.get(ch, []):
        for t in (target, unicodedata.normalize('NFKC', target)):
            if not t or t == ch or not (t.isascii() and t.isalnum()):
                continue
            if t == 'l' and ch.isupper():
                t = 'I'
            key = (len(t), t)
            if best is None or key < best[0]:
                best = (key, t)
            break
    return best[1] if best else None


def variant_fold(u, variants):
    """The first variant CP932 holds of an ideograph CP932 does not hold."""
    fields = variants.get(u, {})
    for field in VARIANT_FIELDS:
        for t in fields.get(field, []):
            if t != u and encode(t):
                return chr(t)
    return None


def fold_of(u, confusables, variants):
    """The CP932 bytes a character CP932 cannot hold is folded to, or None."""
    if u < 0xA0 or 0xD800 <= u <= 0xDFFF or encode(u):
        return None
    ch = chr(u)
    if u in (0x3099, 0x309A):
        return code_bytes(encode(u + 2))  # the spacing marks U+309B, U+309C
    if is_enclosed_number(ch):
        return None
    for s in (nfkc_unenclosed(ch), small_capital_fold(ch), variant_fold(u, variants),
              lookalike_fold(ch, confusables)):
        if not s or s == ch or any(ord(c) < 0x20 or c == '\x7f' for c in s):
            continue
        b = encode_text(s)
        if b is not None and len(b) <= len(ch.encode('utf-8')) and len(b) <= 4:
            return b
    return None


def folder():
    """fold_of with the data read once: u -> the CP932 bytes of its fold."""
    confusables, variants = read_confusables(), read_unihan_variants()
    return lambda u: fold_of(u, confusables, variants)


def unicode_folds():
    fold = folder()
    rows = []
    for u in range(0xA0, 0x110000):
        b = fold(u)
        if b is not None:
            rows.append((u, b))
    return rows


def write(out_dir):
    path = os.path.join(out_dir, 'canonical_form_data.inc')
    with open(path, 'w', encoding='ascii') as f:
        # The Unicode versions of the data, not the interpreter's: any Python
        # with the same unicodedata makes the same file.
        f.write('// Generated by tools/gen/gen_canonical_tables.py from Unicode %s (Python\'s\n'
                '// unicodedata), Unihan_Variants.txt of Unicode %s, Unicode\'s confusables\n'
                '// (confusables.json) and the CP932 mapping; run it again, never edit.\n'
                % (unicodedata.unidata_version, unihan_version()))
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
    # Its sources first (Debian's by default), the folder last.
    args = sys.argv[1:]
    if len(args) == 3:
        CONFUSABLES, UNIHAN_VARIANTS = args[0], args[1]
    write(args[-1] if args else 'src/transform/canonical')
