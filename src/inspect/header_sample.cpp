// header_sample.cpp — the sample text. Addresses use the domains kept for
// examples (example.com, example.jp), which the test messages of mail
// software use throughout; dates cover every weekday and month.
#include "inspect/header_sample.h"

namespace ngscreen::list {

namespace {

// One string of lines, each ending in "\n" including the last, so every offset a search returns
// lies on exactly one field line. Names and values appear in more than one spelling (Message-ID
// and Message-Id, ISO-2022-JP and iso-2022-jp, UTF-8 and utf-8), so a byte-for-byte search meets
// each spelling.
constexpr std::string_view sample =
    "From sender@example.com Mon Jan  1 09:00:00 2024\n"
    "Return-Path: <sender@example.com>\n"
    "Delivered-To: user@example.jp\n"
    "X-Original-To: user@example.jp\n"
    "Received: from mail.example.com (mail.example.com [192.0.2.1])\n"
    "\tby mx.example.jp with ESMTPS id 20240202100000; Tue, 2 Feb 2024 10:00:00 +0900 (JST)\n"
    "\tfor <user@example.jp>; (envelope-from sender@example.com)\n"
    "Received: by localhost with SMTP id 20240303110000; Wed, 3 Mar 2024 11:00:00 +0000 (UTC)\n"
    "Received: from [127.0.0.1] (unknown [198.51.100.7]) by smtp.example.net (8.15.2/8.15.2)\n"
    "Received-SPF: pass (example.jp: domain of sender@example.com designates 192.0.2.1 as permitted sender)"
    " client-ip=192.0.2.1; helo=mail.example.com;\n"
    "Authentication-Results: mx.example.jp; spf=pass smtp.mailfrom=example.com;"
    " dkim=pass header.d=example.com header.s=selector1; dmarc=pass (p=none) header.from=example.com\n"
    "DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=example.com; s=selector1;"
    " h=from:to:subject:date:message-id:mime-version:content-type\n"
    "ARC-Seal: i=1; a=rsa-sha256; t=1700000000; cv=none\n"
    "Message-ID: <20240101090000.12345@mail.example.com>\n"
    "Message-Id: <20240101090000.12345@mail.example.com>\n"
    "In-Reply-To: <20231231235959.67890@example.jp>\n"
    "References: <20231231235959.67890@example.jp>\n"
    "Date: Thu, 4 Apr 2024 12:00:00 +0900\n"
    "Date: Fri, 5 May 2024 13:00:00 -0700 (PDT)\n"
    "Date: Sat, 6 Jun 2024 14:00:00 GMT\n"
    "Date: Sun, 7 Jul 2024 15:00:00 +0100\n"
    "Date: 8 Aug 2024, 9 Sep 2024, 10 Oct 2024, 11 Nov 2024, 12 Dec 2024\n"
    "From: Sender <sender@example.com>\n"
    "Sender: sender@example.com\n"
    "Reply-To: sender@example.com\n"
    "To: user@example.jp\n"
    "To: undisclosed-recipients:;\n"
    "Cc: other@example.org\n"
    "Bcc: other@example.org\n"
    "Subject: Re: Fwd: FW: \n"
    "Subject: =?ISO-2022-JP?B?GyRCJEskWyRzJDQbKEI=?=\n"
    "Subject: =?iso-2022-jp?B?GyRCJEskWyRzJDQbKEI=?=\n"
    "MIME-Version: 1.0\n"
    "Mime-Version: 1.0\n"
    "Content-Type: text/plain; charset=ISO-2022-JP\n"
    "Content-Type: text/plain; charset=\"iso-2022-jp\"; format=flowed; delsp=yes\n"
    "Content-Type: text/html; charset=\"ISO-2022-JP\"\n"
    "Content-Type: text/plain; charset=us-ascii\n"
    "Content-Type: text/plain; charset=UTF-8\n"
    "Content-Type: text/plain; charset=utf-8\n"
    "Content-Type: multipart/alternative; boundary=\"----=_Part_1234_5678.1700000000000\"\n"
    "Content-Type: multipart/mixed; boundary=\"=_NextPart_000_0001\"\n"
    "Content-Type: multipart/related; type=\"text/html\"; boundary=\"_002_\"\n"
    "Content-Type: application/octet-stream; name=\"file.pdf\"\n"
    "Content-Type: image/jpeg; name=\"image001.jpg\"\n"
    "Content-Transfer-Encoding: 7bit\n"
    "Content-Transfer-Encoding: 8bit\n"
    "Content-Transfer-Encoding: base64\n"
    "Content-Transfer-Encoding: quoted-printable\n"
    "Content-Disposition: attachment; filename=\"file.pdf\"\n"
    "Content-Disposition: inline\n"
    "Content-Language: ja-JP\n"
    "X-Mailer: Mail 1.0\n"
    "User-Agent: Mail/1.0\n"
    "X-Priority: 3 (Normal)\n"
    "X-MSMail-Priority: Normal\n"
    "Importance: Normal\n"
    "Precedence: bulk\n"
    "List-Unsubscribe: <mailto:unsubscribe@example.com>, <https://www.example.com/unsubscribe>\n"
    "List-Id: <list.example.com>\n"
    "Errors-To: sender@example.com\n"
    "X-Spam-Status: No, score=0.0\n"
    "X-Spam-Flag: NO\n"
    "Status: RO\n"
    "X-UID: 1\n"
    "X-Keywords: \n";

}  // namespace

// The whole sample as one view; the backing constant lives for the whole program, so the view
// never dangles.
std::string_view header_sample() { return sample; }

std::string_view header_sample_line(std::size_t at) {
    if (at >= sample.size()) return {};
    // The line's start: behind the line feed before `at`, if any.
    const std::size_t before = at == 0 ? std::string_view::npos : sample.rfind('\n', at - 1);
    const std::size_t begin = before == std::string_view::npos ? 0 : before + 1;
    std::size_t end = sample.find('\n', at);
    // Not reached with this sample, whose last byte is a line feed; it keeps the last line whole
    // should the text ever end without one.
    if (end == std::string_view::npos) end = sample.size();
    return sample.substr(begin, end - begin);
}

}  // namespace ngscreen::list
