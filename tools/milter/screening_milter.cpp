// screening_milter.cpp — per-connection state behind smfi_setpriv, created
// at the first callback of a connection and freed at its close; every
// callback catches what it throws and answers with a temporary failure.
#include "milter/screening_milter.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "explain/sjis_display.h"
#include "milter/client_networks.h"
#include "milter/message_builder.h"
#include "screen/screen.h"

namespace ngscreen::milter {

namespace {

const milter_context* shared = nullptr;

using clock_type = std::chrono::steady_clock;

struct connection {
    bool leading_space = false;  // header values come with the space after the colon
    bool can_skip = false;       // the server takes "skip the rest of the body"
    bool can_add_header = true;  // the server lets the milter add a field
    bool can_quarantine = true;
    std::optional<ip_address> client;
    bool client_skipped = false;

    std::unique_ptr<message_builder> message;
    std::string skip_reason;  // "" when the message is screened
    std::string auth_user;
    std::string queue_id;
};

connection* state_of(SMFICTX* ctx) {
    if (auto* c = static_cast<connection*>(smfi_getpriv(ctx))) return c;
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
    c.message = std::make_unique<message_builder>(shared->options.max_size);
    c.skip_reason.clear();
    c.auth_user.clear();
    c.queue_id.clear();
    if (c.client_skipped) c.skip_reason = "network";
}

void end_message(connection& c) {
    c.message.reset();
    c.skip_reason.clear();
    c.queue_id.clear();
}

connection& message_state(SMFICTX* ctx) {
    connection& c = *state_of(ctx);
    if (!c.message) start_message(c);  // the server sent no MAIL step
    note_queue_id(ctx, c);
    return c;
}

std::string queue_label(const connection& c) { return c.queue_id.empty() ? "NOQUEUE" : c.queue_id; }

// A login name comes from the client: a control byte or a space in it would
// forge or split a log line, so each such byte is shown as "?".
std::string printable(std::string text) {
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7F) ch = '?';
    return text;
}

// A skipped message is accepted at its first step past MAIL, once the
// server has given it a queue id to log.
sfsistat accept_skipped(connection& c) {
    std::string line = queue_label(c) + ": skip reason=" + c.skip_reason;
    if (c.skip_reason == "network" && c.client) line += " client=" + to_string(*c.client);
    if (c.skip_reason == "authenticated") line += " user=" + printable(c.auth_user);
    shared->log.write(line);
    end_message(c);
    return SMFIS_ACCEPT;
}

std::string quoted_word(byte_view word) {
    explain::sjis_display display(explain::display_target::utf8);
    std::string shown = display.show(word);
    std::string out = "\"";
    for (const char ch : shown) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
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
    std::string line = (c ? queue_label(*c) : std::string("NOQUEUE")) + ": error reason=" + reason + " action=tempfail";
    shared->log.write(line);
    if (c) end_message(*c);
    smfi_setreply(ctx, const_cast<char*>("451"), const_cast<char*>("4.3.0"),
                  const_cast<char*>("Message could not be screened, try again later"));
    return SMFIS_TEMPFAIL;
}

// Runs a callback body; whatever it throws becomes a temporary failure.
template <typename F>
sfsistat guarded(SMFICTX* ctx, F body) {
    connection* c = static_cast<connection*>(smfi_getpriv(ctx));
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return temporary_failure(ctx, c, "out-of-memory");
    } catch (const std::length_error&) {
        return temporary_failure(ctx, c, "out-of-memory");
    } catch (...) {
        return temporary_failure(ctx, c, "internal-error");
    }
}

struct outcome {
    const char* verdict;
    const char* reason;
    action what;
    const std::string* reply;
};

sfsistat apply(SMFICTX* ctx, connection& c, const outcome& o) {
    const std::string reason = std::string("ngscreen: ") + o.verdict + " reason=" + o.reason;
    switch (o.what) {
    case action::reject: {
        const std::string text = reply_text(*o.reply);
        if (smfi_setreply(ctx, const_cast<char*>("550"), const_cast<char*>("5.7.1"), const_cast<char*>(text.c_str())) !=
            MI_SUCCESS)
            return temporary_failure(ctx, &c, "reply-not-set");
        return SMFIS_REJECT;
    }
    case action::tempfail: {
        const std::string text = reply_text(*o.reply);
        if (smfi_setreply(ctx, const_cast<char*>("451"), const_cast<char*>("4.7.1"), const_cast<char*>(text.c_str())) !=
            MI_SUCCESS)
            return temporary_failure(ctx, &c, "reply-not-set");
        return SMFIS_TEMPFAIL;
    }
    case action::quarantine:
        // A server that did not grant the action would not carry it out.
        if (!c.can_quarantine || smfi_quarantine(ctx, const_cast<char*>(reason.c_str())) != MI_SUCCESS)
            return temporary_failure(ctx, &c, "quarantine-refused");
        return SMFIS_ACCEPT;
    case action::tag: {
        // With the leading-space option the server stores the value as
        // given, so the space after the colon is part of it.
        const std::string value = std::string(c.leading_space ? " " : "") + o.verdict + "; reason=" + o.reason;
        if (!c.can_add_header || smfi_addheader(ctx, const_cast<char*>(shared->options.tag_header.c_str()),
                           const_cast<char*>(value.c_str())) != MI_SUCCESS)
            return temporary_failure(ctx, &c, "header-not-added");
        return SMFIS_ACCEPT;
    }
    case action::accept:
        return SMFIS_ACCEPT;
    }
    return SMFIS_ACCEPT;
}

std::string elapsed_ms(clock_type::time_point since) {
    const double ms = std::chrono::duration<double, std::milli>(clock_type::now() - since).count();
    char text[32];
    std::snprintf(text, sizeof text, "%.2fms", ms);
    return text;
}

sfsistat screen_at_end(SMFICTX* ctx, connection& c) {
    const milter_options& opt = shared->options;
    const auto started = clock_type::now();
    message_builder& m = *c.message;
    std::string line = queue_label(c) + ": ";
    outcome o{"accept", "japanese", action::accept, nullptr};
    std::size_t size = m.size();
    if (m.over_limit()) {
        o = {"unscreened", "too-large", opt.on_too_large, &opt.too_large_reply};
        line += std::string(o.verdict) + " reason=" + o.reason;
    } else {
        std::vector<byte>& bytes = m.finish();
        size = bytes.size();
        const std::shared_ptr<const ng_list> list = shared->list.current();
        if (!list) return temporary_failure(ctx, &c, "no-list");
        screen_options so;
        so.find_first_in_list = true;
        const screen_result r = screen_message(bytes, *list, so);
        if (r.verdict == verdict_kind::reject && r.match) {
            o = {"reject", "ng-word", opt.on_ng_word, &opt.ng_word_reply};
            line += std::string(o.verdict) + " reason=" + o.reason + " word=" + quoted_word(list->words[r.match->word]) +
                    " line=" + std::to_string(r.match->word + 1);
        } else if (r.verdict == verdict_kind::reject) {
            o = {"reject", "no-japanese", opt.on_no_japanese, &opt.no_japanese_reply};
            line += std::string(o.verdict) + " reason=" + o.reason;
        } else {
            line += std::string(o.verdict) + " reason=" + o.reason;
        }
    }
    const sfsistat status = apply(ctx, c, o);
    if (status == SMFIS_TEMPFAIL && o.what != action::tempfail) return status;  // already logged
    line += " action=" + std::string(action_name(o.what)) + " size=" + std::to_string(size) +
            " time=" + elapsed_ms(started);
    shared->log.write(line);
    end_message(c);
    return status;
}

// Callbacks.

sfsistat on_negotiate(SMFICTX* ctx, unsigned long f0, unsigned long f1, unsigned long, unsigned long,
                      unsigned long* pf0, unsigned long* pf1, unsigned long* pf2, unsigned long* pf3) {
    return guarded(ctx, [&] {
        connection& c = *state_of(ctx);
        *pf0 = f0 & (SMFIF_ADDHDRS | SMFIF_QUARANTINE);
        *pf1 = f1 & (SMFIP_HDR_LEADSPC | SMFIP_SKIP | SMFIP_NOHELO | SMFIP_NORCPT | SMFIP_NOUNKNOWN);
        *pf2 = 0;
        *pf3 = 0;
        c.leading_space = (*pf1 & SMFIP_HDR_LEADSPC) != 0;
        c.can_skip = (*pf1 & SMFIP_SKIP) != 0;
        c.can_add_header = (*pf0 & SMFIF_ADDHDRS) != 0;
        c.can_quarantine = (*pf0 & SMFIF_QUARANTINE) != 0;
        return SMFIS_CONTINUE;
    });
}

sfsistat on_connect(SMFICTX* ctx, char*, _SOCK_ADDR* address) {
    return guarded(ctx, [&] {
        connection& c = *state_of(ctx);
        c.client = address_of(address);
        c.client_skipped = c.client && in_any_network(*c.client, shared->options.skip_networks);
        return SMFIS_CONTINUE;
    });
}

sfsistat on_envfrom(SMFICTX* ctx, char**) {
    return guarded(ctx, [&] {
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
    return guarded(ctx, [&] {
        connection& c = message_state(ctx);
        return c.skip_reason.empty() ? SMFIS_CONTINUE : accept_skipped(c);
    });
}

sfsistat on_header(SMFICTX* ctx, char* name, char* value) {
    return guarded(ctx, [&] {
        connection& c = message_state(ctx);
        if (!c.skip_reason.empty()) return accept_skipped(c);
        c.message->add_header(name ? name : "", value ? value : "", c.leading_space);
        return SMFIS_CONTINUE;
    });
}

sfsistat on_eoh(SMFICTX* ctx) {
    return guarded(ctx, [&] {
        connection& c = message_state(ctx);
        if (!c.skip_reason.empty()) return accept_skipped(c);
        c.message->end_header();
        return SMFIS_CONTINUE;
    });
}

sfsistat on_body(SMFICTX* ctx, unsigned char* chunk, size_t length) {
    return guarded(ctx, [&] {
        connection& c = message_state(ctx);
        if (!c.skip_reason.empty()) return accept_skipped(c);
        c.message->add_body(byte_view(chunk, chunk ? length : 0));
        // Past the limit nothing more is kept: the server may stop sending.
        if (c.message->over_limit() && c.can_skip) return SMFIS_SKIP;
        return SMFIS_CONTINUE;
    });
}

sfsistat on_eom(SMFICTX* ctx) {
    return guarded(ctx, [&] {
        connection& c = message_state(ctx);
        if (!c.skip_reason.empty()) return accept_skipped(c);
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
    d.xxfi_flags = SMFIF_ADDHDRS | SMFIF_QUARANTINE;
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
