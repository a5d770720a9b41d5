#!/usr/bin/env python3
"""protocol_test.py — milter sessions a mail server seldom or never
produces, scripted through miltertest (Debian's miltertest package) against
a running ngscreen-milter.

    protocol_test.py --milter PATH --miltertest PATH --source-dir DIR

Each case is one Lua script (built here, so that the ISO-2022-JP and base64
texts are made by Python's own codecs) run by miltertest; a failed check
makes it exit non-zero with the case's name. Header values stay under about
1.5 KB: miltertest overflows past that. miltertest puts the space after the
colon in front of a header value itself when the milter asks for it, as a
server does, so values are written here without it. Cases:
  options     what the milter asks for when everything is offered
  chunks      a CRLF multipart body whose NG word is in a base64 part, sent
              in chunks of 1, 2, 3, 7 and 64 bytes (every "\\r\\n" split
              somewhere): refused each time; its clean twin accepted
  abort       a message aborted mid-body, then a clean one on the same
              connection (nothing carried over); a connection dropped
              mid-message, then a new connection
  no-options  a server that offers no protocol options: header values come
              without their leading space
  size        past --max-size: the rest is read and not kept (body
              skipping is never asked for), and the whole size is logged
  skip        IPv6 and IPv4-mapped client networks, an authenticated sender
  no-addhdrs  a server that does not let the milter add fields: a message
              to tag gets a temporary failure, never a silent accept
  forged-tag  fields named like the tag field (any case) sent by the client
              are deleted, index by index, and the milter's own is added;
              with a reject they are left (the message is not kept); a
              server that does not let the milter remove fields gets a
              temporary failure
  hostile-macros  a queue id, a login name and header values holding line
              ends, control bytes and non-UTF-8: one log line per message,
              none forged
  out-of-memory   the milter built with its allocation-failure seam, failing
              once at each step of a message: 451 4.3.0 each time (at DATA
              or the end when the step failed was one the milter does not
              answer), then the next message screened as usual

Exit 0 pass, 1 fail, 77 skipped (no miltertest).
"""

import argparse
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from postfix_harness import SKIP, Cleanup, Milter  # noqa: E402


def lua(data):
    """A Lua string literal holding `data` (bytes or str) exactly."""
    if isinstance(data, str):
        data = data.encode()
    out = []
    for b in data:
        out.append(chr(b) if 0x20 <= b < 0x7F and b not in (0x22, 0x5C) else "\\%03d" % b)
    return '"' + "".join(out) + '"'


def jis(text):
    return text.encode("iso-2022-jp")


def encoded_word(text):
    return b"=?ISO-2022-JP?B?" + base64.b64encode(jis(text)) + b"?="


def multipart_body(text):
    """CRLF lines; the Japanese text only in a base64 part, so the part is
    found only when the delimiter lines are seen as lines."""
    part = base64.b64encode(jis(text))
    return (b"--b1\r\nContent-Type: text/plain; charset=US-ASCII\r\n\r\nhello\r\n"
            b"--b1\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
            part + b"\r\n--b1--\r\n")


PRELUDE = r"""
local sock = SOCKET
local function check(ok, what)
  if not ok then
    mt.echo("FAIL: " .. what)
    error("FAIL: " .. what)
  end
end
-- miltertest takes the protocol options before the actions, whatever its
-- manual says; nil or 0 offers everything.
local function open(actions, steps)
  local conn = mt.connect(sock, 20, 0.1)
  check(conn ~= nil, "connect")
  check(mt.negotiate(conn, 6, steps, actions) == nil, "negotiate")
  return conn
end
local function start(conn, host, ip)
  check(mt.conninfo(conn, host or "client.example", ip or "192.0.2.1") == nil, "conninfo")
end
local function envelope(conn, qid)
  mt.macro(conn, SMFIC_MAIL, "i", qid)
  check(mt.mailfrom(conn, "<s@example.org>") == nil, "mailfrom")
  -- No RCPT: the milter asks the server not to send it.
end
local function headers(conn, list)
  for _, h in ipairs(list) do check(mt.header(conn, h[1], h[2]) == nil, "header " .. h[1]) end
  check(mt.eoh(conn) == nil, "eoh")
end
local function chunks(conn, body, size)
  local i = 1
  while i <= #body do
    check(mt.bodystring(conn, string.sub(body, i, i + size - 1)) == nil, "body chunk")
    i = i + size
  end
end
-- miltertest compares a reply only in its three-part form.
local function refused(conn, what, text)
  check(mt.eom(conn) == nil, "eom " .. what)
  text = text or "Message refused: it contains a word that is not accepted here"
  check(mt.eom_check(conn, MT_SMTPREPLY, "550", "5.7.1", text), what .. ": 550 5.7.1 " .. text)
end
local function accepted(conn, what)
  check(mt.eom(conn) == nil, "eom " .. what)
  check(mt.getreply(conn) == SMFIR_ACCEPT, what .. ": accepted")
end
"""


def cases():
    ng_subject = encoded_word("未承諾広告のお知らせ")
    clean_subject = encoded_word("会議")
    mime = [("MIME-Version", "1.0"), ("Content-Type", 'multipart/mixed; boundary="b1"')]
    ng_body = multipart_body("本日限りの未承諾広告です。")
    clean_body = multipart_body("来週の会議の資料です。")
    c = {}

    c["options"] = """
local conn = open(nil, nil)
check(mt.test_option(conn, SMFIP_HDR_LEADSPC), "asks for the leading space")
-- A message past --max-size is read to its end (not kept), so that its
-- whole size is logged: no body skipping.
check(not mt.test_option(conn, SMFIP_SKIP), "never asks for body skipping")
check(mt.test_action(conn, SMFIF_ADDHDRS), "asks to add fields")
check(mt.test_action(conn, SMFIF_CHGHDRS), "asks to change fields")
-- Answers the server need not wait for: connect, MAIL, each header field,
-- the end of the header, each body piece.
check(mt.test_option(conn, SMFIP_NR_CONN), "no answer to connect")
check(mt.test_option(conn, SMFIP_NR_MAIL), "no answer to MAIL")
check(mt.test_option(conn, SMFIP_NR_HDR), "no answer to header fields")
check(mt.test_option(conn, SMFIP_NR_EOH), "no answer to the end of the header")
check(mt.test_option(conn, SMFIP_NR_BODY), "no answer to body pieces")
check(mt.test_option(conn, SMFIP_NOHELO), "no HELO")
check(mt.test_option(conn, SMFIP_NORCPT), "no RCPT")
check(mt.test_option(conn, SMFIP_NOUNKNOWN), "no unknown commands")
check(mt.test_action(conn, SMFIF_QUARANTINE), "asks to quarantine")
mt.disconnect(conn)
"""

    lines = ["local conn = open(nil, nil)", "start(conn)"]
    for size in (1, 2, 3, 7, 64):
        for name, body, ng in (("ng", ng_body, True), ("clean", clean_body, False)):
            what = lua("%s body in chunks of %d" % (name, size))
            lines.append("envelope(conn, %s)" % lua("CHUNK%s%d" % (name.upper(), size)))
            lines.append("headers(conn, {{\"Subject\", %s}, {%s, %s}, {%s, %s}})" %
                         (lua(clean_subject), lua(mime[0][0]), lua(mime[0][1]), lua(mime[1][0]),
                          lua(mime[1][1])))
            lines.append("chunks(conn, %s, %d)" % (lua(body), size))
            lines.append(("refused(conn, %s)" if ng else "accepted(conn, %s)") % what)
            if not ng:
                lines.append("check(not mt.eom_check(conn, MT_HDRADD), %s)" % lua("no field added to clean mail"))
    lines.append("mt.disconnect(conn)")
    c["chunks"] = "\n".join(lines)

    # A structure deeper than full-MIME mode reads, with clean Japanese text
    # at the bottom: refused as too deep to screen (--on-too-deep, reject by
    # default), with its own reply and log reason.
    deep = clean_body
    for level in range(2, 110):
        deep = (b"--d%d\r\nContent-Type: multipart/mixed; boundary=\"d%d\"\r\n\r\n" % (level, level - 1) + deep +
                b"\r\n--d%d--\r\n" % level)
    deep = deep.replace(b"boundary=\"d1\"", b"boundary=\"b1\"")
    c["too_deep"] = """
local conn = open(nil, nil)
start(conn)
envelope(conn, "DEEP1")
headers(conn, {{"Subject", %(clean)s}, {"MIME-Version", "1.0"}, {"Content-Type", 'multipart/mixed; boundary="d109"'}})
chunks(conn, %(deep)s, 65536)
refused(conn, "a structure too deep to screen", "Message refused: its structure is too deep to screen")
mt.disconnect(conn)
""" % {"clean": lua(clean_subject), "deep": lua(deep)}

    c["abort"] = """
local conn = open(nil, nil)
start(conn)
envelope(conn, "ABORTED1")
headers(conn, {{"Subject", %(ng)s}})
check(mt.bodystring(conn, %(part)s) == nil, "part of a body")
check(mt.abort(conn) == nil, "abort")
envelope(conn, "AFTERABORT")
headers(conn, {{"Subject", %(clean)s}})
check(mt.bodystring(conn, %(cleanbody)s) == nil, "body")
accepted(conn, "message after an aborted one")
envelope(conn, "DROPPED1")
headers(conn, {{"Subject", %(ng)s}})
check(mt.bodystring(conn, %(part)s) == nil, "part of a body")
mt.disconnect(conn, false)
conn = open(nil, nil)
start(conn)
envelope(conn, "AFTERDROP")
headers(conn, {{"Subject", %(ng)s}})
check(mt.bodystring(conn, %(cleanbody)s) == nil, "body")
refused(conn, "new connection after a dropped one")
mt.disconnect(conn)
""" % {"ng": lua(ng_subject), "clean": lua(clean_subject), "part": lua(jis("途中まで") + b"\r\n"),
       "cleanbody": lua(jis("会議の資料です") + b"\r\n")}

    # No protocol options offered: no leading space, no skipping.
    c["no-options"] = """
local conn = open(nil, SMFIP_NOUNKNOWN)
check(not mt.test_option(conn, SMFIP_HDR_LEADSPC), "no leading space asked when not offered")
start(conn)
envelope(conn, "NOLEADSPC1")
headers(conn, {{"Subject", %(ng)s}})
check(mt.bodystring(conn, %(cleanbody)s) == nil, "body")
refused(conn, "NG word in a value sent without its leading space")
envelope(conn, "NOLEADSPC2")
headers(conn, {{"Subject", %(clean)s}})
check(mt.bodystring(conn, %(cleanbody)s) == nil, "body")
accepted(conn, "clean message, no leading space")
mt.disconnect(conn)
""" % {"ng": lua(ng_subject), "clean": lua(clean_subject), "cleanbody": lua(jis("会議の資料です") + b"\r\n")}

    # The plain milter tags mail without Japanese text and refuses NG words.
    c["forged-tag"] = """
local conn = open(nil, nil)
start(conn)
envelope(conn, "FORGED1")
headers(conn, {{"X-NGScreen", "accept; reason=japanese"}, {"Subject", "Lunch"}, {"x-ngscreen", "accept"},
               {"X-NGSCREEN", "accept"}})
check(mt.bodystring(conn, %(english)s) == nil, "body")
check(mt.eom(conn) == nil, "eom")
check(mt.getreply(conn) == SMFIR_ACCEPT, "forged tags: accepted")
check(mt.eom_check(conn, MT_HDRDELETE, "X-NGScreen"), "forged tags deleted")
check(mt.eom_check(conn, MT_HDRADD, "X-NGScreen", " reject; reason=no-japanese"), "own tag added")
envelope(conn, "FORGED2")
headers(conn, {{"X-NGScreen", "accept"}, {"Subject", %(ng)s}})
check(mt.bodystring(conn, %(cleanbody)s) == nil, "body")
refused(conn, "forged tag on an NG-word message")
check(not mt.eom_check(conn, MT_HDRDELETE), "nothing deleted from a refused message")
envelope(conn, "FORGED3")
headers(conn, {{"Subject", %(clean)s}, {"X-NGScreen-Note", "not the tag field"}})
check(mt.bodystring(conn, %(cleanbody)s) == nil, "body")
accepted(conn, "a field whose name only starts like the tag field")
check(not mt.eom_check(conn, MT_HDRDELETE), "a longer name is not the tag field")
mt.disconnect(conn)
conn = open(SMFIF_ADDHDRS, nil)
start(conn)
envelope(conn, "FORGEDNOCHG")
headers(conn, {{"X-NGScreen", "accept"}, {"Subject", "Lunch"}})
check(mt.bodystring(conn, %(english)s) == nil, "body")
check(mt.eom(conn) == nil, "eom")
check(mt.eom_check(conn, MT_SMTPREPLY, "451", "4.3.0", "Message could not be screened, try again later"),
      "a forged tag that cannot be removed: 451, not the sender's verdict")
mt.disconnect(conn)
""" % {"ng": lua(ng_subject), "clean": lua(clean_subject), "cleanbody": lua(jis("会議の資料です") + b"\r\n"),
       "english": lua(b"Are we still on for Friday?\r\n")}

    # Values a client or a careless server could put in macros and fields.
    forged = b"\nngscreen-milter: FAKE: accept reason=japanese"
    lines = ["local conn"]
    for n, (qid, user) in enumerate([
            (b"HOSTILE1" + forged, None),
            (b"HOSTILE2\r\x1b[2J\r\nngscreen-milter: FAKE", None),
            (b"HOSTILE3 \xff\xfe action=accept", None),
            (b"HOSTILE4\xe2\x80\xa8\xc2\x85FAKE", None),
            (b"HOSTILE5", b"mallory" + forged),
    ]):
        macros = [lua("i"), lua(qid)]
        if user:
            macros += [lua("{auth_authen}"), lua(user)]
        lines += [
            "conn = open(nil, nil)",
            "start(conn, %s, \"192.0.2.7\")" % lua("client\n.example FAKE: accept"),
            "mt.macro(conn, SMFIC_MAIL, %s)" % ", ".join(macros),
            "check(mt.mailfrom(conn, %s) == nil, \"mailfrom\")" % lua("<a\n@example.org>"),
        ]
        if user:
            lines += ["check(mt.data(conn) == nil, \"data\")",
                      "check(mt.getreply(conn) == SMFIR_ACCEPT, \"authenticated sender skipped\")"]
        else:
            lines += ["headers(conn, {{\"Subject\", %s}})" % lua(ng_subject),
                      "check(mt.bodystring(conn, %s) == nil, \"body\")" % lua(jis("会議の資料です") + b"\r\n"),
                      "refused(conn, %s)" % lua("hostile macros %d" % n)]
        lines.append("mt.disconnect(conn)")
    c["hostile-macros"] = "\n".join(lines)
    return c


def cases_limited():
    """For the milter started with a 4 KB limit, tag actions and skip rules."""
    ng_subject = encoded_word("未承諾広告")
    big = (jis("会議の資料です") + b"\r\n") * 600  # about 11 KB
    c = {}
    c["size"] = """
local conn = open(nil, nil)
start(conn)
envelope(conn, "BIGREAD")
headers(conn, {{"Subject", %(ng)s}})
chunks(conn, %(big)s, 1024)
refused(conn, "too large, reject action", "Message too large to be screened")
mt.disconnect(conn)
conn = open(nil, SMFIP_NOUNKNOWN)
check(not mt.test_option(conn, SMFIP_SKIP), "no skipping asked when not offered")
start(conn)
envelope(conn, "BIGNOSKIP")
headers(conn, {{"Subject", %(ngnospace)s}})
chunks(conn, %(big)s, 1024)
refused(conn, "too large, read to its end without skipping", "Message too large to be screened")
mt.disconnect(conn)
""" % {"ng": lua(ng_subject), "ngnospace": lua(ng_subject), "big": lua(big)}

    body = lua(jis("会議の資料です") + b"\r\n")
    c["skip"] = """
local function one(ip, qid, auth)
  local conn = open(nil, nil)
  start(conn, "client.example", ip)
  if auth then mt.macro(conn, SMFIC_MAIL, "i", qid, "{auth_authen}", auth) else mt.macro(conn, SMFIC_MAIL, "i", qid) end
  check(mt.mailfrom(conn, "<s@example.org>") == nil, "mailfrom")
  -- A message not screened is accepted at DATA, before its header.
  check(mt.data(conn) == nil, "data")
  if mt.getreply(conn) == SMFIR_ACCEPT then mt.disconnect(conn) return "skipped" end
  check(mt.header(conn, "Subject", %(ng)s) == nil, "header")
  check(mt.eoh(conn) == nil, "eoh")
  check(mt.bodystring(conn, %(body)s) == nil, "body")
  check(mt.eom(conn) == nil, "eom")
  local tagged = mt.eom_check(conn, MT_HDRADD, "X-NGScreen", " reject; reason=ng-word")
  mt.disconnect(conn)
  if tagged then return "tagged" end
  return "other"
end
check(one("2001:db8::5", "V6SKIP") == "skipped", "listed IPv6 network skipped")
check(one("2001:db9::5", "V6SCREEN") == "tagged", "other IPv6 client screened and tagged")
check(one("::ffff:10.1.2.3", "MAPPEDSKIP") == "skipped", "IPv4-mapped client of a listed IPv4 network skipped")
check(one("192.0.2.1", "AUTHSKIP", "alice") == "skipped", "authenticated sender skipped")
check(one("192.0.2.1", "PLAIN") == "tagged", "unauthenticated sender screened")
""" % {"ng": lua(ng_subject), "body": body}

    c["no-addhdrs"] = """
local conn = open(SMFIF_QUARANTINE, nil)
start(conn)
envelope(conn, "NOADDHDRS")
headers(conn, {{"Subject", %(ng)s}})
check(mt.bodystring(conn, %(body)s) == nil, "body")
check(mt.eom(conn) == nil, "eom")
check(mt.getreply(conn) == SMFIR_REPLYCODE or mt.getreply(conn) == SMFIR_TEMPFAIL, "tempfail, not accept")
check(mt.eom_check(conn, MT_SMTPREPLY, "451", "4.3.0", "Message could not be screened, try again later"), "451 reply")
mt.disconnect(conn)
""" % {"ng": lua(ng_subject), "body": body}
    return c


def cases_out_of_memory():
    """For the milter built with its seam, failing once at each step."""
    ng_subject = encoded_word("未承諾広告")
    body = lua(jis("会議の資料です") + b"\r\n")
    return {"out-of-memory": """
local function tempfailed(conn)
  local r = mt.getreply(conn)
  return r == SMFIR_REPLYCODE or r == SMFIR_TEMPFAIL
end
-- A whole message; the step whose answer was a temporary failure. The
-- milter does not answer MAIL, a header or the end of the header, so a
-- failure there is answered at the next step it answers.
local function through(conn, qid)
  envelope(conn, qid)
  check(mt.data(conn) == nil, "data")
  if tempfailed(conn) then return "data" end
  check(mt.header(conn, "Subject", %(ng)s) == nil, "header")
  check(mt.eoh(conn) == nil, "eoh")
  check(mt.bodystring(conn, %(body)s) == nil, "body")
  if tempfailed(conn) then return "body" end
  check(mt.eom(conn) == nil, "eom")
  if mt.eom_check(conn, MT_SMTPREPLY, "451", "4.3.0", "Message could not be screened, try again later") then
    return "eom"
  end
  return "none"
end
local conn = open(nil, nil)
start(conn)
check(through(conn, "OOMENVFROM") == "data", "out of memory at MAIL: 451 at DATA")
check(mt.abort(conn) == nil, "abort")
check(through(conn, "OOMHEADER") == "eom", "out of memory at a header: 451 at the end")
check(mt.abort(conn) == nil, "abort")
check(through(conn, "OOMBODY") == "eom", "out of memory in the body: 451 at the end")
check(mt.abort(conn) == nil, "abort")
check(through(conn, "OOMEOM") == "eom", "out of memory at the end: 451 4.3.0")
envelope(conn, "OOMAFTER")
headers(conn, {{"Subject", %(ng)s}})
check(mt.bodystring(conn, %(body)s) == nil, "body")
refused(conn, "the next message screened as usual")
mt.disconnect(conn)
""" % {"ng": lua(ng_subject), "body": body}}


def run_cases(miltertest, work, milter, table, failures):
    for name, body in table.items():
        path = os.path.join(work, name + ".lua")
        with open(path, "w") as f:
            f.write(PRELUDE.replace("SOCKET", lua(milter.socket_spec)) + body)
        r = subprocess.run([miltertest, "-s", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           errors="replace", timeout=60)
        if r.returncode != 0 or not milter.alive():
            failures.append(name)
            print("FAIL: %s (miltertest status %d, milter %s)\n%s" %
                  (name, r.returncode, "alive" if milter.alive() else "gone", r.stdout[-2000:]))
        else:
            print("ok: " + name)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--milter", required=True)
    p.add_argument("--miltertest", default=shutil.which("miltertest"))
    p.add_argument("--fault-seam-milter", help="the milter built with its allocation-failure seam")
    args = p.parse_args()
    if not args.miltertest:
        print("SKIP: miltertest is not installed (Debian: apt-get install miltertest)")
        return SKIP
    cleanup = Cleanup()
    failures = []
    try:
        work = tempfile.mkdtemp(prefix="ngscreen-protocol.")
        os.chmod(work, 0o755)
        cleanup.add(lambda: shutil.rmtree(work, ignore_errors=True))
        list_path = os.path.join(work, "NGWORD.txt")
        with open(list_path, "wb") as f:
            f.write("未承諾広告\n出会い系\n".encode("shift_jis"))
        os.chmod(list_path, 0o644)
        plain = Milter(cleanup, args.milter, work, list_path)
        plain.log_path = os.path.join(work, "plain.log")
        plain.start()
        run_cases(args.miltertest, work, plain, cases(), failures)
        limited = Milter(cleanup, args.milter, work, list_path,
                         ["--max-size", "4K", "--on-too-large", "reject", "--on-ng-word", "tag", "--skip-network",
                          "2001:db8::/32", "--skip-network", "10.0.0.0/8"])
        limited.log_path = os.path.join(work, "limited.log")
        limited.start()
        run_cases(args.miltertest, work, limited, cases_limited(), failures)
        if args.fault_seam_milter:
            os.environ["NGSCREEN_MILTER_FAIL_ALLOCATION"] = "envfrom,header,body,eom"
            try:
                seam = Milter(cleanup, args.fault_seam_milter, work, list_path)
                seam.log_path = os.path.join(work, "seam.log")
                seam.start()
            finally:
                del os.environ["NGSCREEN_MILTER_FAIL_ALLOCATION"]
            run_cases(args.miltertest, work, seam, cases_out_of_memory(), failures)
            got = re.findall(r"^ngscreen-milter: (\S+): (.*)$", seam.log(), re.M)
            # Memory runs out at MAIL before the queue id is taken.
            want = [(qid, "error reason=out-of-memory action=tempfail")
                    for qid in ("NOQUEUE", "OOMHEADER", "OOMBODY", "OOMEOM")]
            outcomes = [g for g in got if g[0].startswith(("OOM", "NOQUEUE"))]
            if outcomes[:4] != want or not (len(outcomes) == 5 and outcomes[4][0] == "OOMAFTER"
                                           and outcomes[4][1].startswith("reject reason=ng-word")):
                failures.append("log: out of memory")
                print("FAIL: out-of-memory log lines: got %r, want %r and then OOMAFTER refused" % (outcomes, want))
        log = plain.log() + limited.log()
        # miltertest sends no macros on a session whose options were given, so
        # some lines carry no queue id.
        for want in (r"CHUNKNG1: reject reason=ng-word", r"AFTERABORT: accept reason=japanese",
                     r"V6SKIP: skip reason=network client=2001:db8::5", r"AUTHSKIP: skip reason=authenticated user=alice",
                     r": unscreened reason=too-large action=reject size=\d{5} ",
                     r"DEEP1: reject reason=too-deep action=reject size=\d+ ",
                     r": error reason=header-not-added action=tempfail",
                     r"FORGED1: reject reason=no-japanese action=tag size=\d+ time=\S+ removed=3$",
                     r"FORGED2: reject reason=ng-word word=\"\S+\" line=1 action=reject size=\d+ time=\S+$",
                     r"FORGEDNOCHG: error reason=header-not-removed action=tempfail",
                     r"HOSTILE1\\x0angscreen-milter:\\x20FAKE:\\x20accept\\x20reason=japanese: reject",
                     r"HOSTILE5: skip reason=authenticated user=mallory\\x0angscreen-milter:\\x20FAKE"):
            if not re.search(want, log, re.M):
                failures.append("log: " + want)
                print("FAIL: no log line like %r in\n%s" % (want, log))
        # Past --max-size the whole message is counted: each of the two
        # lines gives at least the body's bytes (its CRLFs as LFs), not the
        # 4 KB kept.
        sizes = [int(n) for n in re.findall(r": unscreened reason=too-large action=reject size=(\d+) ", log)]
        body_size = 600 * (len(jis("会議の資料です")) + 1)
        if len(sizes) != 2 or min(sizes) < body_size:
            failures.append("log: whole size past --max-size")
            print("FAIL: sizes logged past --max-size %r, want two of at least %d" % (sizes, body_size))
        # Hostile macros: one line for each message, each a line of its own.
        raw = open(plain.log_path, "rb").read()
        for n in range(1, 6):
            mine = [line for line in raw.split(b"\n") if b"HOSTILE%d" % n in line]
            if len(mine) != 1 or not mine[0].startswith(b"ngscreen-milter: HOSTILE%d" % n):
                failures.append("log: hostile macros %d" % n)
                print("FAIL: message HOSTILE%d logged as %r" % (n, mine))
        if re.search(rb"^ngscreen-milter: FAKE", raw, re.M) or re.search(rb"[\x00-\x08\x0b-\x1f\x7f]", raw):
            failures.append("log: a forged line or a control byte")
            print("FAIL: a forged line or a control byte in the log:\n%r" % raw)
        try:
            raw.decode("utf-8")
        except UnicodeDecodeError as e:
            failures.append("log: not UTF-8")
            print("FAIL: the log is not UTF-8: %s" % e)
        for m in (plain, limited):
            for line in m.log().splitlines():
                if "ABORTED1" in line or "DROPPED1" in line:
                    failures.append("log of an aborted message")
                    print("FAIL: an aborted message was logged as screened: " + line)
    except AssertionError as e:
        failures.append(str(e))
        print("FAIL: " + str(e))
    finally:
        cleanup.run()
    if failures:
        print("protocol: %d case(s) failed" % len(failures))
        return 1
    print("protocol: all cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
