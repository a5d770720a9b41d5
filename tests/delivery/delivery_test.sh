#!/usr/bin/env bash
# delivery_test.sh — end-to-end checks of the installed filter.
#
#   delivery_test.sh install  OPTIONS   the install layout and the list kept
#                                        on reinstall
#   delivery_test.sh procmail OPTIONS --agent PATH
#   delivery_test.sh maildrop OPTIONS --agent PATH
#                                        the installed recipe, run by the real
#                                        agent, files each message into the
#                                        Maildir folder its verdict names, logs
#                                        the filter's line when it cannot
#                                        screen, and the README's setup works
#                                        for a user with no Maildir yet
# OPTIONS: --source-dir DIR --build-dir DIR --filter BUILT_NGSCREEN
#          --install-dir DIR_UNDER_PREFIX [--explain BUILT_NGSCREEN_EXPLAIN]
#
# Every run installs the build into a fresh temporary prefix with
# `cmake --install` and screens with the installed copy, so the layout that a
# user gets is the one under test. Nothing outside the temporary folder is
# written. Exit 0 pass, 1 fail, 77 skipped.
set -uo pipefail

mode=${1:?mode: install, procmail or maildrop}
shift
source_dir='' build_dir='' built_filter='' install_rel='' built_explain='' built_list_tool='' agent=''
while [ $# -gt 0 ]; do
    case $1 in
        --source-dir) source_dir=$2 ;;
        --build-dir) build_dir=$2 ;;
        --filter) built_filter=$2 ;;
        --install-dir) install_rel=$2 ;;
        --explain) built_explain=$2 ;;
        --list-tool) built_list_tool=$2 ;;
        --agent) agent=$2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done

case $install_rel in
    '') echo "no --install-dir given" >&2; exit 2 ;;
    /*) echo "SKIP: install folder $install_rel is absolute; a test install would leave the temporary prefix"
        exit 77 ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/ngscreen-delivery.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
dir=$prefix/$install_rel      # the installed program folder
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

install_into() {  # install_into PREFIX [env assignments...] — quiet unless it fails
    local to=$1
    shift
    if ! env "$@" cmake --install "$build_dir" --prefix "$to" >"$work/install.log" 2>&1; then
        cat "$work/install.log"
        echo "FAIL: cmake --install into $to"
        exit 1
    fi
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$mode: $failures check(s) failed"
        exit 1
    fi
    echo "$mode: all checks passed"
    exit 0
}

# ---------------------------------------------------------------------------
# Messages. Japanese text is written in ISO-2022-JP as mail carries it; the NG
# word used is one of examples/NGWORD.txt (出会い系).

jis() { printf '%s' "$1" | iconv -f UTF-8 -t ISO-2022-JP; }
subject_word() { printf '=?ISO-2022-JP?B?%s?=' "$(jis "$1" | base64 -w0)"; }

# A binary attachment larger than a pipe's buffer, so the filter only sees the
# text part that follows it when it reads its standard input to the end.
attachment() { yes 'attachment bytes 0123456789' | head -c 300000 | base64 -w 76; }

multipart_message() {  # multipart_message ID TEXT
    local boundary="==ngscreen-test-$1"
    printf 'From: sender@example.jp\nTo: staff@example.jp\nSubject: report %s\n' "$1"
    printf 'Message-ID: <%s@example.jp>\nMIME-Version: 1.0\n' "$1"
    printf 'Content-Type: multipart/mixed; boundary="%s"\n\n' "$boundary"
    printf 'This is a multi-part message in MIME format.\n'
    printf -- '--%s\nContent-Type: application/octet-stream; name="data.bin"\n' "$boundary"
    printf 'Content-Transfer-Encoding: base64\nContent-Disposition: attachment; filename="data.bin"\n\n'
    attachment
    printf -- '--%s\nContent-Type: text/plain; charset=ISO-2022-JP\n' "$boundary"
    printf 'Content-Transfer-Encoding: base64\n\n'
    jis "$2" | base64 -w 76
    printf -- '--%s--\n' "$boundary"
}

make_messages() {  # fills $work/messages and the table of expected folders
    local m=$work/messages
    mkdir -p "$m"
    cp "$source_dir/examples/clean-japanese.eml" "$m/clean-japanese.eml"
    cp "$source_dir/examples/ng-word-japanese.eml" "$m/ng-word-subject.eml"
    cp "$source_dir/examples/english.eml" "$m/english.eml"
    # Japanese subject, NG word in the body only: screened on the header
    # alone, it would pass.
    {
        printf 'From: sender@example.jp\nTo: staff@example.jp\nSubject: %s\n' "$(subject_word 'ご案内')"
        printf 'Message-ID: <body-ng@example.jp>\nMIME-Version: 1.0\n'
        printf 'Content-Type: text/plain; charset=ISO-2022-JP\n\n'
        jis $'新しい出会い系サイトのご案内です。\n'
    } >"$m/ng-word-body.eml"
    # Plain subject, Japanese in the body only: screened on the header alone,
    # it would have no Japanese text and be rejected.
    {
        printf 'From: sender@example.jp\nTo: staff@example.jp\nSubject: minutes\n'
        printf 'Message-ID: <body-clean@example.jp>\nMIME-Version: 1.0\n'
        printf 'Content-Type: text/plain; charset=ISO-2022-JP\n\n'
        jis $'本日の会議の議事録をお送りします。\n'
    } >"$m/japanese-body-only.eml"
    multipart_message attachment-clean $'添付の資料をご確認ください。\n' >"$m/multipart-clean.eml"
    multipart_message attachment-ng $'出会い系の資料を添付します。\n' >"$m/multipart-ng.eml"

    # name → folder its verdict sends it to
    expected=(
        clean-japanese.eml inbox
        ng-word-subject.eml junk
        english.eml junk
        ng-word-body.eml junk
        japanese-body-only.eml inbox
        multipart-clean.eml inbox
        multipart-ng.eml junk
    )
}

# ---------------------------------------------------------------------------
# install: the layout, the installed filter finding its own list, and a
# reinstall that keeps an edited list.

check_install() {
    install_into "$prefix"
    local f
    for f in ngscreen NGWORD.txt NGWORD.txt.sample; do
        [ -f "$dir/$f" ] || fail "$dir/$f not installed"
    done
    # The delivery agent runs the filter as the receiving user, not as the
    # one who installed it.
    local mode_of
    mode_of=$(stat -c %a "$dir/ngscreen")
    [ $((8#$mode_of & 8#005)) -eq 5 ] || fail "installed ngscreen has mode $mode_of: others cannot run it"
    mode_of=$(stat -c %a "$dir/NGWORD.txt")
    [ $((8#$mode_of & 8#004)) -eq 4 ] || fail "installed NGWORD.txt has mode $mode_of: others cannot read it"
    cmp -s "$dir/ngscreen" "$built_filter" || fail "installed ngscreen differs from the build's"
    cmp -s "$dir/NGWORD.txt" "$source_dir/examples/NGWORD.txt" || fail "NGWORD.txt is not the sample list"
    cmp -s "$dir/NGWORD.txt.sample" "$source_dir/examples/NGWORD.txt" || fail "NGWORD.txt.sample is not the sample list"
    for f in share/man/man1/ngscreen.1 share/doc/ngscreen/mail-delivery.md \
             share/doc/ngscreen/examples/procmailrc share/doc/ngscreen/examples/maildrop.filter; do
        [ -f "$prefix/$f" ] || fail "$f not installed"
    done
    if [ -n "$built_explain" ]; then
        cmp -s "$dir/ngscreen-explain" "$built_explain" || fail "ngscreen-explain not installed beside the filter"
        [ -f "$prefix/share/man/man1/ngscreen-explain.1" ] || fail "ngscreen-explain.1 not installed"
    fi
    if [ -n "$built_list_tool" ]; then
        cmp -s "$dir/ngscreen-list" "$built_list_tool" || fail "ngscreen-list not installed beside the filter"
        [ -f "$prefix/share/man/man1/ngscreen-list.1" ] || fail "ngscreen-list.1 not installed"
        # It finds the list the installed filter reads, and that list is clean.
        "$dir/ngscreen-list" which "$dir/ngscreen" >/dev/null || fail "ngscreen-list which: the installed list is not found"
        "$dir/ngscreen-list" check "$dir/NGWORD.txt" >/dev/null || fail "ngscreen-list check: the sample list has findings"
    fi

    # The recipes and manual pages are installed with this install's paths
    # (the source tree's name /usr/local): copied as they stand, they call
    # the installed filter.
    local installed_docs=("$prefix"/share/doc/ngscreen/examples/procmailrc
                          "$prefix"/share/doc/ngscreen/examples/maildrop.filter
                          "$prefix"/share/doc/ngscreen/examples/dovecot/ngscreen-sieve
                          "$prefix"/share/doc/ngscreen/examples/dovecot/90-ngscreen.conf
                          "$prefix"/share/man/man1/*.1)
    for f in "${installed_docs[@]}"; do
        if grep -n '/usr/local/\(libexec\|share/doc\)/ngscreen' "$f"; then
            fail "$(basename "$f") still names /usr/local where this install put the filter or its docs"
        fi
    done
    grep -qxF "NGSCREEN=\${NGSCREEN:-$dir/ngscreen}" "$prefix/share/doc/ngscreen/examples/procmailrc" ||
        fail "the installed procmailrc's default NGSCREEN is not $dir/ngscreen"
    grep -qF "INCLUDERC=$prefix/share/doc/ngscreen/examples/procmailrc" "$prefix/share/doc/ngscreen/examples/procmailrc" ||
        fail "the installed procmailrc's header does not include itself from $prefix/share/doc"
    grep -qxF "    NGSCREEN=\"$dir/ngscreen\"" "$prefix/share/doc/ngscreen/examples/maildrop.filter" ||
        fail "the installed maildrop.filter's default NGSCREEN is not $dir/ngscreen"
    grep -qxF "NGSCREEN=$dir/ngscreen" "$prefix/share/doc/ngscreen/examples/dovecot/ngscreen-sieve" ||
        fail "the installed ngscreen-sieve does not call $dir/ngscreen"
    [ -x "$prefix/share/doc/ngscreen/examples/dovecot/ngscreen-sieve" ] || fail "the installed ngscreen-sieve is not executable"
    grep -qxF ".I $dir/NGWORD.txt" "$prefix/share/man/man1/ngscreen.1" ||
        fail "ngscreen(1)'s FILES does not name $dir/NGWORD.txt"
    cmp -s "$prefix/share/doc/ngscreen/examples/NGWORD.txt" "$source_dir/examples/NGWORD.txt" ||
        fail "the sample list is not installed among the examples"
    # Written with their paths put in, they are still listed in the
    # manifest, so removing what it lists removes them.
    for f in "${installed_docs[@]}"; do
        grep -qxF "$f" "$build_dir/install_manifest.txt" || fail "$f is not in install_manifest.txt"
    done

    # The manual pages render without a warning on the device man uses for
    # a UTF-8 terminal (their Japanese examples are groff character escapes).
    if command -v groff >/dev/null; then
        local page warnings
        for page in "$prefix"/share/man/man1/*.1; do
            warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
            [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
        done
    else
        echo "note: groff not installed, manual pages not rendered"
    fi

    # The installed filter, started by its full path from another folder,
    # reads the list beside it.
    local status
    (cd / && "$dir/ngscreen" "$source_dir/examples/clean-japanese.eml"); status=$?
    [ "$status" -eq 1 ] || fail "installed filter: clean-japanese.eml gave $status, want 1 (accept)"
    (cd / && "$dir/ngscreen" "$source_dir/examples/ng-word-japanese.eml"); status=$?
    [ "$status" -eq 0 ] || fail "installed filter: ng-word-japanese.eml gave $status, want 0 (reject)"

    # An edited list survives a reinstall and is the one the filter uses; the
    # sample is refreshed.
    local edited=$work/edited-list
    { cat "$source_dir/examples/NGWORD.txt"; printf '%s\n' "$(printf '会議' | iconv -f UTF-8 -t SHIFT_JIS)"; } >"$edited"
    cp "$edited" "$dir/NGWORD.txt"
    printf 'stale\n' >"$dir/NGWORD.txt.sample"
    install_into "$prefix"
    cmp -s "$dir/NGWORD.txt" "$edited" || fail "reinstall replaced an edited NGWORD.txt"
    cmp -s "$dir/NGWORD.txt.sample" "$source_dir/examples/NGWORD.txt" || fail "reinstall did not refresh NGWORD.txt.sample"
    grep -q 'Keeping: .*NGWORD.txt' "$work/install.log" || fail "reinstall did not say it kept NGWORD.txt"
    # clean-japanese.eml is about a meeting (会議): the edited list rejects it.
    (cd / && "$dir/ngscreen" "$source_dir/examples/clean-japanese.eml"); status=$?
    [ "$status" -eq 0 ] || fail "installed filter ignores the edited list beside it (status $status, want 0)"

    # Staged install (packaging): everything, the list included, lands under
    # DESTDIR and nothing under the prefix itself.
    local stage=$work/stage staged_prefix=$work/not-here
    install_into "$staged_prefix" "DESTDIR=$stage"
    for f in ngscreen NGWORD.txt NGWORD.txt.sample; do
        [ -f "$stage$staged_prefix/$install_rel/$f" ] || fail "DESTDIR install: $f missing under the stage"
    done
    [ ! -e "$staged_prefix" ] || fail "DESTDIR install wrote into the prefix itself"
    finish
}

# ---------------------------------------------------------------------------
# Deliveries. Each agent runs with a test rcfile that sets the Maildir and the
# filter's path and then takes in the recipe from contrib/ unchanged.

maildir=$work/Maildir
ngscreen_log=''   # NGSCREEN_LOG in the rcfile when set; syslog otherwise

# syslog as the recipes reach it: a stand-in logger first on the PATH the
# test's rcfiles set (both agents set a PATH of their own) keeps its
# arguments, one line a call, in $work/syslog.
mkdir -p "$work/stub-bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/syslog"\n' "$work" >"$work/stub-bin/logger"
chmod 755 "$work/stub-bin/logger"

write_procmail_rc() {  # write_procmail_rc FILTER [OPTIONS]
    cat >"$work/rc" <<EOF
SHELL=/bin/sh
PATH=$work/stub-bin:/usr/bin:/bin
ORGMAIL=$work/spool
MAILDIR=$maildir/
DEFAULT=\$MAILDIR
LOGFILE=$work/agent.log
NGSCREEN=$1
NGSCREEN_OPTIONS=${2:-}
${ngscreen_log:+NGSCREEN_LOG=$ngscreen_log}
INCLUDERC=$prefix/share/doc/ngscreen/examples/procmailrc
EOF
}

write_maildrop_filter() {  # write_maildrop_filter FILTER [OPTIONS]
    cat >"$work/rc" <<EOF
PATH="$work/stub-bin:/usr/bin:/bin"
DEFAULT="$maildir"
NGSCREEN="$1"
NGSCREEN_OPTIONS="${2:-}"
NGSCREEN_JUNK="$maildir/.Junk"
${ngscreen_log:+NGSCREEN_LOG=\"$ngscreen_log\"}
include "$prefix/share/doc/ngscreen/examples/maildrop.filter"
EOF
    chmod 600 "$work/rc"  # maildrop refuses a filter file others can read
}

fresh_maildir() {
    rm -rf "$maildir"
    mkdir -p "$maildir"/{cur,new,tmp}
    # procmail makes a missing folder itself; maildrop needs it made first.
    if [ "$mode" = maildrop ]; then
        mkdir -p "$maildir"/.Junk/{cur,new,tmp}
    fi
}

write_rc() {
    if [ "$mode" = procmail ]; then write_procmail_rc "$@"; else write_maildrop_filter "$@"; fi
}

deliver() {  # deliver MESSAGE — runs the agent as a mail system would; its status in $agent_status
    # procmail's -m (mail filter mode) keeps it from creating the user's
    # system mailbox in /var/mail at startup; the rcfile runs the same.
    local flags=()
    [ "$mode" = procmail ] && flags=(-m)
    env -i HOME="$work" PATH="$work/stub-bin:/usr/bin:/bin" LOGNAME="$(id -un)" \
        "$agent" "${flags[@]}" "$work/rc" <"$1" >>"$work/agent.out" 2>&1
    agent_status=$?
}

folder_of() {  # the folder (inbox, junk) holding a copy of MESSAGE, one word per copy
    local f
    for f in "$maildir"/new/* "$maildir"/cur/*; do
        [ -f "$f" ] && cmp -s "$f" "$1" && echo inbox
    done
    for f in "$maildir"/.Junk/new/* "$maildir"/.Junk/cur/*; do
        [ -f "$f" ] && cmp -s "$f" "$1" && echo junk
    done
}

delivered_files() {  # every file in the Maildir, its folders included
    find "$maildir" -type f | wc -l
}

show_state() {
    echo "--- Maildir:"
    (cd "$maildir" && find . -type f | sort)
    echo "--- agent output:"
    cat "$work/agent.out" 2>/dev/null
    [ -f "$work/agent.log" ] && { echo "--- agent log:"; cat "$work/agent.log"; }
}

check_deliveries() {
    [ -n "$agent" ] || { echo "no --agent given" >&2; exit 2; }
    install_into "$prefix"
    make_messages
    local filter=$dir/ngscreen i name want status got
    check_readme_setup

    # The recipe needs the filter's verdicts to be the expected ones: check
    # them directly first, so a failure below is the recipe's.
    for ((i = 0; i < ${#expected[@]}; i += 2)); do
        name=${expected[i]} want=${expected[i + 1]}
        "$filter" "$work/messages/$name"; status=$?
        case $want:$status in
            inbox:1 | junk:0) ;;
            *) fail "filter alone: $name gave status $status, expected $want"; finish ;;
        esac
    done

    # Each message lands once, unchanged, in the folder its verdict names.
    fresh_maildir
    write_rc "$filter"
    for ((i = 0; i < ${#expected[@]}; i += 2)); do
        name=${expected[i]} want=${expected[i + 1]}
        deliver "$work/messages/$name"
        [ "$agent_status" -eq 0 ] || fail "$name: $mode exited $agent_status, want 0"
        got=$(folder_of "$work/messages/$name" | tr '\n' ' ')
        [ "$got" = "$want " ] || fail "$name: found in [${got% }], want exactly one copy in $want"
    done
    local count
    count=$(delivered_files)
    [ "$count" -eq $((${#expected[@]} / 2)) ] || fail "$count files in the Maildir for $((${#expected[@]} / 2)) messages"
    if [ "$mode" = procmail ] && [ -e "$work/spool" ]; then
        fail "procmail fell back to the spool file"
    fi
    # A filter that screens says nothing: no line of its own in the agent's
    # log or on the agent's standard error.
    if grep -q '^ngscreen:' "$work/agent.out" "$work/agent.log" 2>/dev/null; then
        fail "screening runs wrote to standard error"
    fi
    [ ! -e "$work/syslog" ] || fail "screening runs logged to syslog: $(cat "$work/syslog")"
    [ "$failures" -eq 0 ] || show_state

    # Full-MIME mode through the recipe's NGSCREEN_OPTIONS, also its default
    # (empty): a clean UTF-8 message goes to the inbox and one with an NG
    # word in its UTF-8 body to Junk; with "none" (ISO-2022-JP text only)
    # the clean one is junk (no ISO-2022-JP text).
    local utf8_clean=$work/messages/utf8-clean.eml utf8_ng=$work/messages/utf8-ng.eml
    printf 'Subject: =?UTF-8?B?%s?=\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n%s\n' \
        "$(printf 'ご案内' | base64 -w0)" "$(printf '会議の資料を送ります。\n' | base64 -w0)" >"$utf8_clean"
    printf 'Subject: hello\nContent-Type: text/html; charset=utf-8\n\n<p>%s</p>\n' \
        "$(head -1 "$source_dir/examples/NGWORD.txt" | iconv -f CP932 -t UTF-8)" >"$utf8_ng"
    local options want_clean
    for options in --full-mime "" none; do
        fresh_maildir
        : >"$work/agent.out"
        write_rc "$filter" "$options"
        want_clean=inbox
        [ "$options" = none ] && want_clean=junk
        deliver "$utf8_clean"
        got=$(folder_of "$utf8_clean" | tr '\n' ' ')
        [ "$got" = "$want_clean " ] || fail "options '$options', utf8-clean.eml: found in [${got% }], want $want_clean"
        deliver "$utf8_ng"
        got=$(folder_of "$utf8_ng" | tr '\n' ' ')
        [ "$got" = "junk " ] || fail "options '$options', utf8-ng.eml: found in [${got% }], want junk"
    done
    write_rc "$filter"

    # A filter that cannot screen (its list is gone) exits 1: mail goes to the
    # inbox, never lost and never junked, and the filter's one line on
    # standard error says why where the administrator looks: procmail writes
    # it into its LOGFILE, maildrop passes it on its own standard error (to
    # the mail system's log).
    fresh_maildir
    : >"$work/agent.out"
    rm -f "$work/agent.log"
    mv "$dir/NGWORD.txt" "$dir/NGWORD.txt.away"
    for name in english.eml ng-word-subject.eml; do
        deliver "$work/messages/$name"
        [ "$agent_status" -eq 0 ] || fail "no list, $name: $mode exited $agent_status, want 0"
        got=$(folder_of "$work/messages/$name" | tr '\n' ' ')
        [ "$got" = "inbox " ] || fail "no list, $name: found in [${got% }], want exactly one copy in inbox"
    done
    mv "$dir/NGWORD.txt.away" "$dir/NGWORD.txt"
    local said=$work/agent.out
    [ "$mode" = procmail ] && said=$work/agent.log
    local line="ngscreen: cannot open the word list $dir/NGWORD.txt: No such file or directory"
    got=$(grep -c -x -F "$line" "$said" 2>/dev/null)
    [ "$got" = 2 ] || { fail "no list: want the line [$line] once per message in $said, found it ${got:-0} times"; show_state; }
    # ... and in syslog's mail log, where a mail system set up with the
    # README's lines alone (no LOGFILE) leaves it.
    local logged="-p mail.err -t ngscreen-$mode -- $line"
    got=$(grep -c -x -F -- "$logged" "$work/syslog" 2>/dev/null)
    [ "$got" = 2 ] || { fail "no list: want [$logged] once per message in syslog, found it ${got:-0} times"; show_state; }

    # The package's layout: the list beside the filter is a link to the file
    # kept under /etc. With that file gone, the line names it (the file to
    # mend), and NGSCREEN_LOG sends the line to a file of its own instead of
    # syslog.
    fresh_maildir
    rm -f "$work/syslog"
    mkdir -p "$work/etc"
    mv "$dir/NGWORD.txt" "$dir/NGWORD.txt.away"
    ln -s "$work/etc/NGWORD.txt" "$dir/NGWORD.txt"
    ngscreen_log=$work/ngscreen.log
    write_rc "$filter"
    deliver "$work/messages/english.eml"
    got=$(folder_of "$work/messages/english.eml" | tr '\n' ' ')
    [ "$got" = "inbox " ] || fail "no list behind a link: found in [${got% }], want exactly one copy in inbox"
    line="ngscreen: cannot open the word list $work/etc/NGWORD.txt: No such file or directory (through the link $dir/NGWORD.txt)"
    [ "$(cat "$work/ngscreen.log" 2>/dev/null)" = "$line" ] ||
        { fail "no list behind a link: NGSCREEN_LOG holds [$(cat "$work/ngscreen.log" 2>/dev/null)], want [$line]"; show_state; }
    [ ! -e "$work/syslog" ] || fail "NGSCREEN_LOG set, yet logged to syslog: $(cat "$work/syslog")"
    rm -f "$dir/NGWORD.txt" "$work/ngscreen.log"
    mv "$dir/NGWORD.txt.away" "$dir/NGWORD.txt"
    ngscreen_log=''
    write_rc "$filter"

    # maildrop with no Junk folder yet: a rejected message stays queued (75)
    # rather than going into a mailbox file of the folder's name.
    if [ "$mode" = maildrop ]; then
        fresh_maildir
        : >"$work/agent.out"
        rm -rf "$maildir/.Junk"
        deliver "$work/messages/english.eml"
        [ "$agent_status" -eq 75 ] || fail "no Junk folder: maildrop exited $agent_status, want 75"
        [ ! -e "$maildir/.Junk" ] || fail "no Junk folder: maildrop wrote a mailbox file .Junk in its place"
        count=$(delivered_files)
        [ "$count" -eq 0 ] || fail "no Junk folder: $count message(s) delivered, want none"
    fi

    # Temporary failure: a stand-in for the filter that exits 75, once after
    # reading the message and once without reading it. The agent must exit 75
    # and deliver nothing, so that the mail system keeps the message and tries
    # again later.
    local fake
    for fake in 'cat >/dev/null; exit 75' 'exit 75'; do
        fresh_maildir
        : >"$work/agent.out"
        printf '#!/bin/sh\n%s\n' "$fake" >"$work/fake-ngscreen"
        chmod +x "$work/fake-ngscreen"
        write_rc "$work/fake-ngscreen"
        rm -f "$work/syslog"
        deliver "$work/messages/clean-japanese.eml"
        [ "$agent_status" -eq 75 ] || fail "filter status 75 ($fake): $mode exited $agent_status, want 75"
        count=$(delivered_files)
        [ "$count" -eq 0 ] || { fail "filter status 75 ($fake): $count message(s) delivered, want none"; show_state; }
        grep -qF "$work/fake-ngscreen ended with status 75: delivery deferred" "$work/syslog" 2>/dev/null ||
            fail "filter status 75 ($fake): not logged: $(cat "$work/syslog" 2>/dev/null)"
    done
    # A filter killed by a signal writes no line: its status is logged, and
    # the message delivered.
    fresh_maildir
    rm -f "$work/syslog"
    printf '#!/bin/sh\ncat >/dev/null\nkill -KILL $$\n' >"$work/fake-ngscreen"
    write_rc "$work/fake-ngscreen"
    deliver "$work/messages/english.eml"
    got=$(folder_of "$work/messages/english.eml" | tr '\n' ' ')
    [ "$got" = "inbox " ] || fail "filter killed: found in [${got% }], want exactly one copy in inbox"
    grep -qF "$work/fake-ngscreen ended with status 137: delivered unscreened" "$work/syslog" 2>/dev/null ||
        fail "filter killed: not logged: $(cat "$work/syslog" 2>/dev/null)"

    finish
}

# ---------------------------------------------------------------------------
# The README's setup, as a new user gets it: a home folder with no Maildir
# yet, the README's lines and commands with only the paths of this install
# (and the home folder, which the agents take from the password file as
# root) put in.

readme_block() {  # readme_block MARKER — the first fenced block after a line holding MARKER
    awk -v marker="$1" '
        !found && index($0, marker) { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }
    ' "$source_dir/README.md"
}

readme_paths() {  # the package's paths and the home folder as this test has them
    sed -e "s|/usr/libexec/ngscreen/|$dir/|g" -e "s|/usr/share/doc/|$prefix/share/doc/|g" \
        -e "s|\\\$HOME|$1|g" -e "s|~/|$1/|g"
}

check_readme_setup() {
    local home=$work/fresh-home block
    rm -rf "$home"
    mkdir -p "$home"
    if [ "$mode" = procmail ]; then
        block=$(readme_block 'procmail, in `~/.procmailrc`')
    else
        block=$(readme_block 'and in `~/.mailfilter`')
        local commands
        commands=$(readme_block 'maildrop creates no folder' | readme_paths "$home")
        [ -n "$commands" ] || fail "README: no maildirmake commands found"
        (cd "$home" && eval "$commands") >"$work/maildirmake.out" 2>&1 ||
            fail "README's maildirmake commands failed: $(cat "$work/maildirmake.out")"
    fi
    [ -n "$block" ] || { fail "README: no $mode lines found"; return; }
    {
        if [ "$mode" = procmail ]; then
            printf 'PATH=%s\nORGMAIL=%s\n' "$work/stub-bin:/usr/bin:/bin" "$work/spool"
        else
            printf 'PATH="%s"\n' "$work/stub-bin:/usr/bin:/bin"
        fi
        printf '%s\n' "$block" | readme_paths "$home"
    } >"$work/rc"
    chmod 600 "$work/rc"
    local name want got
    for name in clean-japanese.eml english.eml; do
        want=$home/Maildir/new
        [ "$name" = english.eml ] && want=$home/Maildir/.Junk/new
        deliver "$work/messages/$name"
        [ "$agent_status" -eq 0 ] || fail "README setup, $name: $mode exited $agent_status, want 0"
        got=$(find "$want" -type f 2>/dev/null | wc -l)
        [ "$got" -eq 1 ] || fail "README setup, $name: $got message(s) in $want, want 1"
        rm -f "$want"/*
    done
    local stray
    stray=$(cd "$home" && find . -path ./Maildir -prune -o -type f -print)
    [ -z "$stray" ] || fail "README setup: files outside the Maildir: $stray"
    [ ! -e "$work/spool" ] || fail "README setup: procmail fell back to the spool file"
}

case $mode in
    install) check_install ;;
    procmail | maildrop) check_deliveries ;;
    *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
