/*
 * Checks decoding, encoding and lower-casing of UTF-8 against fixed strings. Bad input is replaced
 * with U+FFFD rather than rejected, when decoding as well as encoding, and the text around it has
 * to survive.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Platform::Utf8::Decode;
using Platform::Utf8::Encode;
using Platform::Utf8::kReplacementCharacter;

constexpr char32_t R = kReplacementCharacter;

TEST(Utf8, DecodesWellFormedTextOfEveryLength)
{
    // Covers sequences of one, two, three and four bytes, in both directions.
    const std::vector<char32_t> expected = {U'A', 0xE9u, 0x4E2Du, 0xD55Cu, 0x1F600u};
    EXPECT_EQ(Decode("A\xC3\xA9\xE4\xB8\xAD\xED\x95\x9C\xF0\x9F\x98\x80"), expected);
    EXPECT_EQ(Encode(std::u32string(expected.begin(), expected.end())),
              "A\xC3\xA9\xE4\xB8\xAD\xED\x95\x9C\xF0\x9F\x98\x80");
}

TEST(Utf8, IllFormedSequencesBecomeOneReplacementEachAndKeepTheTextAfter)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // A truncated sequence is replaced as a unit, so E4 B8 before z gives one mark. E0 80 AF gives
    // three, because 80 may not follow E0 and each byte then fails alone. The letter z also ends
    // the \x escape before it; a letter from a to f would be read as part of the escape.
    const std::vector<Case> cases = {
        {"stray continuation", "a\x80z", {U'a', R, U'z'}},
        {"lead byte C0 (always overlong)", "\xC0\xAFz", {R, R, U'z'}},
        {"overlong three-byte form", "\xE0\x80\xAFz", {R, R, R, U'z'}},
        {"surrogate", "\xED\xA0\x80z", {R, R, R, U'z'}},
        {"above U+10FFFF", "\xF4\x90\x80\x80z", {R, R, R, R, U'z'}},
        {"lead byte F5", "\xF5z", {R, U'z'}},
        {"truncated in the middle", "\xE4\xB8z", {R, U'z'}},
        {"truncated at the end", "ok\xF0\x9F\x98", {U'o', U'k', R}},
        {"lead byte followed by a new lead", "\xC3\xE4\xB8\xAD", {R, 0x4E2Du}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Decode(c.bytes), c.expected) << c.name;
    }
}

TEST(Utf8, EncodingRefusesNonCharacters)
{
    EXPECT_EQ(Encode(std::u32string{0xD800u, 0x110000u}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, LowerCasesTheLettersOfTheGameLanguages)
{
    struct Case
    {
        const char* text;
        const char* lower;
    };
    // ß is already lower case, and scripts without case pass through unchanged.
    const std::vector<Case> cases = {
        {"PLAY Again", "play again"},
        {"ÉCOUTER À LA FRANÇAISE", "écouter à la française"},
        {"ÜBER STRAßE", "über straße"},
        {"ИГРАТЬ ЁЖ", "играть ёж"},
        {"TIẾNG VIỆT ĐƯỢC Ơ", "tiếng việt được ơ"},
        {"日本語 한국어 ÑANDÚ", "日本語 한국어 ñandú"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Platform::Utf8::ToLower(c.text), c.lower) << c.text;
    }
}

} // namespace
