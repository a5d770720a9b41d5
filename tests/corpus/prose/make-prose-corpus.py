#!/usr/bin/env python3
"""Makes the false-alarm corpus of Japanese prose: ordinary Japanese text a
reader never reads a spam word in, as mail in the charsets Japanese mail
comes in, from the manual pages of Debian's manpages-ja package (its
copyright file: /usr/share/doc/manpages-ja/copyright). Run it from the
repository's top folder to make the messages again:

    python3 tests/corpus/prose/make-prose-corpus.py tests/corpus/prose

Each message holds the Japanese lines of one manual page, the roff markup
taken out, in UTF-8, ISO-2022-JP or Shift_JIS (by turns), about 3 KB.
"""
import base64
import gzip
import os
import re
import sys

MAN = '/usr/share/man/ja'
PAGES = 48
CHARSETS = [('UTF-8', 'utf-8', 'base64'), ('ISO-2022-JP', 'iso2022_jp', '7bit'), ('Shift_JIS', 'cp932', 'base64')]


def japanese(line):
    return any('\u3040' <= c <= '\u30ff' or '\u4e00' <= c <= '\u9fff' for c in line)


def prose(roff):
    out = []
    for line in roff.splitlines():
        if line.startswith(('.', "'")):
            continue
        line = re.sub(r'\\f(\[[^]]*\]|\(..|.)', '', line)
        line = re.sub(r'\\[*(](\[[^]]*\]|..)', '', line)
        line = re.sub(r'\\[-e&|^/,~ ]', lambda m: {'\\-': '-', '\\e': '\\', '\\~': ' ', '\\ ': ' '}.get(m.group(0), ''), line)
        line = line.strip()
        if line and japanese(line):
            out.append(line)
    return out


def main(out_dir):
    pages = []
    for section in sorted(os.listdir(MAN)):
        for name in sorted(os.listdir(os.path.join(MAN, section))):
            if name.endswith('.gz'):
                pages.append(os.path.join(MAN, section, name))
    step = max(1, len(pages) // PAGES)
    made = 0
    for k, path in enumerate(pages[::step][:PAGES]):
        with gzip.open(path, 'rt', encoding='utf-8', errors='replace') as f:
            lines = prose(f.read())
        text, size = [], 0
        for line in lines:
            try:
                line.encode('iso2022_jp')
                line.encode('cp932')
            except UnicodeEncodeError:
                continue
            text.append(line)
            size += len(line.encode('utf-8'))
            if size > 3000:
                break
        if size < 300:
            continue
        label, codec, cte = CHARSETS[made % len(CHARSETS)]
        title = os.path.basename(path)[:-3]
        subject = '=?UTF-8?B?%s?=' % base64.b64encode(('%s のマニュアル' % title).encode()).decode()
        body = ('\n'.join(text) + '\n').encode(codec)
        if cte == 'base64':
            body = base64.encodebytes(body)
        message = ('From: docs@example.jp\nTo: reader@example.jp\nSubject: %s\nMIME-Version: 1.0\n'
                   'Content-Type: text/plain; charset=%s\nContent-Transfer-Encoding: %s\n\n'
                   % (subject, label, cte)).encode() + body
        made += 1
        with open(os.path.join(out_dir, '%02d-%s.eml' % (made, re.sub(r'[^A-Za-z0-9._-]', '_', title))), 'wb') as f:
            f.write(message)
    print('%d messages' % made)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'tests/corpus/prose')
