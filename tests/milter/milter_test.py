#!/usr/bin/env python3
"""milter_test.py — ngscreen-milter screening real SMTP through a private
Postfix instance (postfix_harness.py).

    milter_test.py GROUP --milter PATH --filter PATH --source-dir DIR [--sanitized]

Groups:
  actions  the answer for each outcome and action, reply texts, the size
           limit (past it: tagged unscreened, the whole size logged), the skip rules (client network, authenticated sender),
           tag fields forged by the sender (removed: the delivered file
           holds the milter's own field only), the stats file (read by
           Prometheus's own text-format parser)
  corpus   tag mode: every message delivered carries the tag exactly when
           `ngscreen` rejects the delivered file, and the milter screened the
           same bytes the file holds; the real corpus, the samples and
           header forms a server may change (no space after the colon,
           folded lines, CRLF files, lone CRs, a header-only message); the
           milter in the ISO-2022-JP mode (--mode iso-2022-jp) against plain `ngscreen`
  corpus-full-mime
           the same with the milter's default mode against
           `ngscreen --full-mime`
  documented
           the milter lines the README, docs/mail-delivery.md, the systemd
           unit and --help show, run as written (paths and port replaced):
           spam in UTF-8, Shift_JIS, EUC-JP and ISO-2022-JP refused, clean
           mail in each taken; the unit's Unix-socket recipe under its own
           user, groups and umask, with the socket in a folder Postfix
           reaches; a second milter on a live socket refused, a stale one
           replaced; a list that would match every message held back at
           start, on a change of the file and on SIGHUP; a shrunk list, a
           list cut after a lead byte and one written slowly in place never
           used; a list with tidy findings and one in UTF-8 taken
  load     1,000 messages over 20 concurrent sessions: each ends exactly
           once, none lost, the milter's memory flat; prints the rate and
           the peak memory
  faults   the milter killed mid-run (4xx, nothing accepted unscreened,
           nothing lost once it is back), the list replaced while mail flows,
           the list made unreadable, SIGHUP; libmilter's own complaint (a
           port in use) in the milter's log
  soak     360 messages from six senders (new SMTP sessions every five
           messages) while the milter gets SIGHUP, is killed with SIGKILL and
           started again, and has its connection cap filled by idle
           connections (those past it closed at once, one log line, a new
           session answered 4xx at once); every message reconciled: refused
           when it holds an NG word, else delivered once with the right tag,
           4xx ones after a retry; nothing lost, nothing wrong; then 1,100
           idle connections on a milter started with a soft descriptor
           limit of 1,024 (raised at start, said in its log): mail still
           screened normally

Exit 0 pass, 1 fail, 77 skipped (no Postfix, not root).
"""

import argparse
import base64
import grp
import os
import pwd
import re
import resource
import shlex
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    from prometheus_client.parser import text_string_to_metric_families
except ImportError:
    # Debian's package, when the Python running the suite is not Debian's.
    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        from prometheus_client.parser import text_string_to_metric_families
    except ImportError:  # checked in main()
        text_string_to_metric_families = None
from postfix_harness import (SKIP, Cleanup, Milter, Postfix, Session, free_port, have_postfix,  # noqa: E402
                             send_one, wait_for)

# --- messages ----------------------------------------------------------------

NG_WORDS = ["未承諾広告", "出会い系", "viagra"]
NEW_WORD = "qzxnewword"  # added to the list while mail flows


def sjis_list(words):
    return b"".join(w.encode("shift_jis") + b"\n" for w in words)


def jis(text):
    return text.encode("iso-2022-jp")


def encoded_word(text):
    return b"=?ISO-2022-JP?B?" + base64.b64encode(jis(text)) + b"?="


def message(seq, subject, body, headers=b"", colon=b": "):
    """A single-part ISO-2022-JP message; `subject` and `body` are str."""
    subject_bytes = encoded_word(subject) if any(ord(c) > 127 for c in subject) else subject.encode()
    return (b"From: sender@example.org\n"
            b"To: user@test.invalid\n"
            b"Subject" + colon + subject_bytes + b"\n"
            b"Message-ID: <seq-" + str(seq).encode() + b"@client.test.invalid>\n"
            b"MIME-Version: 1.0\n"
            b"Content-Type: text/plain; charset=ISO-2022-JP\n"
            b"Content-Transfer-Encoding: 7bit\n" + headers +
            b"\n" + jis(body) + b"\n")


def clean_japanese(seq):
    return message(seq, "会議の資料", "皆様\n\n来週の会議の資料を添付いたします。\n.ドットで始まる行\nよろしくお願いいたします。\n")


def ng_in_body(seq):
    return message(seq, "ご案内", "本日限りの未承諾広告です。\nお見逃しなく。\n")


def english(seq):
    return (b"From: sender@example.org\nTo: user@test.invalid\nSubject: Lunch\n"
            b"Message-ID: <seq-" + str(seq).encode() + b"@client.test.invalid>\n\nAre we still on for Friday?\n")


def body_of(data):
    return data.split(b"\n\n", 1)[1] if b"\n\n" in data else b""


def message_id_of(data):
    m = re.search(rb"^Message-ID: <([^>]*)>", data, re.M | re.I)
    return m.group(1).decode() if m else None


# --- checks -------------------------------------------------------------------

class Checks:
    def __init__(self):
        self.failures = 0

    def check(self, ok, what):
        if not ok:
            self.failures += 1
            print("FAIL: " + what)
        return ok

    def equal(self, got, want, what):
        return self.check(got == want, "%s: got %r, want %r" % (what, got, want))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def tagged(data, header="X-NGScreen"):
    head = data.split(b"\n\n", 1)[0]
    m = re.search(rb"^" + header.encode() + rb": (.*)$", head, re.M)
    return m.group(1).decode() if m else None


def queue_id_of(delivered):
    m = re.search(rb"^\tby mx\.test\.invalid \(Postfix\) with E?SMTP id ([0-9A-F]+)", delivered, re.M)
    return m.group(1).decode() if m else None


def as_screened(delivered, header="X-NGScreen"):
    """The bytes the milter saw: the delivered file without what was added
    after the milter (the delivery agent's Return-Path, X-Original-To and
    Delivered-To, the server's own Received field, which milters are not
    shown) and without the milter's own tag field."""
    head, sep, body = delivered.partition(b"\n\n")
    lines = head.split(b"\n")
    out = []
    i = 0
    for name in (b"Return-Path:", b"X-Original-To:", b"Delivered-To:"):
        if i < len(lines) and lines[i].startswith(name):
            i += 1
    if i < len(lines) and lines[i].startswith(b"Received:"):
        i += 1
        while i < len(lines) and lines[i][:1] in (b" ", b"\t"):
            i += 1
    for line in lines[i:]:
        if line.startswith(header.encode() + b": "):
            continue
        out.append(line)
    # A message sent without an empty line after its header is stored
    # without one; the server shows a milter the end of the header either
    # way, and the milter ends the header with an empty line. The verdict is
    # the same: with no body, the whole text is header.
    return b"\n".join(out) + (sep or b"\n") + body


def log_lines_by_queue_id(log):
    lines = {}
    for line in log.splitlines():
        m = re.match(r"ngscreen-milter: ([0-9A-F]+): (\S+) reason=(\S+)(.*)$", line)
        if m:
            lines.setdefault(m.group(1), []).append(line)
    return lines


def logged_size(line):
    m = re.search(r" size=(\d+) ", line)
    return int(m.group(1)) if m else None


# --- the setting every group shares -------------------------------------------

class Setup:
    def __init__(self, args, cleanup, milter_args=(), filter_args=()):
        self.args = args
        self.filter_args = list(filter_args)
        self.work = tempfile.mkdtemp(prefix="ngscreen-milter.")
        os.chmod(self.work, 0o755)
        cleanup.add(lambda: shutil.rmtree(self.work, ignore_errors=True))
        self.list_path = os.path.join(self.work, "NGWORD.txt")
        self.write_list(NG_WORDS)
        self.milter = Milter(cleanup, args.milter, self.work, self.list_path, milter_args)
        self.postfix = Postfix(cleanup, self.work, self.milter.socket_spec)
        self.milter.start()
        self.postfix.start()
        # The filter, with the same list beside it.
        self.filter_dir = os.path.join(self.work, "filter")
        os.mkdir(self.filter_dir)
        self.filter = os.path.join(self.filter_dir, "ngscreen")
        shutil.copy(args.filter, self.filter)
        shutil.copy(self.list_path, os.path.join(self.filter_dir, "NGWORD.txt"))

    def write_list(self, words, path=None):
        """Replaced whole (a new file renamed over the old), as an editor or
        a deployment would."""
        path = path or self.list_path
        tmp = path + ".new"
        with open(tmp, "wb") as f:
            f.write(sjis_list(words))
        os.chmod(tmp, 0o644)
        os.rename(tmp, path)

    def ngscreen(self, path):
        return subprocess.run([self.filter] + self.filter_args + [path]).returncode

    def send(self, data, **kw):
        return send_one(self.postfix.port, data, **kw)


# --- groups -------------------------------------------------------------------

def group_actions(args, c, cleanup):
    s = Setup(args, cleanup, ["--ng-word-reply", "Refused: NG word (100% sure)"])
    pf, milter = s.postfix, s.milter
    seq = iter(range(1000))

    # Defaults: reject an NG word, tag mail without Japanese text.
    code, text = s.send(ng_in_body(next(seq)))
    c.equal(code, 550, "NG word in the body, default action")
    c.check(text.startswith("5.7.1 Refused: NG word (100% sure)"), "reply text set by the administrator: " + text)
    sent_clean = clean_japanese(next(seq))
    c.equal(s.send(sent_clean)[0], 250, "clean Japanese message")
    c.equal(s.send(english(next(seq)))[0], 250, "English message (tagged, not refused)")
    # The server strips the space after a colon only in what it shows a
    # milter that did not ask for it; a word in such a subject still counts.
    c.equal(s.send(message(next(seq), "未承諾広告のお知らせ", "本文", colon=b":"))[0], 550,
            "NG word in a subject written without a space after the colon")
    folded = message(next(seq), "会議", "本文です",
                     headers=b"Comments: first line\n\tsecond =?ISO-2022-JP?B?" +
                     base64.b64encode(jis("出会い系")) + b"?=\n")
    c.equal(s.send(folded)[0], 550, "NG word on the continuation line of a folded field")
    pf.wait_idle()
    files = pf.delivered()
    c.equal(len(files), 2, "messages delivered")
    by_id = {message_id_of(read(f)): read(f) for f in files}
    got = by_id.get(message_id_of(sent_clean))
    if c.check(got is not None, "clean Japanese message delivered"):
        c.equal(body_of(got), body_of(sent_clean), "body of the clean message, byte for byte")
        c.equal(tagged(got), None, "no tag on accepted mail")
    english_copy = [d for d in by_id.values() if b"Subject: Lunch" in d]
    if c.check(len(english_copy) == 1, "English message delivered once"):
        c.equal(tagged(english_copy[0]), "reject; reason=no-japanese", "tag of mail without Japanese text")
    log = milter.log()
    c.check(re.search(r': reject reason=ng-word word="未承諾広告" line=1 action=reject size=\d+ time=', log),
            "log line names the word in UTF-8 and its list line:\n" + log)

    def fresh(extra):
        milter.stop()
        milter.start(extra)

    # Each action for an NG word.
    fresh(["--on-ng-word", "tempfail", "--ng-word-reply", "Try later"])
    code, text = s.send(ng_in_body(next(seq)))
    c.equal((code, text[:16]), (451, "4.7.1 Try later"), "tempfail action")

    fresh(["--on-ng-word", "quarantine"])
    held_before = pf.held()
    c.equal(s.send(ng_in_body(next(seq)))[0], 250, "quarantine action: taken")
    wait_for(lambda: pf.held() == held_before + 1, 20, "the message in the hold queue")
    pf.wait_idle()
    c.equal(len(pf.delivered()), 2, "quarantined message not delivered")

    fresh(["--on-ng-word", "tag", "--tag-header", "X-Screen-Result"])
    sent = ng_in_body(next(seq))
    c.equal(s.send(sent)[0], 250, "tag action: taken")
    pf.wait_idle()
    copies = [read(f) for f in pf.delivered() if message_id_of(read(f)) == message_id_of(sent)]
    if c.check(len(copies) == 1, "tagged message delivered once"):
        c.equal(tagged(copies[0], "X-Screen-Result"), "reject; reason=ng-word", "tag header and value")

    fresh(["--on-ng-word", "accept", "--on-no-japanese", "accept"])
    for make in (ng_in_body, english):
        sent = make(next(seq))
        size = milter.log_size()
        c.equal(s.send(sent)[0], 250, "accept action (log only)")
        pf.wait_idle()
        copies = [read(f) for f in pf.delivered() if message_id_of(read(f)) == message_id_of(sent)]
        c.check(len(copies) == 1 and tagged(copies[0]) is None, "accepted untouched")
        c.check(" action=accept " in milter.log_since(size) and " reject reason=" in milter.log_since(size),
                "the log still tells the verdict")

    fresh(["--on-no-japanese", "reject", "--no-japanese-reply", "Japanese only"])
    c.equal(s.send(english(next(seq))), (550, "5.7.1 Japanese only"), "reject for no Japanese text")

    # The size limit: not screened, its own action.
    big = message(next(seq), "大きい", "未承諾広告\n" + "あいうえお" * 2000 + "\n")
    fresh(["--max-size", "4K"])
    size = milter.log_size()
    c.equal(s.send(big)[0], 250, "past --max-size: taken by default")
    pf.wait_idle()
    logged = re.search(r": unscreened reason=too-large action=tag size=(\d+) ", milter.log_since(size))
    copies = [read(f) for f in pf.delivered() if message_id_of(read(f)) == message_id_of(big)]
    if c.check(len(copies) == 1, "the message past --max-size delivered once"):
        c.equal(tagged(copies[0]), "unscreened; reason=too-large", "past --max-size: marked as not screened")
        # The whole message's size, not the 4 KB kept before the limit.
        c.equal(int(logged.group(1)) if logged else None, len(as_screened(copies[0])),
                "past --max-size: logged as unscreened with the whole size:\n" + milter.log_since(size))
    fresh(["--max-size", "4K", "--on-too-large", "accept"])
    c.equal(s.send(big)[0], 250, "past --max-size, accept action")
    fresh(["--max-size", "4K", "--on-too-large", "reject", "--too-large-reply", "Too big to screen"])
    c.equal(s.send(big), (550, "5.7.1 Too big to screen"), "past --max-size, reject action")

    # Skip rules.
    fresh(["--skip-network", "127.0.0.2/32", "--skip-network", "2001:db8::/32"])
    size = milter.log_size()
    c.equal(s.send(ng_in_body(next(seq)), source="127.0.0.2")[0], 250, "listed client network not screened")
    c.equal(s.send(ng_in_body(next(seq)), source="127.0.0.3")[0], 550, "other client screened")
    c.check(re.search(r": skip reason=network client=127\.0\.0\.2", milter.log_since(size)), "skip logged")
    size = milter.log_size()
    c.equal(s.send(ng_in_body(next(seq)), login="alice")[0], 250, "authenticated sender not screened")
    c.check(re.search(r": skip reason=authenticated user=alice", milter.log_since(size)), "auth skip logged")
    fresh(["--screen-authenticated"])
    c.equal(s.send(ng_in_body(next(seq)), login="alice")[0], 550, "--screen-authenticated screens them")
    pf.wait_idle()

    # Tag fields forged by the sender, in any case, before and after others.
    stats_dir = os.path.join(s.work, "stats")
    os.mkdir(stats_dir)
    if os.geteuid() == 0:
        os.chown(stats_dir, pwd.getpwnam("nobody").pw_uid, -1)
    stats_path = os.path.join(stats_dir, "ngscreen-milter.prom")
    fresh(["--stats-file", stats_path, "--stats-interval", "1"])
    forged = b"X-NGScreen: accept; reason=japanese\nx-ngscreen: accept\n"
    sent_english = english(next(seq)).replace(b"Subject:", forged + b"Subject:")
    sent_clean = clean_japanese(next(seq)).replace(b"MIME-Version:", b"X-NGSCREEN: reject\nMIME-Version:")
    size = milter.log_size()
    c.equal(s.send(sent_english)[0], 250, "forged tags, mail to tag")
    c.equal(s.send(sent_clean)[0], 250, "forged tag, mail to accept")
    pf.wait_idle()
    for sent, want in ((sent_english, [b"X-NGScreen: reject; reason=no-japanese"]), (sent_clean, [])):
        copies = [read(f) for f in pf.delivered() if message_id_of(read(f)) == message_id_of(sent)]
        if c.check(len(copies) == 1, "message with forged tags delivered once"):
            head = copies[0].split(b"\n\n", 1)[0]
            c.equal(re.findall(rb"^x-ngscreen:.*$", head, re.M | re.I), want,
                    "tag fields in the delivered file: the milter's own only")
    logged = milter.log_since(size)
    c.check(re.search(r": reject reason=no-japanese action=tag size=\d+ time=\S+ removed=2$", logged, re.M),
            "removed fields counted in the log line:\n" + logged)
    c.check(re.search(r": accept reason=japanese action=accept size=\d+ time=\S+ removed=1$", logged, re.M),
            "removed field counted in the log line:\n" + logged)

    # The stats file, every second and at exit, read by Prometheus's parser.
    c.equal(s.send(ng_in_body(next(seq)))[0], 550, "NG word counted")
    c.equal(s.send(ng_in_body(next(seq)), login="alice")[0], 250, "authenticated sender counted")
    want = {
        ("ngscreen_milter_messages", (("action", "tag"), ("reason", "no-japanese"), ("verdict", "reject"))): 1,
        ("ngscreen_milter_messages", (("action", "accept"), ("reason", "japanese"), ("verdict", "accept"))): 1,
        ("ngscreen_milter_messages", (("action", "reject"), ("reason", "ng-word"), ("verdict", "reject"))): 1,
        ("ngscreen_milter_skipped", (("reason", "authenticated"),)): 1,
        ("ngscreen_milter_forged_tags_removed", ()): 3,
        ("ngscreen_milter_list_words", ()): len(NG_WORDS),
        ("ngscreen_milter_screening_seconds", ()): 3,  # the histogram's count
    }

    def stats_seen():
        try:
            with open(stats_path) as f:
                text = f.read()
        except FileNotFoundError:
            return None
        families = {f.name: f for f in text_string_to_metric_families(text)}
        got = {}
        for (name, labels) in want:
            fam = families.get(name)
            if fam is None:
                continue
            for sample in fam.samples:
                if name == "ngscreen_milter_screening_seconds":
                    if sample.name.endswith("_count"):
                        got[(name, labels)] = sample.value
                elif tuple(sorted(sample.labels.items())) == labels and not sample.name.endswith("_created"):
                    got[(name, labels)] = sample.value
        return got

    try:
        wait_for(lambda: stats_seen() == want, 10, "the stats file to show the messages")
    except AssertionError:
        c.equal(stats_seen(), want, "stats file")
    milter.stop()
    c.equal(stats_seen(), want, "stats file written at exit")
    c.equal(sorted(os.listdir(stats_dir)), ["ngscreen-milter.prom"], "no temporary file left beside the stats file")


def group_corpus(args, c, cleanup, milter_mode, filter_mode):
    """Every message through Postfix in tag mode; the tag on each delivered
    file equals the filter's verdict on it, the milter and the filter each
    given the options that choose the same mode."""
    s = Setup(args, cleanup, ["--on-ng-word", "tag", "--on-no-japanese", "tag"] + list(milter_mode), filter_mode)
    pf, milter = s.postfix, s.milter
    sent = []
    for folder in ("tests/corpus/real", "examples", "tests/fixtures/messages"):
        d = os.path.join(args.source_dir, folder)
        sent += [read(os.path.join(d, n)) for n in sorted(os.listdir(d)) if n.endswith(".eml")]
    # Header forms a server may pass on differently from how it stores them.
    sent += [
        message(1, "会議", "本文", colon=b":"),
        message(2, "会議", "本文", colon=b":\t"),
        message(3, "会議", "本文", colon=b":   "),
        message(4, "会議", "本文", headers=b"X-Folded: a\n b\n\tc\n"),
        message(5, "会議", "本文", headers=b"X-Long: " + b"x" * 3000 + b"\n"),
        message(6, "会議", "本文\r行の途中のCR\n"),
        message(7, "出会い系", "本文", headers=b"X-Empty:\n"),
        b"From: a@example.org\nSubject: " + encoded_word("未承諾広告") + b"\n",  # a header alone
        b"From: a@example.org\r\nSubject: x\r\n\r\n" + jis("会議です") + b"\r\n",
    ]
    session = Session(pf.port)
    answers = [session.send(m)[0] for m in sent]
    session.close()
    c.equal(answers, [250] * len(sent), "every message taken in tag mode")
    pf.wait_idle()
    files = pf.delivered()
    c.equal(len(files), len(sent), "every message delivered once")
    lines = log_lines_by_queue_id(milter.log())
    for path in files:
        data = read(path)
        name = os.path.basename(path)
        qid = queue_id_of(data)
        logged = lines.get(qid, [])
        if not c.check(len(logged) == 1, "%s: one log line for queue id %s" % (name, qid)):
            continue
        want = 0 if tagged(data) else 1
        c.equal(s.ngscreen(path), want, "%s: ngscreen on the delivered file against the tag %r" %
                (name, tagged(data)))
        c.equal(logged_size(logged[0]), len(as_screened(data)),
                "%s: the milter screened as many bytes as were stored" % name)


def group_load(args, c, cleanup):
    s = Setup(args, cleanup)
    pf, milter = s.postfix, s.milter
    sessions, per_session = 20, 50
    results = {}
    errors = []
    rss = []
    done = threading.Event()

    def sample():
        while not done.is_set():
            rss.append((len(results), milter.rss_kb()))
            time.sleep(0.05)

    def sender(k):
        try:
            session = Session(pf.port)
            for i in range(per_session):
                n = k * per_session + i
                kind = n % 4
                data = ng_in_body(n) if kind == 0 else english(n) if kind == 1 else clean_japanese(n)
                results[n] = session.send(data)[0]
            session.close()
        except Exception as e:  # a lost session is a failure, reported below
            errors.append("session %d: %r" % (k, e))

    sampler = threading.Thread(target=sample)
    sampler.start()
    start = time.monotonic()
    threads = [threading.Thread(target=sender, args=(k,)) for k in range(sessions)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    taken = time.monotonic() - start
    pf.wait_idle(120)
    delivered_at = time.monotonic() - start
    done.set()
    sampler.join()
    total = sessions * per_session
    c.equal(errors, [], "sessions ended without error")
    c.equal(len(results), total, "every message answered")
    c.equal(sorted(set(results.values())), [250, 550], "answers are 250 or 550 only")
    refused = {n for n, code in results.items() if code == 550}
    c.equal(refused, {n for n in range(total) if n % 4 == 0}, "exactly the NG-word messages refused")
    counts = {}
    for path in pf.delivered():
        mid = message_id_of(read(path))
        counts[mid] = counts.get(mid, 0) + 1
    want = {"seq-%d@client.test.invalid" % n: 1 for n, code in results.items() if code == 250}
    c.equal(counts == want, True, "every message taken delivered exactly once (%d files for %d taken)" %
            (sum(counts.values()), len(want)))
    peak = max(r for _, r in rss)
    warm = max([r for n, r in rss if n <= total // 4] or [0])
    late = max([r for n, r in rss if n >= total // 2] or [0])
    print("load: %d messages over %d sessions: %.0f messages/s answered (%.1f s), %.0f messages/s delivered "
          "(%.1f s); milter peak RSS %.1f MB (%.1f MB after the first quarter, %.1f MB in the second half)" %
          (total, sessions, total / taken, taken, total / delivered_at, delivered_at, peak / 1024, warm / 1024,
           late / 1024))
    if args.sanitized:
        print("load: sanitizer build, memory not held to flat (its allocator keeps freed memory)")
    else:
        c.check(late <= warm + 4096, "milter memory flat: %d KB after warm-up, %d KB later" % (warm, late))


def group_faults(args, c, cleanup):
    s = Setup(args, cleanup)
    pf, milter = s.postfix, s.milter

    # 1. The milter killed mid-run, then started again.
    results = {}
    lock = threading.Lock()
    total = 240

    def sender(k, numbers):
        session = None
        for n in numbers:
            data = ng_in_body(n) if n % 3 == 0 else clean_japanese(n)
            try:
                if session is None:
                    session = Session(pf.port)
                code = session.send(data)[0]
            except Exception:
                code, session = 421, None  # the session broke: like a 4xx, tried again later
            with lock:
                results.setdefault(n, []).append(code)
            time.sleep(0.01)
        if session:
            session.close()

    threads = [threading.Thread(target=sender, args=(k, range(k, total, 4))) for k in range(4)]
    for t in threads:
        t.start()
    wait_for(lambda: len(results) >= 60, 60, "mail to flow")
    milter.kill()
    down = len(results)
    wait_for(lambda: len(results) >= down + 30, 60, "mail while the milter is down")
    milter.start()
    for t in threads:
        t.join()
    temporary = [n for n, codes in results.items() if codes[-1] // 100 == 4]
    c.check(len(temporary) > 0, "the milter down gives temporary failures")
    c.check(all(codes[-1] in (250, 550) or codes[-1] // 100 == 4 for codes in results.values()),
            "answers are 250, 550 or 4xx")
    # A sending server tries again later: every deferred message once more.
    session = Session(pf.port)
    for n in temporary:
        results[n].append(session.send(ng_in_body(n) if n % 3 == 0 else clean_japanese(n))[0])
    session.close()
    c.equal(sorted({codes[-1] for codes in results.values()}), [250, 550], "all ended after the retry")
    c.check(all(codes[-1] == 550 for n, codes in results.items() if n % 3 == 0), "every NG-word message refused")
    pf.wait_idle()
    lines = log_lines_by_queue_id(milter.log())
    counts = {}
    for path in pf.delivered():
        data = read(path)
        counts[message_id_of(data)] = counts.get(message_id_of(data), 0) + 1
        c.check(queue_id_of(data) in lines, "delivered message %s was screened" % message_id_of(data))
    want = {"seq-%d@client.test.invalid" % n: 1 for n in range(total) if n % 3 != 0}
    c.check(counts == want, "every clean message delivered exactly once, none lost (%d of %d)" %
            (len(counts), len(want)))

    # 2. The list replaced while mail flows.
    flowing = {"stop": False}
    answers = []

    def flow():
        session = Session(pf.port)
        n = 1000
        while not flowing["stop"]:
            started = time.monotonic()
            code = session.send(message(n, "会議", "本文 " + NEW_WORD + "\n"))[0]
            answers.append((started, code))
            n += 1
        session.close()

    before = milter.log().count(" loaded: ")
    flower = threading.Thread(target=flow)
    flower.start()
    wait_for(lambda: len(answers) >= 20, 30, "mail to flow")
    s.write_list(NG_WORDS + [NEW_WORD])
    wait_for(lambda: milter.log().count(" loaded: ") > before, 10, "the new list to be loaded")
    loaded_at = time.monotonic()
    wait_for(lambda: sum(1 for t, _ in answers if t > loaded_at) >= 20, 30, "mail after the reload")
    flowing["stop"] = True
    flower.join()
    c.check(all(code in (250, 550) for _, code in answers), "no message dropped or deferred during the reload")
    c.check(answers[0][1] == 250, "the word passes before the list names it")
    c.check(all(code == 550 for t, code in answers if t > loaded_at), "the word is refused once the list is loaded")

    # 3. A list made unreadable, removed, or a folder keeps the list in use.
    os.chmod(s.list_path, 0)
    wait_for(lambda: "keeping the list in use" in milter.log(), 10, "the failed reload to be logged")
    c.equal(s.send(ng_in_body(5000))[0], 550, "old list still in use after chmod 000")
    c.equal(s.send(message(5001, "会議", NEW_WORD))[0], 550, "the word of the list in use still refused")
    time.sleep(1.5)
    c.equal(milter.log().count("keeping the list in use"), 1, "the failure said once, not every second")
    os.chmod(s.list_path, 0o644)
    s.write_list(["出会い系", "未承諾広告"])  # half of the words: a change the milter takes
    wait_for(lambda: milter.log().count(" loaded: ") > before + 1, 10, "the list readable again")
    c.equal(s.send(message(5002, "会議", NEW_WORD))[0], 250, "the new list in use")
    os.unlink(s.list_path)
    wait_for(lambda: milter.log().count("keeping the list in use") == 2, 10, "the missing list to be logged")
    c.equal(s.send(message(5003, "出会い系", "本文"))[0], 550, "old list still in use after removal")

    # 4. SIGHUP rereads the list and never stops the milter.
    s.write_list(NG_WORDS)
    wait_for(lambda: milter.log().count(" loaded: ") > before + 2, 10, "the list back")
    loads = milter.log().count(" loaded: ")
    for _ in range(5):
        milter.proc.send_signal(signal.SIGHUP)
        time.sleep(0.2)
    wait_for(lambda: milter.log().count(" loaded: ") > loads, 10, "the reload on SIGHUP")
    c.check(milter.alive(), "the milter runs on after SIGHUP")
    c.equal(s.send(ng_in_body(5004))[0], 550, "screening after SIGHUP")
    pf.wait_idle()

    # 5. What libmilter itself says reaches the milter's own log, without
    # syslog: a second milter on the port in use.
    second = subprocess.run([args.milter, "--socket", milter.socket_spec, "--list", s.list_path],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=20)
    c.equal(second.returncode, 1, "a second milter on a port in use does not start")
    c.check(re.search(r'^ngscreen-milter: libmilter: "Unable to bind to port inet:%d@127\.0\.0\.1: '
                      r'Address already in use"$' % milter.port, second.stderr, re.M),
            "libmilter's own line in the milter's log:\n" + second.stderr)
    c.check(second.stderr.rstrip("\n").endswith("Address already in use"), "the milter's line last:\n" + second.stderr)
    # With --syslog on a machine without /dev/log, syslog would lose every
    # line: they go to standard error, after one line that says so.
    if not os.path.exists("/dev/log"):
        second = subprocess.run([args.milter, "--syslog", "--socket", milter.socket_spec, "--list", s.list_path],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=20)
        c.check(second.stderr.startswith("ngscreen-milter: --syslog: no /dev/log to write to; logging to standard "
                                          "error instead\n") and 'libmilter: "Unable to bind to port' in second.stderr,
                "--syslog without /dev/log: the lines on standard error:\n" + second.stderr)


def group_soak(args, c, cleanup):
    """The bounded soak: 360 messages, SIGHUP three times, one SIGKILL, one
    round of idle connections past the cap (bench/milter-soak runs the
    long one); then 1,100 idle connections on a milter started with
    systemd's default soft descriptor limit."""
    soak(args, c, cleanup, total=360, senders=6, hups=3, kills=1, idle_rounds=1)
    many_idle_connections(args, c, cleanup)


def many_idle_connections(args, c, cleanup, idle=1100, nofile="1024:4096", messages=60):
    """The milter started with the soft and hard descriptor limits `nofile`
    (systemd's default soft limit is 1024), `idle` connections opened to
    its port and left silent, then `messages` messages over five SMTP
    sessions: each is screened normally (550 for an NG word, 250 for the
    rest), none gets 4xx. Gives a summary dict."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if hard != resource.RLIM_INFINITY and hard < idle + 512:
        print("many idle connections: skipped, this process may open only %d descriptors" % hard)
        return None
    resource.setrlimit(resource.RLIMIT_NOFILE, (idle + 512 if hard == resource.RLIM_INFINITY
                                                else min(hard, idle + 512), hard))
    cleanup.add(lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard)))
    work = tempfile.mkdtemp(prefix="ngscreen-milter.")
    os.chmod(work, 0o755)
    cleanup.add(lambda: shutil.rmtree(work, ignore_errors=True))
    list_path = os.path.join(work, "NGWORD.txt")
    with open(list_path, "wb") as f:
        f.write(sjis_list(NG_WORDS))
    os.chmod(list_path, 0o644)
    runner = ["prlimit", "--nofile=" + nofile, "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
    milter = Milter(cleanup, args.milter, work, list_path, runner=runner)
    pf = Postfix(cleanup, work, milter.socket_spec)
    milter.start()
    pf.start()
    wanted_limit = nofile.split(":")[1]
    c.check("descriptor limit %s (raised from %s)" % (wanted_limit, nofile.split(":")[0]) in milter.log(),
            "the soft descriptor limit raised to the hard one, and said:\n" + milter.log())
    sockets = []
    cleanup.add(lambda: [sock.close() for sock in sockets])
    for _ in range(idle):
        sockets.append(socket.create_connection(("127.0.0.1", milter.port), timeout=5))
    time.sleep(1)
    answers = {}
    lock = threading.Lock()

    def sender(k):
        session = Session(pf.port)
        for n in range(k, messages, 5):
            code = session.send(ng_in_body(n) if n % 3 == 0 else clean_japanese(n))[0]
            with lock:
                answers[n] = code
        session.close()

    began = time.monotonic()
    threads = [threading.Thread(target=sender, args=(k,)) for k in range(5)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    taken = time.monotonic() - began
    wrong = {n: code for n, code in answers.items() if code != (550 if n % 3 == 0 else 250)}
    c.equal(wrong, {}, "with %d idle connections open, every message screened normally" % idle)
    c.check(milter.alive(), "the milter runs on")
    summary = {"descriptor limits": nofile, "idle connections": len(sockets),
               "screened normally": "%d of %d" % (len(answers) - len(wrong), messages),
               "other answers": ", ".join("%d: %d" % (code, list(wrong.values()).count(code))
                                          for code in sorted(set(wrong.values()))) or "none",
               "seconds": round(taken, 1)}
    print("idle connections: " + ", ".join("%s %s" % kv for kv in summary.items()))
    for sock in sockets:
        sock.close()
    milter.stop()
    pf.stop()
    return summary


def soak(args, c, cleanup, total, senders, hups, kills, idle_rounds, cap=12, per_session=5):
    """Mail from `senders` sessions (a new SMTP session every `per_session`
    messages) while the milter gets SIGHUP `hups` times, is killed with
    SIGKILL and started again `kills` times, and has its connection cap
    filled by idle connections `idle_rounds` times, spread over the run;
    then every message reconciled. Gives a summary dict."""
    s = Setup(args, cleanup, ["--max-connections", str(cap)])
    pf, milter = s.postfix, s.milter
    kinds = {0: "ng", 1: "english"}  # the rest clean Japanese

    def kind(n):
        return kinds.get(n % 3, "clean")

    def make(n):
        return {"ng": ng_in_body, "english": english, "clean": clean_japanese}[kind(n)](n)

    results = {}  # n -> [answer codes]
    lock = threading.Lock()
    flowing = threading.Event()
    flowing.set()

    def send_all(numbers):
        session, used = None, 0
        for n in numbers:
            flowing.wait()
            try:
                if session is None or used == per_session:
                    if session:
                        session.close()
                    session, used = Session(pf.port), 0
                used += 1
                code = session.send(make(n))[0]
            except Exception:
                code, session = 421, None  # the session broke: a temporary failure
            with lock:
                results.setdefault(n, []).append(code)
        if session:
            session.close()

    def answered():
        with lock:
            return len(results)

    def fill_past_cap():
        # Those past the cap are closed at once, and a new SMTP session
        # meanwhile gets a temporary failure at once (milter_default_action),
        # not after Postfix's 30-second milter_connect_timeout.
        flowing.clear()
        time.sleep(1)  # the senders' sessions end their current message
        idle = [socket.create_connection(("127.0.0.1", milter.port), timeout=5) for _ in range(cap + 8)]
        time.sleep(0.5)
        closed = 0
        for sock in idle:
            sock.settimeout(0.2)
            try:
                closed += sock.recv(1) == b""
            except socket.timeout:
                pass
        c.check(closed >= 8, "connections past the cap closed at once: %d of %d" % (closed, len(idle)))
        started = time.monotonic()
        code = send_one(pf.port, clean_japanese(total + 1))[0]
        waited = time.monotonic() - started
        c.equal(code // 100, 4, "a new session while the cap is full: a temporary failure")
        c.check(waited < 20, "answered without waiting for Postfix's milter_connect_timeout: %.1f s" % waited)
        for sock in idle:
            sock.close()
        flowing.set()

    def kill_and_restart():
        milter.kill()
        time.sleep(1)
        milter.start()

    def spread(count, what, offset):
        return [(int(total * (i + offset) / (count + 1)), what) for i in range(1, count + 1)]

    events = sorted(spread(hups, "hup", 0) + spread(kills, "kill", 0.33) + spread(idle_rounds, "idle", 0.66),
                    key=lambda e: e[0])
    began = time.monotonic()
    threads = [threading.Thread(target=send_all, args=(range(k, total, senders),)) for k in range(senders)]
    for t in threads:
        t.start()
    loads = milter.log().count(" loaded: ")
    for at, what in events:
        wait_for(lambda: answered() >= at, 600, "mail to flow")
        if what == "hup":
            milter.proc.send_signal(signal.SIGHUP)
        elif what == "kill":
            kill_and_restart()
        else:
            fill_past_cap()
    for t in threads:
        t.join()
    if hups:
        c.check(milter.log().count(" loaded: ") > loads, "the list reread on SIGHUP")

    # A sending server tries again later: each deferred message, until it
    # ends (three rounds at most).
    for _ in range(3):
        pending = [n for n, codes in results.items() if codes[-1] // 100 == 4]
        if not pending:
            break
        time.sleep(1)
        session = Session(pf.port)
        for n in pending:
            results[n].append(session.send(make(n))[0])
        session.close()
    pf.wait_idle(300)
    minutes = (time.monotonic() - began) / 60

    c.equal(len(results), total, "every message answered")
    want_final = {n: (550 if kind(n) == "ng" else 250) for n in range(total)}
    wrong = {n: codes for n, codes in results.items() if codes[-1] != want_final[n]}
    c.equal(wrong, {}, "every message ended right: NG words refused, the rest taken")
    c.check(all(code in (250, 550) or code // 100 == 4 for codes in results.values() for code in codes),
            "answers are 250, 550 or 4xx only")
    c.check(not any(code == 250 and kind(n) == "ng" for n, codes in results.items() for code in codes),
            "no NG-word message ever taken")
    lines = log_lines_by_queue_id(milter.log())
    copies = {}
    for path in pf.delivered():
        data = read(path)
        mid = message_id_of(data)
        copies.setdefault(mid, []).append(data)
        c.check(queue_id_of(data) in lines, "delivered message %s was screened" % mid)
    want = {"seq-%d@client.test.invalid" % n for n in range(total) if kind(n) != "ng"}
    c.equal(sorted(set(copies) - want), [], "nothing delivered that should not be")
    c.equal(sorted(want - set(copies)), [], "nothing lost")
    c.equal(sorted(mid for mid, got in copies.items() if len(got) != 1), [], "each delivered once")
    for mid, got in copies.items():
        n = int(mid.split("@")[0][4:])
        c.equal(tagged(got[0]), "reject; reason=no-japanese" if kind(n) == "english" else None,
                "the tag of message %d" % n)
    refusal_lines = len(re.findall(r"^ngscreen-milter: refused \d+ connections?: ", milter.log(), re.M))
    if idle_rounds:
        c.check(1 <= refusal_lines <= 1 + int(minutes) + kills,
                "refused connections told in one line a minute at most: %d lines in %.1f minutes"
                % (refusal_lines, minutes))
    c.check(milter.alive(), "the milter runs on")
    summary = {
        "messages": total, "senders": senders, "SIGHUP": hups, "SIGKILL": kills, "cap filled": idle_rounds,
        "minutes": round(minutes, 1),
        "refused (550)": sum(1 for codes in results.values() if codes[-1] == 550),
        "delivered": sum(len(got) for got in copies.values()),
        "4xx then retried": sum(1 for codes in results.values() if any(code // 100 == 4 for code in codes)),
        "lost": len(want - set(copies)), "wrong": len(wrong), "refusal lines": refusal_lines,
        "milter RSS MB": round(milter.rss_kb() / 1024, 1),
    }
    print("soak: " + ", ".join("%s %s" % kv for kv in summary.items()))
    return summary


# --- the documented lines -------------------------------------------------------

INSTALLED = "/usr/local/libexec/ngscreen/"
UNIT = "contrib/ngscreen-milter.service"


def documented_milter_lines(args):
    """(where, argv) for every milter command line the documents show, with
    continuation lines joined; the unit's commented lines are its recipe."""
    found = []
    for rel in ("README.md", "docs/mail-delivery.md", UNIT):
        with open(os.path.join(args.source_dir, rel), encoding="utf-8") as f:
            text = re.sub(r"\\\n\s*", " ", f.read())
        for line in text.splitlines():
            at = line.find(INSTALLED + "ngscreen-milter --")
            if at >= 0:
                found.append(("%s: %s" % (rel, line.strip()), shlex.split(line[at:].strip().rstrip("`"))))
    help_text = subprocess.run([args.milter, "--help"], stdout=subprocess.PIPE, text=True).stdout
    help_text = re.sub(r"\\\n\s*", " ", help_text)
    for line in help_text.splitlines():
        if line.strip().startswith("ngscreen-milter --"):
            found.append(("--help: " + line.strip(), shlex.split(line.strip())))
    return found


def unit_settings(args):
    """The unit's settings, the commented recipe lines included ("#Name=")."""
    settings = {}
    with open(os.path.join(args.source_dir, UNIT), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^(#?)([A-Za-z]+)=(.*)$", line.rstrip("\n"))
            if m:
                settings.setdefault(m.group(1) + m.group(2), m.group(3))
    return settings


def option_value(argv, name):
    for i, a in enumerate(argv):
        if a == name and i + 1 < len(argv):
            return argv[i + 1]
        if a.startswith(name + "="):
            return a[len(name) + 1:]
    return None


def replaced(argv, binary, values):
    """argv with the program and the named options' values replaced."""
    out = [binary]
    i = 1
    while i < len(argv):
        a = argv[i]
        if a in values and i + 1 < len(argv):
            out += [a, values[a]]
            i += 2
            continue
        out.append(a)
        i += 1
    return out


CHARSETS = [("UTF-8", "utf-8"), ("Shift_JIS", "shift_jis"), ("EUC-JP", "euc_jp"), ("ISO-2022-JP", "iso-2022-jp")]


def charset_message(seq, charset, codec, subject, body, html=False):
    """A single-part message in `charset`, its subject a B encoded word."""
    transfer = b"7bit" if codec == "iso-2022-jp" else b"8bit"
    return (b"From: sender@example.org\nTo: user@test.invalid\n"
            b"Subject: =?" + charset.encode() + b"?B?" + base64.b64encode(subject.encode(codec)) + b"?=\n"
            b"Message-ID: <doc-" + str(seq).encode() + b"@client.test.invalid>\nMIME-Version: 1.0\n"
            b"Content-Type: text/" + (b"html" if html else b"plain") + b"; charset=" + charset.encode() + b"\n"
            b"Content-Transfer-Encoding: " + transfer + b"\n\n" + body.encode(codec) + b"\n")


def html_only_spam(seq):
    """multipart/alternative, UTF-8: the word only in the HTML part."""
    return (b"From: sender@example.org\nTo: user@test.invalid\nSubject: =?UTF-8?B?" +
            base64.b64encode("ご案内".encode()) + b"?=\nMessage-ID: <doc-" + str(seq).encode() +
            b"@client.test.invalid>\nMIME-Version: 1.0\n"
            b"Content-Type: multipart/alternative; boundary=\"b1\"\n\n--b1\n"
            b"Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n" +
            "本日のご案内です。\n".encode() + b"\n--b1\nContent-Type: text/html; charset=UTF-8\n"
            b"Content-Transfer-Encoding: base64\n\n" +
            base64.encodebytes("<p>本日限りの<b>未承諾広告</b>です</p>\n".encode()) + b"\n--b1--\n")


def screens_todays_mail(c, port, where):
    """Spam in every charset refused, clean mail in every charset taken."""
    session = Session(port)
    seq = 0
    for charset, codec in CHARSETS:
        cases = [("NG word in the body", "ご案内", "本日限りの未承諾広告です。", 550),
                 ("NG word in the subject", "未承諾広告のお知らせ", "本文です。", 550),
                 ("clean", "会議の資料", "来週の会議の資料をお送りします。", 250)]
        for what, subject, body, want in cases:
            seq += 1
            c.equal(session.send(charset_message(seq, charset, codec, subject, body))[0], want,
                    "%s: %s, %s" % (where, charset, what))
    c.equal(session.send(html_only_spam(100))[0], 550, where + ": UTF-8, NG word only in the HTML part")
    session.close()


def group_documented(args, c, cleanup):
    work = tempfile.mkdtemp(prefix="ngscreen-milter.")
    os.chmod(work, 0o755)
    cleanup.add(lambda: shutil.rmtree(work, ignore_errors=True))
    list_path = os.path.join(work, "NGWORD.txt")
    with open(list_path, "wb") as f:
        f.write(sjis_list(NG_WORDS))
    os.chmod(list_path, 0o644)

    # Every line the documents show screens today's mail: none chooses
    # ISO-2022-JP mode.
    lines = documented_milter_lines(args)
    c.check(len(lines) >= 4, "the README, mail-delivery.md, the unit and --help show milter lines: %r" % lines)
    for where, argv in lines:
        c.check("iso-2022-jp" not in argv, "documented for a mail server, so full-MIME mode: " + where)

    # 1. The README's line, as written, behind Postfix.
    readme = [argv for where, argv in lines if where.startswith("README.md")]
    if not c.check(readme, "the README shows the milter's line"):
        return
    port = free_port()
    argv = replaced(readme[0], args.milter, {"--list": list_path, "--socket": "inet:%d@127.0.0.1" % port})
    inet_work = os.path.join(work, "inet")
    os.mkdir(inet_work)
    milter = Milter(cleanup, args.milter, inet_work, list_path, socket_spec=argv[argv.index("--socket") + 1],
                    command=argv)
    milter.start()
    c.check("full-MIME mode" in milter.log(), "the log names the mode:\n" + milter.log())
    pf = Postfix(cleanup, inet_work, milter.socket_spec)
    pf.start()
    screens_todays_mail(c, pf.port, "README line")
    pf.stop()

    # A list that would refuse every message is not used at start: one line.
    bad_list = os.path.join(work, "bad.txt")
    with open(bad_list, "wb") as f:
        f.write(b"viagra\n \n")
    os.chmod(bad_list, 0o644)
    bad = replaced(readme[0], args.milter, {"--list": bad_list, "--socket": "inet:%d@127.0.0.1" % free_port()})
    r = subprocess.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + bad,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=20)
    c.equal(r.returncode, 1, "a list of a line of one space: the milter does not start")
    c.check(r.stderr.count("\n") == 1 and "is not used" in r.stderr and "only-space" in r.stderr,
            "one line says why: %r" % r.stderr)

    # 2. The unit's Unix-socket recipe under the unit's own settings: its
    # ExecStart line, a user of its own (nobody, standing for the dynamic
    # user), the supplementary groups and the umask it sets, the socket in
    # a folder of group postfix inside the folder Postfix reaches.
    unit = unit_settings(args)
    recipe = shlex.split(unit.get("#ExecStart", ""))
    if not c.check(option_value(recipe, "--socket") or "", "the unit shows a Unix-socket recipe"):
        return
    documented_socket = option_value(recipe, "--socket")[len("unix:"):]
    for where, other in lines:
        if (option_value(other, "--socket") or "").startswith("unix:"):
            c.equal(other[1:], recipe[1:], "the Unix-socket recipe is the unit's: " + where)
    unix_work = os.path.join(work, "unix")
    os.mkdir(unix_work)
    spool = os.path.join(unix_work, "spool")
    socket_folder = os.path.join(spool, os.path.basename(os.path.dirname(documented_socket)))
    os.makedirs(socket_folder)
    os.chmod(spool, 0o755)
    os.chown(socket_folder, 0, grp.getgrnam("postfix").gr_gid)  # install -d -o root -g postfix -m 0770
    os.chmod(socket_folder, 0o770)
    socket_path = os.path.join(socket_folder, os.path.basename(documented_socket))
    argv = replaced(recipe, args.milter, {"--list": list_path, "--socket": "unix:" + socket_path})
    groups = unit.get("#SupplementaryGroups", "")
    runner = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--groups=" + ",".join(groups.split()),
              "sh", "-c", "umask %s && exec \"$@\"" % unit.get("UMask", "0022"), "sh"]
    milter = Milter(cleanup, args.milter, unix_work, list_path, socket_spec="unix:" + socket_path, command=argv,
                    runner=runner)
    milter.start()
    st = os.stat(socket_path)
    c.equal((grp.getgrgid(st.st_gid).gr_name, oct(st.st_mode & 0o777)),
            (option_value(recipe, "--socket-group"), oct(int(option_value(recipe, "--socket-mode"), 8))),
            "the socket's group and mode as the recipe sets them")
    pf = Postfix(cleanup, unix_work, "unix:" + socket_path)
    pf.start()
    screens_todays_mail(c, pf.port, "unit's Unix-socket recipe")

    # A second milter on the same socket is refused; the first runs on.
    second = subprocess.run(runner + argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=20)
    c.equal(second.returncode, 1, "a second milter on a live socket does not start")
    c.check(second.stderr.count("\n") == 1 and "another milter answers on" in second.stderr,
            "one line says why: %r" % second.stderr)
    c.equal(send_one(pf.port, ng_in_body(200))[0], 550, "the first milter still answers on its socket")
    # A milter killed leaves its socket behind; the next start replaces it.
    milter.kill()
    c.check(os.path.exists(socket_path), "a killed milter leaves a stale socket")
    milter.start()
    c.equal(send_one(pf.port, ng_in_body(201))[0], 550, "the stale socket replaced")

    # 3. A list that would refuse every message is held back when the file
    # changes (said each time it changes), and taken on SIGHUP.
    def write_words(data):
        tmp = list_path + ".new"
        with open(tmp, "wb") as f:
            f.write(data)
        os.chmod(tmp, 0o644)
        os.rename(tmp, list_path)

    size = milter.log_size()
    write_words(sjis_list(NG_WORDS) + b" \n")
    wait_for(lambda: " not taken: " in milter.log_since(size), 10, "the change to be held back")
    c.check("only-space" in milter.log_since(size), "the finding logged:\n" + milter.log_since(size))
    c.equal(send_one(pf.port, clean_japanese(202))[0], 250, "the list in use stays: clean mail taken")
    size = milter.log_size()
    write_words(sjis_list(NG_WORDS) + b"Content\n")
    wait_for(lambda: " not taken: " in milter.log_since(size), 10, "the next change to be held back too")
    # SIGHUP (systemctl reload) overrides no blocking finding.
    size = milter.log_size()
    milter.proc.send_signal(signal.SIGHUP)
    wait_for(lambda: " not taken: " in milter.log_since(size), 10, "SIGHUP to hold the list back too")
    c.check("header-word" in milter.log_since(size), "SIGHUP logs why:\n" + milter.log_since(size))
    c.check(" loaded: " not in milter.log_since(size), "nothing loaded:\n" + milter.log_since(size))
    c.equal(send_one(pf.port, clean_japanese(203))[0], 250, "the list in use stays after SIGHUP")
    # Cut to one word of three: more than half gone, held back, on SIGHUP too.
    size = milter.log_size()
    write_words(sjis_list(["viagra"]))
    wait_for(lambda: " not taken: " in milter.log_since(size), 10, "the shrunk list to be held back")
    c.check("more than half gone" in milter.log_since(size), "why:\n" + milter.log_since(size))
    size = milter.log_size()
    milter.proc.send_signal(signal.SIGHUP)
    wait_for(lambda: " not taken: " in milter.log_since(size), 10, "SIGHUP to hold the shrunk list back")
    c.equal(send_one(pf.port, ng_in_body(204))[0], 550, "the lost words still refused")
    # A list cut after a Shift_JIS lead byte, as a slow writer leaves it: the
    # fragment 0x93 would refuse every message holding 東 and the like.
    size = milter.log_size()
    write_words(sjis_list(NG_WORDS[:2]) + "東".encode("shift_jis")[:1])
    wait_for(lambda: " not taken: " in milter.log_since(size), 10, "the cut list to be held back")
    size = milter.log_size()
    milter.proc.send_signal(signal.SIGHUP)
    wait_for(lambda: " not taken: " in milter.log_since(size), 10, "SIGHUP to hold the cut list back")
    c.check("cut-word" in milter.log_since(size), "the cut word named:\n" + milter.log_since(size))
    c.equal(send_one(pf.port, message(205, "東京の会議", "東京で会いましょう。"))[0], 250,
            "clean mail with 東 taken: the fragment is not in use")
    c.equal(send_one(pf.port, ng_in_body(206))[0], 550, "the list in use still screens")
    # A list written in place slowly, SIGHUP in the middle: never used
    # half-written; the whole list is taken once the writer has stopped.
    size = milter.log_size()
    whole = sjis_list(NG_WORDS + ["東京特売"])
    with open(list_path, "r+b") as f:
        f.truncate(0)
        f.write(whole[:len(whole) * 6 // 10])
        f.flush()
        milter.proc.send_signal(signal.SIGHUP)
        time.sleep(0.6)
        f.write(whole[len(whole) * 6 // 10:])
    wait_for(lambda: " loaded: " in milter.log_since(size), 10, "the whole list to be loaded")
    c.check(" not taken: " not in milter.log_since(size) and milter.log_since(size).count(" loaded: ") == 1,
            "the half list never read:\n" + milter.log_since(size))
    c.equal(send_one(pf.port, message(207, "ご案内", "東京特売のお知らせ"))[0], 550, "the last word in use")
    # Tidy findings are logged and never keep a list from use, on SIGHUP too.
    size = milter.log_size()
    write_words(sjis_list(NG_WORDS + ["東京特売", "未承諾広告"]))
    wait_for(lambda: " loaded: " in milter.log_since(size), 10, "the list with a duplicate to be loaded")
    c.check("list check: " in milter.log_since(size) and ": duplicate: " in milter.log_since(size),
            "the tidy finding logged:\n" + milter.log_since(size))
    size = milter.log_size()
    milter.proc.send_signal(signal.SIGHUP)
    wait_for(lambda: " loaded: " in milter.log_since(size), 10, "SIGHUP to take the tidy list")
    # A list written in UTF-8, with an empty line, read as it is: words as
    # the list writes them, by the lines of the file.
    size = milter.log_size()
    write_words("出会い系\n\nviagra\n未承諾広告\n".encode())
    wait_for(lambda: " loaded: " in milter.log_since(size), 10, "the UTF-8 list to be loaded")
    c.equal(send_one(pf.port, ng_in_body(208))[0], 550, "Japanese spam refused with a UTF-8 list")
    c.check(re.search(r'reject reason=ng-word word="未承諾広告" line=4 ', milter.log_since(size)),
            "the word as the list writes it, on its line of the file:\n" + milter.log_since(size))
    c.equal(send_one(pf.port, clean_japanese(209))[0], 250, "clean mail taken with a UTF-8 list")
    pf.wait_idle()


GROUPS = {
    "actions": group_actions,
    "corpus": lambda args, c, cleanup: group_corpus(args, c, cleanup, ["--mode", "iso-2022-jp"], []),
    "corpus-full-mime": lambda args, c, cleanup: group_corpus(args, c, cleanup, [], ["--full-mime"]),
    "documented": group_documented,
    "load": group_load,
    "faults": group_faults,
    "soak": group_soak,
}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("group", choices=sorted(GROUPS))
    p.add_argument("--milter", required=True)
    p.add_argument("--filter", required=True)
    p.add_argument("--source-dir", required=True)
    p.add_argument("--sanitized", action="store_true")
    args = p.parse_args()
    if not have_postfix():
        print("SKIP: Postfix is not installed (Debian: apt-get install postfix)")
        return SKIP
    if os.geteuid() != 0:
        print("SKIP: a private Postfix instance needs root (its master switches to the mail owner)")
        return SKIP
    if args.group == "actions" and text_string_to_metric_families is None:
        print("SKIP: Python's prometheus_client is not installed (Debian: apt-get install python3-prometheus-client)")
        return SKIP
    c = Checks()
    cleanup = Cleanup()
    # The milter runs as nobody, who cannot reach a build inside a folder
    # only its owner may enter (a checkout under /root or in a mktemp -d
    # folder): it runs from a copy in a folder everyone may enter.
    programs = tempfile.mkdtemp(prefix="ngscreen-milter-programs.")
    cleanup.add(lambda: shutil.rmtree(programs, ignore_errors=True))
    os.chmod(programs, 0o755)
    args.milter = shutil.copy(args.milter, os.path.join(programs, os.path.basename(args.milter)))
    os.chmod(args.milter, 0o755)
    # A stop from ctest (timeout) still stops Postfix and the milter.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        GROUPS[args.group](args, c, cleanup)
    except AssertionError as e:
        c.check(False, str(e))
    finally:
        cleanup.run()
    if c.failures:
        print("%s: %d check(s) failed" % (args.group, c.failures))
        return 1
    print("%s: all checks passed" % args.group)
    return 0


if __name__ == "__main__":
    sys.exit(main())
