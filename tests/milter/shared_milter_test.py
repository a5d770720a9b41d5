#!/usr/bin/env python3
"""shared_milter_test.py — several mail servers sharing one milter over TCP,
as the README's "Several mail servers" section sets it up.

One ngscreen-milter listens on inet:PORT@127.0.0.1; two private Postfix
instances (postfix_harness.Postfix), each with its own configuration, queue,
port and Maildir, name it in smtpd_milters. Checked:
  - each server refuses a message with an NG word (550) and delivers a clean
    one, one after the other and with both servers' sessions at once;
  - the list distributed anew (a new file renamed over the old, as
    configuration management writes it) and reloaded with SIGHUP (what
    `systemctl reload` sends) is in use for both servers;
  - the milter's log has one line per message of either server;
  - with the milter stopped, both servers answer 451 and deliver nothing
    (milter_default_action = tempfail).
Everything listens on 127.0.0.1 only and is stopped at the end.

    shared_milter_test.py --milter PATH --filter PATH --source-dir DIR

Needs root and Debian's postfix (77 otherwise).
"""

import argparse
import os
import shutil
import signal
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from milter_test import NEW_WORD, NG_WORDS, Checks, clean_japanese, message, ng_in_body, sjis_list  # noqa: E402
from postfix_harness import SKIP, Cleanup, Milter, Postfix, Session, have_postfix, send_one, wait_for  # noqa: E402


def write_list(path, words):
    tmp = path + ".new"
    with open(tmp, "wb") as f:
        f.write(sjis_list(words))
    os.chmod(tmp, 0o644)
    os.rename(tmp, path)


def new_word_message(seq):
    return message(seq, "お知らせ", "本日のお知らせ: " + NEW_WORD + " をご覧ください。\n")


def run(args, c, cleanup):
    work = tempfile.mkdtemp(prefix="ngscreen-shared.")
    cleanup.add(lambda: shutil.rmtree(work, ignore_errors=True))
    os.chmod(work, 0o755)
    # The milter runs as nobody, from a copy anyone may reach.
    milter_copy = shutil.copy(args.milter, os.path.join(work, "ngscreen-milter"))
    os.chmod(milter_copy, 0o755)
    list_path = os.path.join(work, "NGWORD.txt")
    write_list(list_path, NG_WORDS)

    milter = Milter(cleanup, milter_copy, work, list_path)
    milter.start()
    c.check(milter.socket_spec.startswith("inet:") and milter.socket_spec.endswith("@127.0.0.1"),
            "the milter listens on TCP at 127.0.0.1: " + milter.socket_spec)

    servers = []
    for name in ("mx1", "mx2"):
        folder = os.path.join(work, name)
        os.mkdir(folder)
        pf = Postfix(cleanup, folder, milter.socket_spec)
        pf.start()
        servers.append((name, pf))
    c.check(servers[0][1].port != servers[1][1].port, "two servers on two ports")

    # One after the other.
    seq = 0
    for name, pf in servers:
        seq += 1
        c.equal(send_one(pf.port, ng_in_body(seq))[0], 550, name + ": NG word refused")
        seq += 1
        c.equal(send_one(pf.port, clean_japanese(seq))[0], 250, name + ": clean mail taken")
    for name, pf in servers:
        pf.wait_idle()
        c.equal(len(pf.delivered()), 1, name + ": the clean message delivered into its own Maildir")

    # Both servers' sessions at once: each thread sends its own messages.
    results = {}

    def sessions(name, port, first):
        s = Session(port)
        got = []
        try:
            for i in range(10):
                m = ng_in_body(first + i) if i % 2 == 0 else clean_japanese(first + i)
                got.append(s.send(m)[0])
        finally:
            s.close()
        results[name] = got

    threads = [threading.Thread(target=sessions, args=(name, pf.port, 100 * (n + 1)))
               for n, (name, pf) in enumerate(servers)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(120)
    for name, _ in servers:
        c.equal(results.get(name), [550, 250] * 5, name + ": answers with both servers sending at once")
    for name, pf in servers:
        pf.wait_idle()
        c.equal(len(pf.delivered()), 6, name + ": every clean message delivered")

    # The administrator's configuration management writes the new list and
    # reloads the milter (systemctl reload sends SIGHUP).
    size = milter.log_size()
    write_list(list_path, NG_WORDS + [NEW_WORD])
    milter.proc.send_signal(signal.SIGHUP)
    wait_for(lambda: " loaded: " in milter.log_since(size) and str(len(NG_WORDS) + 1) + " words" in
             milter.log_since(size), 10, "the reloaded list:\n" + milter.log_since(size))
    for name, pf in servers:
        seq += 1
        c.equal(send_one(pf.port, new_word_message(seq))[0], 550, name + ": the new list's word refused")

    # One log line per message, from either server: 2 + 10 + 1 messages each.
    lines = [line for line in milter.log().splitlines() if " reason=" in line]
    c.equal(len(lines), 2 * 13, "one log line per message of both servers:\n" + milter.log())
    c.equal(sum(" reject reason=ng-word " in line for line in lines), 2 * 7, "NG-word refusals logged")

    # The shared milter stops: both servers keep the mail with 451.
    milter.stop()
    for name, pf in servers:
        seq += 1
        c.equal(send_one(pf.port, clean_japanese(seq))[0], 451, name + ": milter away, 451 (tempfail)")
    for name, pf in servers:
        pf.wait_idle()
        c.equal(len(pf.delivered()), 6, name + ": nothing delivered while the milter is away")


def main():
    p = argparse.ArgumentParser()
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
    c = Checks()
    cleanup = Cleanup()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        run(args, c, cleanup)
    except AssertionError as e:
        c.check(False, str(e))
    finally:
        cleanup.run()
    if c.failures:
        print("shared: %d check(s) failed" % c.failures)
        return 1
    print("shared: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
