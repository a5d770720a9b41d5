"""postfix_harness.py — a private Postfix instance and an ngscreen-milter
process for the milter suite, each in a temporary folder and stopped at the
end whatever happens.

The Postfix instance has its own config_directory, queue_directory and
data_directory, listens on 127.0.0.1 on a free port, runs its daemons
unchrooted as the `postfix` user, delivers every recipient of the domain
test.invalid into one Maildir (the virtual delivery agent) and logs to a
file of its own. Nothing under /etc/postfix is read or written; the
system's own instance is never started. It needs root (the master process
switches to the mail owner) and Debian's postfix package.

The milter runs as `nobody` when the suite runs as root, so that a list
made unreadable is unreadable to it.
"""

import os
import grp
import pwd
import re
import shutil
import signal
import smtplib
import socket
import subprocess
import time

SKIP = 77


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(predicate, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class Cleanup:
    """Stops what was started, newest first, once, even after a failure."""

    def __init__(self):
        self.steps = []

    def add(self, step):
        self.steps.append(step)

    def run(self):
        while self.steps:
            step = self.steps.pop()
            try:
                step()
            except Exception as e:  # keep stopping the rest
                print("cleanup: %s" % e)


class Milter:
    """One milter process. `command`, when given, is its whole command line
    (a documented one, paths replaced) and `runner` what starts it (setpriv
    with a unit's user, groups and umask); otherwise the suite's own line,
    as `nobody`."""

    def __init__(self, cleanup, binary, work, list_path, args=(), socket_spec=None, command=None, runner=None,
                 log_name="milter.log"):
        self.binary = binary
        self.work = work
        self.list_path = list_path
        self.args = list(args)
        self.port = free_port()
        self.socket_spec = socket_spec or "inet:%d@127.0.0.1" % self.port
        self.command = command
        self.runner = runner
        self.log_path = os.path.join(work, log_name)
        self.proc = None
        cleanup.add(self.stop)

    def start(self, args=None):
        if args is not None:
            self.args = list(args)
        offset = os.path.getsize(self.log_path) if os.path.exists(self.log_path) else 0
        command = self.command or [self.binary, "--socket", self.socket_spec, "--list", self.list_path] + self.args
        if self.runner is not None:
            command = self.runner + command
        elif os.geteuid() == 0:
            command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
        log = open(self.log_path, "ab")
        self.proc = subprocess.Popen(command, stdout=log, stderr=log)
        log.close()

        def listening():
            if self.proc.poll() is not None:
                raise AssertionError("milter exited at start: " + self.log_since(offset))
            return "listening on" in self.log_since(offset)

        wait_for(listening, 10, "the milter to listen")

    def log_since(self, offset):
        with open(self.log_path, "rb") as f:
            f.seek(offset)
            return f.read().decode("utf-8", "replace")

    def log(self):
        return self.log_since(0)

    def log_size(self):
        return os.path.getsize(self.log_path)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None

    def kill(self):
        self.proc.kill()
        self.proc.wait()
        self.proc = None

    def rss_kb(self):
        try:
            with open("/proc/%d/status" % self.proc.pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1])
        except (OSError, AttributeError):
            pass
        return 0

    def alive(self):
        return self.proc is not None and self.proc.poll() is None


class Postfix:
    def __init__(self, cleanup, work, milter_socket):
        self.work = work
        self.port = free_port()
        self.etc = os.path.join(work, "postfix-etc")
        self.queue = os.path.join(work, "postfix-queue")
        self.data = os.path.join(work, "postfix-data")
        self.mail = os.path.join(work, "mail")
        self.maillog = os.path.join(work, "postfix.log")
        for d in (self.etc, self.queue, self.data, self.mail):
            os.makedirs(d)
        owner = pwd.getpwnam("postfix")
        for d in (self.data, self.mail):
            os.chown(d, owner.pw_uid, owner.pw_gid)
        self.inbox = os.path.join(self.mail, "inbox")
        milter = milter_socket
        if milter.startswith("inet:"):  # libmilter's PORT@HOST is Postfix's HOST:PORT
            port, host = milter[5:].split("@")
            milter = "inet:%s:%s" % (host, port)
        with open(os.path.join(self.etc, "main.cf"), "w") as f:
            f.write(MAIN_CF.format(work=work, queue=self.queue, data=self.data, mail=self.mail,
                                   maillog=self.maillog, uid=owner.pw_uid, gid=owner.pw_gid,
                                   milter=milter))
        with open(os.path.join(self.etc, "master.cf"), "w") as f:
            f.write(MASTER_CF.format(port=self.port))
        self.started = False
        cleanup.add(self.stop)

    def postfix(self, *args):
        return subprocess.run(["postfix", "-c", self.etc] + list(args), stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)

    def start(self):
        # The queue folders are made here, as postfix-files lays them out, and
        # the master is started directly: `postfix start` would first run its
        # install checks, some seconds of postconf calls on every start.
        owner = pwd.getpwnam("postfix")
        postdrop = grp.getgrnam("postdrop").gr_gid
        for name, mode, group in QUEUE_FOLDERS:
            path = os.path.join(self.queue, name)
            os.makedirs(path, exist_ok=True)
            os.chown(path, 0 if name == "pid" else owner.pw_uid, postdrop if group else 0)
            os.chmod(path, mode)
        r = subprocess.run(["/usr/lib/postfix/sbin/master", "-c", self.etc, "-w"], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            raise AssertionError("postfix did not start:\n" + r.stdout + self.log())
        self.started = True

        def accepting():
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return True
            except OSError:
                return False

        wait_for(accepting, 15, "postfix to listen")

    def master_pid(self):
        try:
            with open(os.path.join(self.queue, "pid", "master.pid")) as f:
                return int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            return None

    def stop(self):
        if not self.started:
            return
        self.started = False
        pid = self.master_pid()
        # What `postfix stop` does, without its checks: the master stops on
        # SIGTERM and takes its daemons with it.
        if pid:
            os.kill(pid, signal.SIGTERM)
        else:
            self.postfix("stop")
        if pid:
            end = time.monotonic() + 10
            while time.monotonic() < end and os.path.exists("/proc/%d" % pid):
                time.sleep(0.1)
            if os.path.exists("/proc/%d" % pid):
                os.kill(pid, signal.SIGKILL)

    def log(self):
        try:
            with open(self.maillog, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def queued(self, folders=("incoming", "active", "maildrop", "deferred")):
        n = 0
        for folder in folders:
            for _, _, files in os.walk(os.path.join(self.queue, folder)):
                n += len(files)
        return n

    def wait_idle(self, timeout=60):
        """Until nothing waits in the queue (held mail stays held)."""
        wait_for(lambda: self.queued() == 0, timeout, "the Postfix queue to empty:\n" + self.log()[-3000:])

    def held(self):
        return self.queued(("hold",))

    def delivered(self):
        out = []
        for sub in ("new", "cur"):
            d = os.path.join(self.inbox, sub)
            if os.path.isdir(d):
                out += [os.path.join(d, name) for name in sorted(os.listdir(d))]
        return out


QUEUE_FOLDERS = [(name, 0o700, False) for name in (
    "active", "bounce", "corrupt", "defer", "deferred", "flush", "hold", "incoming", "private", "saved", "trace")]
QUEUE_FOLDERS += [("maildrop", 0o1730, True), ("public", 0o2710, True), ("pid", 0o755, False)]

MAIN_CF = """\
compatibility_level = 3.6
queue_directory = {queue}
data_directory = {data}
mail_owner = postfix
setgid_group = postdrop
myhostname = mx.test.invalid
mydomain = test.invalid
myorigin = test.invalid
inet_interfaces = 127.0.0.1
inet_protocols = ipv4
mydestination =
mynetworks = 127.0.0.0/8
relay_domains =
smtpd_relay_restrictions = permit_mynetworks, reject_unauth_destination
virtual_mailbox_domains = test.invalid
virtual_mailbox_base = {mail}
virtual_mailbox_maps = static:inbox/
virtual_uid_maps = static:{uid}
virtual_gid_maps = static:{gid}
virtual_destination_concurrency_limit = 20
alias_maps =
alias_database =
maillog_file = {maillog}
maillog_file_prefixes = {work}
smtp_dns_support_level = disabled
smtpd_peername_lookup = no
smtpd_authorized_xclient_hosts = 127.0.0.0/8
smtpd_client_connection_count_limit = 0
smtpd_client_connection_rate_limit = 0
smtpd_client_message_rate_limit = 0
in_flow_delay = 0
# A refused message counts as an error of the session; the tests send many
# in one session, which a real server would slow down and then drop.
smtpd_error_sleep_time = 0
smtpd_soft_error_limit = 10000
smtpd_hard_error_limit = 10000
biff = no
smtpd_milters = {milter}
milter_default_action = tempfail
milter_protocol = 6
"""

MASTER_CF = """\
127.0.0.1:{port} inet n - n - 40 smtpd
pickup    unix  n       -       n       60      1       pickup
cleanup   unix  n       -       n       -       0       cleanup
qmgr      unix  n       -       n       300     1       qmgr
rewrite   unix  -       -       n       -       -       trivial-rewrite
bounce    unix  -       -       n       -       0       bounce
defer     unix  -       -       n       -       0       bounce
trace     unix  -       -       n       -       0       bounce
verify    unix  -       -       n       -       1       verify
flush     unix  n       -       n       1000?   0       flush
proxymap  unix  -       -       n       -       -       proxymap
showq     unix  n       -       n       -       -       showq
error     unix  -       -       n       -       -       error
retry     unix  -       -       n       -       -       error
discard   unix  -       -       n       -       -       discard
virtual   unix  -       n       n       -       -       virtual
anvil     unix  -       -       n       -       1       anvil
scache    unix  -       -       n       -       1       scache
postlog   unix-dgram n  -       n       -       1       postlogd
"""


# --- SMTP -----------------------------------------------------------------

def crlf(message):
    """Line ends as SMTP carries them; a lone CR stays as it is."""
    return re.sub(rb"(?<!\r)\n", b"\r\n", message)


class Session:
    """One SMTP session that sends any number of messages."""

    def __init__(self, port, source="127.0.0.1", login=None):
        self.smtp = smtplib.SMTP("127.0.0.1", port, source_address=(source, 0), timeout=120)
        self.smtp.ehlo("client.test.invalid")
        if login:
            # XCLIENT sets the SASL login the server reports to the milter,
            # as after a real AUTH; the session starts over after it.
            code, text = self.smtp.docmd("XCLIENT", "LOGIN=" + login)
            if code != 220:
                raise AssertionError("XCLIENT refused: %d %s" % (code, text))
            self.smtp.ehlo("client.test.invalid")

    def send(self, message, rcpt="user@test.invalid"):
        """(code, text) of the server's answer to the message."""
        try:
            self.smtp.sendmail("sender@example.org", [rcpt], crlf(message))
            return 250, ""
        except smtplib.SMTPDataError as e:
            return e.smtp_code, e.smtp_error.decode("utf-8", "replace")
        except smtplib.SMTPRecipientsRefused as e:
            code, text = list(e.recipients.values())[0]
            return code, text.decode("utf-8", "replace")
        except smtplib.SMTPSenderRefused as e:
            return e.smtp_code, e.smtp_error.decode("utf-8", "replace")
        except smtplib.SMTPResponseException as e:
            return e.smtp_code, e.smtp_error.decode("utf-8", "replace")
        finally:
            try:
                self.smtp.rset()
            except smtplib.SMTPException:
                pass

    def close(self):
        try:
            self.smtp.quit()
        except (smtplib.SMTPException, OSError):
            self.smtp.close()


def send_one(port, message, **kw):
    s = Session(port, **{k: v for k, v in kw.items() if k in ("source", "login")})
    try:
        return s.send(message)
    finally:
        s.close()


def have_postfix():
    return shutil.which("postfix") is not None and os.path.isdir("/usr/lib/postfix/sbin")
