#!/usr/bin/env bash
# dovecot_test.sh — the Dovecot recipe (contrib/dovecot) run by dovecot-lda.
#
#   dovecot_test.sh --source-dir DIR --filter BUILT_NGSCREEN
#
# Builds a private Dovecot configuration from contrib/dovecot/90-ngscreen.conf
# (its paths moved into a temporary folder), compiles contrib/dovecot's Sieve
# script with sievec, and delivers messages one at a time with dovecot-lda
# into a Maildir there, checking the folder each one reached:
#   - the examples/ corpus and generated ISO-2022-JP messages in the ISO-2022-JP mode;
#   - generated UTF-8 messages with --full-mime, and one in the ISO-2022-JP mode;
#   - a filter that cannot screen (no list, missing, status 75, killed by a
#     signal) and a missing ngscreen-sieve: the message reaches INBOX, and
#     ngscreen-sieve logs why (Dovecot drops the program's standard error):
#     to the file its NGSCREEN_LOG line names here, and to syslog through
#     logger when run alone with a stand-in logger first on PATH;
#   - the "refuse" choice: a rejected message is not stored and a rejection
#     notice goes to its sender (through a stand-in sendmail that keeps it);
#     an accepted one is still delivered;
#   - a user's own Sieve script runs for accepted mail only.
# dovecot-lda runs without -d: a userdb lookup needs Dovecot's auth server,
# and without -d the agent delivers for the user it runs as, into HOME. As
# root, deliveries run as nobody. Exit 0 pass, 1 fail, 77 skipped.
set -uo pipefail

source_dir='' built_filter=''
while [ $# -gt 0 ]; do
    case $1 in
        --source-dir) source_dir=$2 ;;
        --filter) built_filter=$2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done

lda=/usr/lib/dovecot/dovecot-lda
if [ ! -x "$lda" ]; then
    echo "SKIP: $lda not installed (Debian: apt-get install dovecot-core dovecot-sieve)"
    exit 77
fi
if [ ! -e /usr/lib/dovecot/modules/sieve/lib90_sieve_extprograms_plugin.so ] || ! command -v sievec >/dev/null; then
    echo "SKIP: Pigeonhole's Sieve plugins not installed (Debian: apt-get install dovecot-sieve)"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ngscreen-dovecot.XXXXXX") || exit 1
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# As root, the deliveries run as nobody, who must be able to write the
# Maildir and the log and read the rest.
if [ "$(id -u)" -eq 0 ]; then
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    run_as=()
fi
mkdir -p "$work/filter" "$work/bin" "$work/sieve" "$work/home"
: >"$work/dovecot.log"

# The filter as an installation has it: the program and its list in a folder
# of their own. The list is examples/NGWORD.txt (未承諾広告, 出会い系, viagra).
cp "$built_filter" "$work/filter/ngscreen"
cp "$source_dir/examples/NGWORD.txt" "$work/filter/NGWORD.txt"

# The recipe's files, with only their paths changed.
sed -e "s|^NGSCREEN=.*|NGSCREEN=$work/filter/ngscreen|" -e "s|^NGSCREEN_LOG=.*|NGSCREEN_LOG=$work/sieve.log|" \
    "$source_dir/contrib/dovecot/ngscreen-sieve" >"$work/bin/ngscreen-sieve"
chmod 755 "$work/bin/ngscreen-sieve"
grep -qx "NGSCREEN_LOG=$work/sieve.log" "$work/bin/ngscreen-sieve" || { echo "FAIL: ngscreen-sieve has no NGSCREEN_LOG line"; exit 1; }
: >"$work/sieve.log"
sed -e "s|^\( *sieve_execute_bin_dir\) = .*|\1 = $work/bin|" \
    -e "s|^\( *sieve_before\) = .*|\1 = $work/sieve/ngscreen.sieve|" \
    "$source_dir/contrib/dovecot/90-ngscreen.conf" >"$work/90-ngscreen.conf"
cat >"$work/dovecot.conf" <<CONF
# A private configuration: no server, no listeners; dovecot-lda only.
base_dir = $work/run
log_path = $work/dovecot.log
ssl = no
mail_location = maildir:~/Maildir
mail_plugins =
sendmail_path = $work/sendmail
!include $work/90-ngscreen.conf
plugin {
  sieve = file:~/sieve;active=~/.dovecot.sieve
}
CONF
# The stand-in sendmail keeps each message it is given, with its arguments.
mkdir "$work/sent"
cat >"$work/sendmail" <<SENDMAIL
#!/bin/sh
{ echo "arguments: \$*"; cat; } >"$work/sent/\$\$"
SENDMAIL
chmod 755 "$work/sendmail"
[ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$work/home" "$work/dovecot.log" "$work/sent" "$work/sieve.log"

# use_script MODE ON_REJECT — put the recipe's script in place with its two
# settings given, and compile it.
use_script() {
    sed -e "s|^set \"ngscreen_mode\" .*|set \"ngscreen_mode\" \"$1\";|" \
        -e "s|^set \"ngscreen_on_reject\" .*|set \"ngscreen_on_reject\" \"$2\";|" \
        "$source_dir/contrib/dovecot/ngscreen.sieve" >"$work/sieve/ngscreen.sieve"
    grep -q "^set \"ngscreen_mode\" \"$1\";" "$work/sieve/ngscreen.sieve" &&
        grep -q "^set \"ngscreen_on_reject\" \"$2\";" "$work/sieve/ngscreen.sieve" ||
        { echo "FAIL: the recipe's script has no ngscreen_mode/ngscreen_on_reject settings"; exit 1; }
    rm -f "$work/sieve/ngscreen.svbin"
    if ! sievec -c "$work/dovecot.conf" "$work/sieve/ngscreen.sieve" >"$work/sievec.log" 2>&1; then
        cat "$work/sievec.log"
        echo "FAIL: sievec cannot compile the recipe's script"
        exit 1
    fi
}

count() { find "$work/home/Maildir/$1" -type f 2>/dev/null | wc -l; }

# deliver FILE [LDA OPTIONS] — one delivery; prints the folder the message
# reached (INBOX, Junk, Personal), "none", or "several"; the agent's status
# is left in lda_status.
lda_status=0
deliver() {
    local file=$1
    shift
    local before_inbox before_junk before_personal
    before_inbox=$(count new) before_junk=$(count .Junk/new) before_personal=$(count .Personal/new)
    "${run_as[@]}" env -i HOME="$work/home" USER=ngscreen-test PATH=/usr/bin:/bin \
        "$lda" -c "$work/dovecot.conf" "$@" <"$file" >"$work/lda.out" 2>&1
    lda_status=$?
    local reached=() 
    [ "$(count new)" -gt "$before_inbox" ] && reached+=(INBOX)
    [ "$(count .Junk/new)" -gt "$before_junk" ] && reached+=(Junk)
    [ "$(count .Personal/new)" -gt "$before_personal" ] && reached+=(Personal)
    case ${#reached[@]} in
        0) echo none ;;
        1) echo "${reached[0]}" ;;
        *) echo several ;;
    esac
}

# expect FOLDER FILE [LDA OPTIONS] — deliver and check where it went.
expect() {
    local want=$1 file=$2
    shift 2
    local got
    got=$(deliver "$file" "$@")
    if [ "$got" != "$want" ]; then
        fail "$(basename "$file"): reached $got, expected $want (dovecot-lda status $lda_status)"
        sed 's/^/    /' "$work/lda.out"
        tail -n 5 "$work/dovecot.log" | sed 's/^/    log: /'
    else
        echo "ok: $(basename "$file") -> $want"
    fi
}

# ---------------------------------------------------------------------------
# Messages. Japanese text is written in ISO-2022-JP or UTF-8 by iconv; the NG
# word is one of examples/NGWORD.txt (出会い系).

msgs=$work/messages
mkdir -p "$msgs"
jis() { printf '%s' "$1" | iconv -f UTF-8 -t ISO-2022-JP; }
b64() { printf '%s' "$1" | base64 -w0; }

jis_message() {  # jis_message NAME SUBJECT BODY
    {
        printf 'From: sender@example.org\nTo: user@example.net\n'
        printf 'Subject: =?ISO-2022-JP?B?%s?=\n' "$(jis "$2" | base64 -w0)"
        printf 'MIME-Version: 1.0\nContent-Type: text/plain; charset=ISO-2022-JP\n'
        printf 'Content-Transfer-Encoding: 7bit\n\n'
        jis "$3"
        printf '\n'
    } >"$msgs/$1"
}
utf8_message() {  # utf8_message NAME SUBJECT BODY — base64 text/plain
    {
        printf 'From: sender@example.org\nTo: user@example.net\n'
        printf 'Subject: =?UTF-8?B?%s?=\n' "$(b64 "$2")"
        printf 'MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n'
        printf 'Content-Transfer-Encoding: base64\n\n%s\n' "$(b64 "$3")"
    } >"$msgs/$1"
}
jis_message jis-clean.eml '打ち合わせ' '来週の打ち合わせは水曜日です。'
jis_message jis-ng-body.eml 'ご案内' '出会い系サイトのご案内です。'
utf8_message utf8-clean.eml '週報' '今週の作業をまとめました。'
utf8_message utf8-ng-body.eml 'お知らせ' '新しい出会い系のお知らせです。'
jis_message jis-clean-2.eml '議事録' '議事録を送ります。'

# ---------------------------------------------------------------------------
echo "== ISO-2022-JP mode (ISO-2022-JP only), rejected mail into Junk"
use_script "" junk
expect INBOX "$source_dir/examples/clean-japanese.eml"
expect Junk "$source_dir/examples/english.eml"
expect Junk "$source_dir/examples/ng-word-japanese.eml"
expect INBOX "$msgs/jis-clean.eml"
expect Junk "$msgs/jis-ng-body.eml"
# UTF-8 text is no Japanese to the ISO-2022-JP mode's filter.
expect Junk "$msgs/utf8-clean.eml"

echo "== full-MIME mode"
use_script --full-mime junk
expect INBOX "$msgs/utf8-clean.eml"
expect Junk "$msgs/utf8-ng-body.eml"
expect INBOX "$msgs/jis-clean.eml"
expect Junk "$source_dir/examples/ng-word-japanese.eml"
expect Junk "$source_dir/examples/english.eml"

echo "== a filter that cannot screen: the message reaches INBOX"
# English mail is rejected by a working filter, so INBOX here shows the
# failure was taken for accept.
# ngscreen-sieve logs the filter's line, which names the list: here the
# package's layout, a link beside the filter to the file kept elsewhere.
mv "$work/filter/NGWORD.txt" "$work/filter/NGWORD.txt.away"
ln -s "$work/etc/NGWORD.txt" "$work/filter/NGWORD.txt"
expect INBOX "$source_dir/examples/english.eml"
want="ngscreen-sieve: delivered unscreened: ngscreen: cannot open the word list $work/etc/NGWORD.txt: No such file or directory (through the link $work/filter/NGWORD.txt)"
if [ "$(cat "$work/sieve.log")" != "$want" ]; then
    fail "no list: ngscreen-sieve logged [$(cat "$work/sieve.log")], want [$want]"
fi
# The same run alone, logging to syslog (NGSCREEN_LOG empty) through a
# stand-in logger.
mkdir -p "$work/stub-bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/syslog"\n' "$work" >"$work/stub-bin/logger"
chmod 755 "$work/stub-bin/logger"
sed "s|^NGSCREEN_LOG=.*|NGSCREEN_LOG=|" "$work/bin/ngscreen-sieve" >"$work/ngscreen-sieve-syslog"
chmod 755 "$work/ngscreen-sieve-syslog"
PATH="$work/stub-bin:$PATH" "$work/ngscreen-sieve-syslog" --full-mime <"$source_dir/examples/english.eml" 2>/dev/null
status=$?
want="-t ngscreen-sieve -p mail.err -- delivered unscreened: ngscreen: cannot open the word list $work/etc/NGWORD.txt: No such file or directory (through the link $work/filter/NGWORD.txt)"
if [ "$status" -ne 1 ] || [ "$(cat "$work/syslog" 2>/dev/null)" != "$want" ]; then
    fail "no list, run alone: status $status, syslog got [$(cat "$work/syslog" 2>/dev/null)], want [$want]"
fi
rm "$work/filter/NGWORD.txt"
mv "$work/filter/NGWORD.txt.away" "$work/filter/NGWORD.txt"
: >"$work/sieve.log"
cp "$work/filter/ngscreen" "$work/filter/ngscreen.real"
for stand_in in 'exit 75' 'exit 2' 'kill -KILL $$'; do
    printf '#!/bin/sh\ncat >/dev/null\n%s\n' "$stand_in" >"$work/filter/ngscreen"
    echo "   (filter stand-in: $stand_in)"
    expect INBOX "$source_dir/examples/english.eml"
    grep -q "ngscreen-sieve: $work/filter/ngscreen ended with status [0-9]*: delivered unscreened" "$work/sieve.log" ||
        fail "filter stand-in ($stand_in): not logged: $(cat "$work/sieve.log")"
    : >"$work/sieve.log"
done
rm "$work/filter/ngscreen"
echo "   (filter missing)"
expect INBOX "$source_dir/examples/english.eml"
out=$("$work/bin/ngscreen-sieve" <"$source_dir/examples/english.eml" 2>&1)
status=$?
if [ "$status" -ne 1 ] || ! printf '%s' "$out" | grep -q "ngscreen-sieve: $work/filter/ngscreen ended with status 127: delivered unscreened"; then
    fail "ngscreen-sieve with the filter missing: status $status, said: $out"
fi
mv "$work/filter/ngscreen.real" "$work/filter/ngscreen"
mv "$work/bin/ngscreen-sieve" "$work/bin/ngscreen-sieve.away"
echo "   (ngscreen-sieve missing)"
expect INBOX "$source_dir/examples/english.eml"
mv "$work/bin/ngscreen-sieve.away" "$work/bin/ngscreen-sieve"

echo "== the user's own script runs for accepted mail only"
mkdir "$work/home/sieve"
cat >"$work/home/sieve/personal.sieve" <<'SIEVE'
require ["fileinto", "mailbox"];
fileinto :create "Personal";
SIEVE
ln -s sieve/personal.sieve "$work/home/.dovecot.sieve"
[ "$(id -u)" -eq 0 ] && chown -hR nobody:nogroup "$work/home/sieve" "$work/home/.dovecot.sieve"
expect Personal "$msgs/jis-clean-2.eml"
expect Junk "$msgs/jis-ng-body.eml"
rm -r "$work/home/.dovecot.sieve" "$work/home/sieve"

echo "== refusing instead of filing"
use_script --full-mime refuse
expect none "$msgs/jis-ng-body.eml" -f sender@example.org
notice=$(grep -l 'refused by the recipient' "$work"/sent/* 2>/dev/null | head -n 1)
if [ -z "$notice" ] || ! grep -q '^arguments: .*sender@example.org' "$notice"; then
    fail "refuse: no rejection notice to sender@example.org went to sendmail"
fi
expect INBOX "$msgs/utf8-clean.eml" -f sender@example.org

if [ "$failures" -ne 0 ]; then
    echo "dovecot: $failures check(s) failed"
    exit 1
fi
echo "dovecot: all checks passed"
