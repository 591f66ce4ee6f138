#pragma once
// UTF-8 decoding for text that comes from files, the network or the player.
//
// Decoding never reads past the end of its input. Every ill-formed sequence
// (a stray continuation byte, a truncated sequence, an overlong form, a
// surrogate, a value above U+10FFFF, the bytes C0, C1 and F5 to FF) becomes
// one U+FFFD replacement character per maximal ill-formed part, and decoding
// goes on with the next byte that can start a sequence, so one bad byte never
// swallows the good text after it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Utf8
{

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes one character starting at offset and moves offset past it (at
// least one byte). Offset must be below text.size().
char32_t DecodeNext(std::string_view text, std::size_t& offset);

std::vector<char32_t> Decode(std::string_view text);

// Encodes a character; values that are not characters give U+FFFD.
void Append(std::u32string_view characters, std::string& out);
std::string Encode(std::u32string_view characters);

// Lower-cases the letters of the game's languages: ASCII, Latin-1, Latin
// Extended-A, Vietnamese (Latin Extended Additional), Greek and Cyrillic.
// Scripts without case (CJK, Hangul) and ill-formed bytes (as U+FFFD) pass
// through.
std::string ToLower(std::string_view text);

// True for a Unicode letter or digit of any script (the C library's
// classification under its UTF-8 locale; ASCII alone where that locale is
// missing).
bool IsLetterOrDigit(char32_t character);

} // namespace Platform::Utf8
