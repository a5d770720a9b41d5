// canonical_form.h — the canonical form of CP932 text that full-MIME mode
// screens, and that every list word is put in when the list is loaded for
// full-MIME mode, so that a word written once matches every spelling of it a
// reader takes for the same word. (The ISO-2022-JP mode screens text as it is.)
// In: CP932 text, any bytes; read up to the span's end (zero bytes are
//   ordinary bytes here: the screening text holds none).
// Out: written over the span from its first byte; returns the new length,
//   never more than the old one. One character at a time, by these rules:
//   width and compatibility: each character becomes its NFKC spelling when
//     that is no longer than its code, enclosures taken off (Ａ -> a,
//     ⓥ -> v, ㈱ -> 株, ⅴ -> v, ㎏ -> kg, the NEC and IBM duplicates ->
//     the one code Windows writes); an enclosed number (① ... ⑳) marks a
//     list item and stays, never digits (⑱禁止 is item 18, 禁止). Katakana are written in their
//     half-width form where one exists (カ -> ｶ, ガ -> ｶﾞ, ー -> ｰ, 。 -> ｡),
//     since the full-width form is longer than the half-width spelling of
//     the same word and the text is rewritten in place. The small katakana
//     with no half-width form are their large kana (ヵ -> ｶ, ヶ -> ｹ,
//     ヮ -> ﾜ); the others stay small (a small ッ or ャ changes the word).
//   ASCII letters are folded to lower case (VIAGRA -> viagra).
//   dakuten and handakuten written apart (゛ ゜ ﾞ ﾟ) join the kana before
//     them: か゛ -> が, カ゛ -> ｶﾞ, ハﾟ -> ﾊﾟ; after any other character a
//     mark stays a mark, written half-width (ア゛ -> ｱﾞ).
//   marks used as a dakuten (” ″ ") or handakuten (°), by one rule: one
//     is read as the mark only where it stands between a kana that takes
//     it and a kana (a kana look-alike counts): カシ”ノ, カシ"ノ -> ｶｼﾞﾉ,
//     ハ°チ -> ﾊﾟﾁ; "カシ" と言った, ”カジノ”, ア"ノ, 30° stay.
//   white space (space, tab, line end, form feed, ideographic space) is
//     removed only where the text spells a word out one character at a
//     time: the characters on both sides of the run stand alone (white
//     space, punctuation, a segment boundary or the text's edge on their
//     other side) and are both Japanese (kana, kanji, ー, 々, the marks) or
//     both ASCII letters: "未 公 開 株" -> 未公開株, "v i a g r a" -> viagra,
//     one letter a line; "カジ ノリコ" and "free money" stay. Elsewhere it
//     stays, an ideographic space written as a space.
//   the segment boundary (base/segment.h) stays where it stands, and no
//     rule joins or folds across it.
//   look-alikes, by one rule: a character is read as a letter of another
//     script only where it stands alone among that script, with no
//     character of its own script beside it. A kanji, hiragana or dash
//     drawn like a katakana becomes that katakana right behind a katakana,
//     or in a run of look-alikes right before one (not before カ ケ ヵ ヶ,
//     which count things: 二カ月 stays), unless a character of its own
//     script stands beside the run: a kanji beside a kanji is a kanji
//     (力ジノ, 今すぐ力ジノ -> ｶｼﾞﾉ, 工口ス -> ｴﾛｽ, ビ一ル -> ﾋﾞｰﾙ; 魅力ジノリ,
//     加工ロット, 窓口リスト, ページ一覧 stay); 一 and the dashes only
//     behind one (一ページ stays). A Cyrillic or Greek letter drawn like a
//     Latin letter becomes it where, for its run of such letters, an ASCII
//     letter stands beside the run and no other Cyrillic or Greek letter
//     does (viаgra -> viagra; Привет, Wi-Fiсеть stay).
// Bad input: a lead byte without a valid trail byte, and codes with no
//   character, are copied as they stand. Never fails, never throws.
// Cost: one pass, two table reads a character, linear (a look-ahead over a
//   run of spaces or look-alikes is not read again); no allocation.
// Kept on purpose: the form is not NFKC text. It is the one spelling every
//   equivalent spelling reaches without growing: half-width katakana, and
//   characters whose NFKC form is longer than their code (Ⅲ, ℡, ㍻, ㌔) kept.
// Example: "ＶＩＡＧＲＡ" -> "viagra";  "ｶｼﾞﾉ", "カジノ", "カシ゛ノ" -> "ｶｼﾞﾉ".
#pragma once

#include <span>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen {

std::size_t canonicalize_cp932(std::span<byte> text);

// Where each byte of the canonical form came from, for a report that shows
// a match as the message wrote it: byte i of the form spells the character
// (or the kana and its joined mark) at [from[i], to[i]) of the text given,
// so a match at [s, e) of the form was written at [from[s], to[e - 1]).
// Removed white space belongs to no byte. Built by the same pass on a copy
// of the text, only when a report asks (the filter never does): two words a
// byte of the text, linear.
struct canonical_origin {
    std::vector<std::size_t> from, to;
};
canonical_origin canonical_origins(byte_view text);

}  // namespace ngscreen
