// screening_milter.cpp — per-connection state behind smfi_setpriv, created
// at the first callback of a connection and freed at its close; every
// callback catches what it throws and answers with a temporary failure.
#include "milter/screening_milter.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "inspect/cp932_display.h"
#include "milter/client_networks.h"
#include "milter/fault_seam.h"
#include "milter/log_line.h"
#include "milter/message_builder.h"
#include "screen/screen.h"

namespace ngscreen::milter {

namespace {

const milter_context* shared = nullptr;

using clock_type = std::chrono::steady_clock;

struct connection {
    bool leading_space = false;  // header values come with the space after the colon
    bool can_add_header = true;  // the server lets the milter add a field
    bool can_change_header = true;  // ... and remove one
    bool can_quarantine = true;
    std::optional<ip_address> client;
    bool client_skipped = false;

    std::unique_ptr<message_builder> message;
    std::string skip_reason;  // "" when the message is screened
    std::string auth_user;
    std::string queue_id;
    int forged_tags = 0;  // incoming fields named like the tag field

    // The steps the server sends without waiting for an answer (SMFIP_NR_*
    // bits), and the reason a message could not be screened when that was
    // found at such a step: it is answered at the next step that replies.
    unsigned long no_reply = 0;
    const char* failed = nullptr;
};

connection* state_of(SMFICTX* ctx) {
    if (auto* c = static_cast<connection*>(smfi_getpriv(ctx))) return c;
    allocation_point("connect");
    auto* c = new connection;
    if (smfi_setpriv(ctx, c) != MI_SUCCESS) {
        delete c;
        throw std::bad_alloc();
    }
    return c;
}

std::string symbol(SMFICTX* ctx, const char* name) {
    const char* v = smfi_getsymval(ctx, const_cast<char*>(name));
    return v ? v : "";
}

void note_queue_id(SMFICTX* ctx, connection& c) {
    if (c.queue_id.empty()) c.queue_id = symbol(ctx, "i");
}

void start_message(connection& c) {
    c.failed = nullptr;
    allocation_point("envfrom");
    c.message = std::make_unique<message_builder>(shared->options.max_size);
    c.skip_reason.clear();
    c.auth_user.clear();
    c.queue_id.clear();
    c.forged_tags = 0;
    if (c.client_skipped) c.skip_reason = "network";
}

void end_message(connection& c) {
    c.failed = nullptr;
    c.message.reset();
    c.skip_reason.clear();
    c.queue_id.clear();
    c.forged_tags = 0;
}

connection& message_state(SMFICTX* ctx) {
    connection& c = *state_of(ctx);
    if (!c.message) start_message(c);  // the server sent no MAIL step
    note_queue_id(ctx, c);
    return c;
}

// Every value in a log line (queue id, login name, ...) comes from the
// server or the client and goes through log_line, which escapes whatever
// could end the line or fake a field.

// A skipped message is accepted at its first step past MAIL, once the
// server has given it a queue id to log.
sfsistat accept_skipped(connection& c) {
    log_line line(c.queue_id, "skip");
    line.add("reason", c.skip_reason);
    if (c.skip_reason == "network" && c.client) line.add("client", to_string(*c.client));
    if (c.skip_reason == "authenticated") line.add("user", c.auth_user);
    shared->log.write(line.text());
    shared->stats.count_skip(c.skip_reason == "network" ? skip_kind::network : skip_kind::authenticated);
    end_message(c);
    return SMFIS_ACCEPT;
}

// The matched word as its line of the list writes it (not the form
// searched), and that line: what the administrator finds with grep.
std::string shown_word(const list_word_origin& origin) {
    return list_word_display(origin.written, origin.utf8, display_target::utf8);
}

// A reply text for smfi_setreply, where "%" must be doubled.
std::string reply_text(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        out += ch;
        if (ch == '%') out += '%';
    }
    return out;
}

sfsistat temporary_failure(SMFICTX* ctx, connection* c, const char* reason) {
    // Reached when memory ran out too: if the line cannot be built, the
    // answer is still a temporary failure.
    try {
        log_line line(c ? c->queue_id : std::string(), "error");
        line.add("reason", reason).add("action", "tempfail");
        shared->log.write(line.text());
    } catch (...) {
        shared->log.write("NOQUEUE: error reason=out-of-memory action=tempfail");
    }
    shared->stats.count_tempfail(reason);
    if (c) end_message(*c);
    smfi_setreply(ctx, const_cast<char*>("451"), const_cast<char*>("4.3.0"),
                  const_cast<char*>("Message could not be screened, try again later"));
    return SMFIS_TEMPFAIL;
}

// The answer to a step: at a step the server does not wait on, nothing
// is sent, and a failure waits for the next step that replies (the
// message is never accepted unscreened, it is only refused a little later).
sfsistat answer(SMFICTX* ctx, connection* c, unsigned long no_reply_bit, sfsistat status, const char* failure) {
    const bool silent = c && (c->no_reply & no_reply_bit) != 0;
    if (failure) {
        if (!silent) return temporary_failure(ctx, c, failure);
        if (!c->failed) c->failed = failure;
        c->message.reset();  // nothing more is kept for this message
        return SMFIS_NOREPLY;
    }
    return silent ? SMFIS_NOREPLY : status;
}

// Runs a callback body; whatever it throws becomes a temporary failure,
// as does a failure found at an earlier step that could not answer.
// `no_reply_bit` is the step's SMFIP_NR_* flag (0 for a step that always
// replies).
template <typename F>
sfsistat guarded(SMFICTX* ctx, unsigned long no_reply_bit, F body) {
    connection* c = static_cast<connection*>(smfi_getpriv(ctx));
    if (c && c->failed) return answer(ctx, c, no_reply_bit, SMFIS_CONTINUE, c->failed);
    try {
        return answer(ctx, c, no_reply_bit, body(), nullptr);
    } catch (const std::bad_alloc&) {
        return answer(ctx, static_cast<connection*>(smfi_getpriv(ctx)), no_reply_bit, SMFIS_CONTINUE, "out-of-memory");
    } catch (const std::length_error&) {
        return answer(ctx, static_cast<connection*>(smfi_getpriv(ctx)), no_reply_bit, SMFIS_CONTINUE, "out-of-memory");
    } catch (...) {
        return answer(ctx, static_cast<connection*>(smfi_getpriv(ctx)), no_reply_bit, SMFIS_CONTINUE, "internal-error");
    }
}

struct outcome {
    outcome_kind kind;
    const char* verdict;
    const char* reason;
    action what;
    const std::string* reply;
};

// The reason a step failed, or nullptr when the server took it.
const char* apply(SMFICTX* ctx, connection& c, const outcome& o, sfsistat& status) {
    switch (o.what) {
    case action::reject: {
        const std::string text = reply_text(*o.reply);
        status = SMFIS_REJECT;
        if (smfi_setreply(ctx, const_cast<char*>("550"), const_cast<char*>("5.7.1"), const_cast<char*>(text.c_str())) !=
            MI_SUCCESS)
            return "reply-not-set";
        return nullptr;
    }
    case action::tempfail: {
        const std::string text = reply_text(*o.reply);
        status = SMFIS_TEMPFAIL;
        if (smfi_setreply(ctx, const_cast<char*>("451"), const_cast<char*>("4.7.1"), const_cast<char*>(text.c_str())) !=
            MI_SUCCESS)
            return "reply-not-set";
        return nullptr;
    }
    case action::quarantine: {
        status = SMFIS_ACCEPT;
        // A server that did not grant the action would not carry it out.
        const std::string reason = std::string("ngscreen: ") + o.verdict + " reason=" + o.reason;
        if (!c.can_quarantine || smfi_quarantine(ctx, const_cast<char*>(reason.c_str())) != MI_SUCCESS)
            return "quarantine-refused";
        return nullptr;
    }
    case action::tag: {
        status = SMFIS_ACCEPT;
        // With the leading-space option the server stores the value as
        // given, so the space after the colon is part of it.
        const std::string value = std::string(c.leading_space ? " " : "") + o.verdict + "; reason=" + o.reason;
        if (!c.can_add_header || smfi_addheader(ctx, const_cast<char*>(shared->options.tag_header.c_str()),
                                                const_cast<char*>(value.c_str())) != MI_SUCCESS)
            return "header-not-added";
        return nullptr;
    }
    case action::accept:
        status = SMFIS_ACCEPT;
        return nullptr;
    }
    status = SMFIS_ACCEPT;
    return nullptr;
}

// Fields named like the tag field came from the sender, and a rule reading
// the first of them would trust the sender's verdict: every one of them is
// removed from a message that is kept, last first so that the index of
// each one left stays the same.
const char* remove_forged_tags(SMFICTX* ctx, const connection& c) {
    if (c.forged_tags == 0) return nullptr;
    if (!c.can_change_header) return "header-not-removed";
    char* name = const_cast<char*>(shared->options.tag_header.c_str());
    for (int index = c.forged_tags; index >= 1; --index)
        if (smfi_chgheader(ctx, name, index, nullptr) != MI_SUCCESS) return "header-not-removed";
    return nullptr;
}

bool keeps_message(action a) { return a != action::reject && a != action::tempfail; }

// After a big message, what the allocator's heaps keep free is given back
// to the system (its own bytes, 256 KB and more, were unmapped as they
// were freed: main.cpp); a small message leaves too little to be worth
// the walk over the heaps.
void give_back_after(std::size_t message_size) {
    constexpr std::size_t big = std::size_t{1} << 20;
    if (message_size >= big) malloc_trim(0);
}

std::string elapsed_ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fms", seconds * 1000);
    return text;
}

sfsistat screen_at_end(SMFICTX* ctx, connection& c) {
    const milter_options& opt = shared->options;
    const auto started = clock_type::now();
    message_builder& m = *c.message;
    outcome o{outcome_kind::accept_japanese, "accept", "japanese", action::accept, nullptr};
    std::size_t size = m.size();
    std::string word;
    std::size_t word_line = 0;
    if (m.over_limit()) {
        o = {outcome_kind::unscreened_too_large, "unscreened", "too-large", opt.on_too_large, &opt.too_large_reply};
    } else {
        std::vector<byte>& bytes = m.finish();
        size = bytes.size();
        const std::shared_ptr<const ng_list> list = shared->list.current();
        if (!list) return temporary_failure(ctx, &c, "no-list");
        const screen_options so{.find_first_in_list = true, .mode = opt.mode};
        const screen_result r = screen_message(bytes, *list, so);
        switch (r.reason) {
            case screen_reason::ng_word:
                o = {outcome_kind::reject_ng_word, "reject", reason_name(r.reason), opt.on_ng_word, &opt.ng_word_reply};
                {
                    const list_word_origin& origin = list->origins[r.match->word];
                    word = shown_word(origin);
                    word_line = origin.line;
                }
                break;
            case screen_reason::too_deep:
                o = {outcome_kind::reject_too_deep, "reject", reason_name(r.reason), opt.on_too_deep, &opt.too_deep_reply};
                break;
            case screen_reason::no_japanese:
                o = {outcome_kind::reject_no_japanese, "reject", reason_name(r.reason), opt.on_no_japanese,
                     &opt.no_japanese_reply};
                break;
            case screen_reason::japanese: break;
        }
    }
    sfsistat status = SMFIS_ACCEPT;
    const char* failed = keeps_message(o.what) ? remove_forged_tags(ctx, c) : nullptr;
    if (!failed) failed = apply(ctx, c, o, status);
    if (failed) return temporary_failure(ctx, &c, failed);
    const double seconds = std::chrono::duration<double>(clock_type::now() - started).count();

    log_line line(c.queue_id, o.verdict);
    line.add("reason", o.reason);
    if (word_line != 0) line.add_quoted("word", word).add("line", word_line);
    line.add("action", action_name(o.what)).add("size", size).add("time", elapsed_ms(seconds));
    if (keeps_message(o.what) && c.forged_tags > 0) line.add("removed", static_cast<std::size_t>(c.forged_tags));
    shared->log.write(line.text());

    milter_stats& stats = shared->stats;
    stats.count_message(o.kind);
    if (o.kind == outcome_kind::unscreened_too_large) stats.count_skip(skip_kind::too_large);
    if (keeps_message(o.what)) stats.count_removed_tags(static_cast<std::size_t>(c.forged_tags));
    stats.observe_screening(seconds);
    end_message(c);
    give_back_after(size);
    return status;
}

// Callbacks.

sfsistat on_negotiate(SMFICTX* ctx, unsigned long f0, unsigned long f1, unsigned long, unsigned long,
                      unsigned long* pf0, unsigned long* pf1, unsigned long* pf2, unsigned long* pf3) {
    return guarded(ctx, 0, [&] {
        connection& c = *state_of(ctx);
        *pf0 = f0 & (SMFIF_ADDHDRS | SMFIF_CHGHDRS | SMFIF_QUARANTINE);
        // Each answer the server waits for is a round trip per message (one
        // per header field, one per body piece): the milter answers only
        // at DATA (a message not to be screened is accepted there, before
        // its header) and at the end. A message past --max-size is read to
        // its end too (nothing more of it is kept), so that its whole size
        // is known and logged.
        const unsigned long wanted = SMFIP_HDR_LEADSPC | SMFIP_NOHELO | SMFIP_NORCPT | SMFIP_NOUNKNOWN |
                                     SMFIP_NR_CONN | SMFIP_NR_MAIL | SMFIP_NR_HDR | SMFIP_NR_EOH | SMFIP_NR_BODY;
        *pf1 = f1 & wanted;
        c.no_reply = *pf1 & (SMFIP_NR_CONN | SMFIP_NR_MAIL | SMFIP_NR_HDR | SMFIP_NR_EOH | SMFIP_NR_BODY);
        *pf2 = 0;
        *pf3 = 0;
        c.leading_space = (*pf1 & SMFIP_HDR_LEADSPC) != 0;
        c.can_add_header = (*pf0 & SMFIF_ADDHDRS) != 0;
        c.can_change_header = (*pf0 & SMFIF_CHGHDRS) != 0;
        c.can_quarantine = (*pf0 & SMFIF_QUARANTINE) != 0;
        return SMFIS_CONTINUE;
    });
}

sfsistat on_connect(SMFICTX* ctx, char*, _SOCK_ADDR* address) {
    return guarded(ctx, SMFIP_NR_CONN, [&] {
        connection& c = *state_of(ctx);
        c.client = address_of(address);
        c.client_skipped = c.client && in_any_network(*c.client, shared->options.skip_networks);
        return SMFIS_CONTINUE;
    });
}

sfsistat on_envfrom(SMFICTX* ctx, char**) {
    return guarded(ctx, SMFIP_NR_MAIL, [&] {
        connection& c = *state_of(ctx);
        start_message(c);
        note_queue_id(ctx, c);
        const std::string user = symbol(ctx, "{auth_authen}");
        if (c.skip_reason.empty() && !user.empty() && !shared->options.screen_authenticated) {
            c.skip_reason = "authenticated";
            c.auth_user = user;
        }
        return SMFIS_CONTINUE;
    });
}

sfsistat on_data(SMFICTX* ctx) {
    return guarded(ctx, 0, [&] {
        connection& c = message_state(ctx);
        return c.skip_reason.empty() ? SMFIS_CONTINUE : accept_skipped(c);
    });
}

// Field names compare without regard to case.
bool is_tag_field(const char* name) {
    const std::string& tag = shared->options.tag_header;
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i == tag.size()) return false;
        const auto lower = [](unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch; };
        if (lower(static_cast<unsigned char>(name[i])) != lower(static_cast<unsigned char>(tag[i]))) return false;
    }
    return i == tag.size();
}

// A message not to be screened is accepted at the first step that
// answers; a step the server does not wait on keeps it for the next.
bool accept_now(const connection& c, unsigned long no_reply_bit) {
    return !c.skip_reason.empty() && (c.no_reply & no_reply_bit) == 0;
}

sfsistat on_header(SMFICTX* ctx, char* name, char* value) {
    return guarded(ctx, SMFIP_NR_HDR, [&] {
        connection& c = message_state(ctx);
        if (accept_now(c, SMFIP_NR_HDR)) return accept_skipped(c);
        if (!c.skip_reason.empty()) return SMFIS_CONTINUE;
        allocation_point("header");
        // A field named like the tag field is removed at the end, so it is
        // not part of the message as stored and is not screened either.
        if (name && is_tag_field(name)) {
            ++c.forged_tags;
            return SMFIS_CONTINUE;
        }
        c.message->add_header(name ? name : "", value ? value : "", c.leading_space);
        return SMFIS_CONTINUE;
    });
}

sfsistat on_eoh(SMFICTX* ctx) {
    return guarded(ctx, SMFIP_NR_EOH, [&] {
        connection& c = message_state(ctx);
        if (accept_now(c, SMFIP_NR_EOH)) return accept_skipped(c);
        if (!c.skip_reason.empty()) return SMFIS_CONTINUE;
        c.message->end_header();
        return SMFIS_CONTINUE;
    });
}

sfsistat on_body(SMFICTX* ctx, unsigned char* chunk, size_t length) {
    return guarded(ctx, SMFIP_NR_BODY, [&] {
        connection& c = message_state(ctx);
        if (accept_now(c, SMFIP_NR_BODY)) return accept_skipped(c);
        if (!c.skip_reason.empty()) return SMFIS_CONTINUE;
        allocation_point("body");
        // Past the limit nothing more is kept, but the bytes are counted.
        c.message->add_body(byte_view(chunk, chunk ? length : 0));
        return SMFIS_CONTINUE;
    });
}

sfsistat on_eom(SMFICTX* ctx) {
    return guarded(ctx, 0, [&] {
        connection& c = message_state(ctx);
        if (!c.skip_reason.empty()) return accept_skipped(c);
        allocation_point("eom");
        return screen_at_end(ctx, c);
    });
}

sfsistat on_abort(SMFICTX* ctx) {
    if (auto* c = static_cast<connection*>(smfi_getpriv(ctx))) end_message(*c);
    return SMFIS_CONTINUE;
}

sfsistat on_close(SMFICTX* ctx) {
    delete static_cast<connection*>(smfi_getpriv(ctx));
    smfi_setpriv(ctx, nullptr);
    return SMFIS_CONTINUE;
}

}  // namespace

smfiDesc filter_description(const milter_context& context) {
    shared = &context;
    smfiDesc d{};
    d.xxfi_name = const_cast<char*>("ngscreen-milter");
    d.xxfi_version = SMFI_VERSION;
    d.xxfi_flags = SMFIF_ADDHDRS | SMFIF_CHGHDRS | SMFIF_QUARANTINE;
    d.xxfi_connect = on_connect;
    d.xxfi_envfrom = on_envfrom;
    d.xxfi_header = on_header;
    d.xxfi_eoh = on_eoh;
    d.xxfi_body = on_body;
    d.xxfi_eom = on_eom;
    d.xxfi_abort = on_abort;
    d.xxfi_close = on_close;
    d.xxfi_data = on_data;
    d.xxfi_negotiate = on_negotiate;
    return d;
}

}  // namespace ngscreen::milter
