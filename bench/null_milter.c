/* null_milter: the floor under any content-screening milter.

   It negotiates the same steps as ngscreen-milter (no answer to connect,
   MAIL, each header field, end of header, and body pieces when the server
   cannot skip; HELO, RCPT and unknown commands not sent), reads nothing,
   and at the end of each message adds one header field and accepts: what
   ngscreen-milter does for bench/milter-throughput's ASCII payload, less
   the screening. bench/milter-throughput --compare-milter runs it beside
   the real milter, so the ratio it reaches is what the milter protocol
   itself costs the server on this machine.

   With --minimal it asks the server for nothing but the end of each
   message (no connect, MAIL, DATA, header or body steps at all): one
   answer a message, the floor of any milter that reads nothing.

   Build: cc -O2 -o /tmp/null-milter bench/null_milter.c -lmilter -pthread
   Run:   null-milter --socket inet:PORT@127.0.0.1 [--minimal] (other
          arguments ignored) */
#include <libmilter/mfapi.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <stdio.h>
#include <string.h>

static int minimal = 0;

static sfsistat on_negotiate(SMFICTX *ctx, unsigned long f0, unsigned long f1, unsigned long f2,
                             unsigned long f3, unsigned long *pf0, unsigned long *pf1,
                             unsigned long *pf2, unsigned long *pf3) {
    (void)ctx; (void)f2; (void)f3;
    unsigned long wanted = SMFIP_NOHELO | SMFIP_NORCPT | SMFIP_NOUNKNOWN | SMFIP_NR_CONN |
                           SMFIP_NR_MAIL | SMFIP_NR_HDR | SMFIP_NR_EOH | SMFIP_NR_BODY;
    *pf0 = f0 & SMFIF_ADDHDRS;
    if (minimal)
        wanted = SMFIP_NOCONNECT | SMFIP_NOHELO | SMFIP_NOMAIL | SMFIP_NORCPT | SMFIP_NOBODY | SMFIP_NOHDRS |
                 SMFIP_NOEOH | SMFIP_NOUNKNOWN | SMFIP_NODATA;
    *pf1 = f1 & wanted;
    *pf2 = 0;
    *pf3 = 0;
    return SMFIS_CONTINUE;
}

static sfsistat on_header(SMFICTX *ctx, char *name, char *value) {
    (void)ctx; (void)name; (void)value;
    return SMFIS_CONTINUE;
}

static sfsistat on_body(SMFICTX *ctx, unsigned char *chunk, size_t size) {
    (void)ctx; (void)chunk; (void)size;
    return SMFIS_CONTINUE;
}

static sfsistat on_eom(SMFICTX *ctx) {
    smfi_addheader(ctx, "X-Null-Milter", "seen");
    return SMFIS_ACCEPT;
}

/* As ngscreen-milter does: accepted TCP sockets take TCP_NODELAY from the
   listening socket, which libmilter opened among the first descriptors. */
static void disable_delay(void) {
    for (int fd = 3; fd < 64; ++fd) {
        int value = 0;
        socklen_t size = sizeof value;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &value, &size) != 0 || value == 0) continue;
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
}

int main(int argc, char **argv) {
    const char *where = NULL;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--minimal") == 0) minimal = 1;
        if (i + 1 < argc && strcmp(argv[i], "--socket") == 0) where = argv[i + 1];
    }
    if (where == NULL) {
        fprintf(stderr, "null-milter: --socket WHERE is needed\n");
        return 2;
    }
    struct smfiDesc d;
    memset(&d, 0, sizeof d);
    d.xxfi_name = "null-milter";
    d.xxfi_version = SMFI_VERSION;
    d.xxfi_flags = SMFIF_ADDHDRS;
    d.xxfi_negotiate = on_negotiate;
    d.xxfi_header = on_header;
    d.xxfi_body = on_body;
    d.xxfi_eom = on_eom;
    if (smfi_setconn((char *)where) == MI_FAILURE || smfi_register(d) == MI_FAILURE ||
        smfi_opensocket(1) == MI_FAILURE) {
        fprintf(stderr, "null-milter: cannot listen on %s\n", where);
        return 2;
    }
    disable_delay();
    fprintf(stderr, "null-milter: listening on %s\n", where);
    return smfi_main() == MI_SUCCESS ? 0 : 1;
}
