// bench_inputs.h — seeded inputs for the stage benchmarks, each named for
// what makes it easy or hard. Every generator is deterministic for its
// arguments, so two runs time the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::bench {

// Japanese text in ISO-2022-JP as mail carries it: lines of 25 to 38
// characters, kana and level-1 kanji in ESC $ B runs, ASCII words and the
// line feed in ESC ( B runs. Never holds a held-back kanji (see below).
std::string japanese_jis_text(std::size_t size, std::uint32_t seed);

// The same text converted to Shift_JIS by the plain reference converter.
std::string to_sjis(const std::string& jis);

// Base64 with a line end after every `line` characters (0: one long line).
std::string base64_lines(const std::string& bytes, std::size_t line, const char* line_end = "\n");

// Quoted-printable as mail programs write it: "=" escapes for "=", ESC and
// bytes from 0x80, soft line breaks before 76 characters.
std::string quoted_printable(const std::string& bytes);

// An HTML newsletter body around the given text lines.
std::string html_page(const std::string& text);

// `count` Shift_JIS words of two to five characters that never occur in
// japanese_jis_text's text (each holds one held-back kanji, whose trail byte,
// 0xA0 or above, is never a lead byte of that text).
std::vector<std::string> absent_sjis_words(std::size_t count, std::uint32_t seed);

std::vector<byte_view> views(const std::vector<std::string>& words);

}  // namespace ngscreen::bench
