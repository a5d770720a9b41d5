# ngscreen.sieve — screen each message delivered by Dovecot through ngscreen.
#
# Run before every user's own script (sieve_before in 90-ngscreen.conf) and
# compiled once by root, since the delivery runs as the mail user, who cannot
# write beside it:
#
#   sievec /etc/dovecot/sieve/ngscreen.sieve
#
# The filter is run through the program ngscreen-sieve in
# sieve_execute_bin_dir, with the message on its standard input. `execute` is
# true only when the program exits 0, which ngscreen-sieve does for a message
# the filter rejects. What happens to a message, by the filter's exit status:
#   0   rejected (an NG word, or no Japanese text): filed into Junk (created
#       when missing), or refused when ngscreen_on_reject below is "refuse";
#       no later script sees it
#   1   accepted: nothing here acts, so the user's own script runs and the
#       message reaches INBOX as it would without this script
#   any other status (out of memory, the filter missing or killed): treated
#   like 1, so the message is never lost
# A filter that cannot screen (no list, say) exits 1 too; ngscreen-sieve logs
# its line, or any other status, to syslog's mail facility (tag
# ngscreen-sieve), since Dovecot drops a program's standard error.
# An error of the Sieve run itself (ngscreen-sieve missing from
# sieve_execute_bin_dir, a timeout) also ends in INBOX: Dovecot keeps a
# message whose script failed.

require ["vnd.dovecot.execute", "fileinto", "mailbox", "reject", "variables"];

# "--full-mime" screens mail in every charset (UTF-8, Shift_JIS, EUC-JP,
# ISO-2022-JP), as Japanese mail is sent today; "" screens ISO-2022-JP text
# only, the filter's ISO-2022-JP mode, in which a UTF-8 message counts as having no
# Japanese text and is rejected. See ngscreen(1).
set "ngscreen_mode" "--full-mime";

# "junk" files a rejected message into Junk; "refuse" refuses it with Sieve's
# reject: Dovecot mails a rejection notice to the envelope sender (through
# sendmail_path or submission_host) and stores nothing. A message with an
# empty envelope sender (a bounce) is then dropped, as reject does; when the
# notice cannot be sent, the message is kept in INBOX.
set "ngscreen_on_reject" "junk";

if execute :pipe "ngscreen-sieve" "${ngscreen_mode}" {
    if string :is "${ngscreen_on_reject}" "refuse" {
        reject "This message was refused by the recipient's mail screening.";
    } else {
        fileinto :create "Junk";
    }
    stop;
}
