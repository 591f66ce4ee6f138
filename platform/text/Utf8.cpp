/*
 * Decodes and encodes UTF-8, and lowers and classifies characters. Decoding goes through
 * DecodeNext, which consumes at least one byte a call, so the loops over it end on ill-formed
 * input too. Encoding goes through Append, which replaces values that UTF-8 cannot hold. ToLower
 * joins the two, with a fixed case table between them that does not depend on the locale.
 */
#include "platform/text/Utf8.h"

#include <locale.h>
#include <wctype.h>

namespace Platform::Utf8
{

namespace
{

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0u) == 0x80u;
}

bool InRange(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

// The case pairs of the blocks where upper and lower case alternate.
bool IsEven(char32_t c)
{
    return (c & 1u) == 0;
}

// Maps one character to one character by ranges; whatever no range takes comes back unchanged.
char32_t LowerCase(char32_t c)
{
    // U+00D7 is the multiplication sign, which stands among the capitals but has no case.
    if (InRange(c, U'A', U'Z') || (InRange(c, 0xC0u, 0xDEu) && c != 0xD7u))
    {
        return c + 0x20u;
    }
    if (c < 0x100u)
    {
        return c;
    }
    // Must come before the alternating ranges: U+0130 is even and would otherwise become U+0131,
    // the dotless i.
    if (c == 0x130u)
    {
        return U'i';
    }
    if (c == 0x178u)
    {
        return 0xFFu;
    }
    if ((InRange(c, 0x100u, 0x137u) || InRange(c, 0x14Au, 0x177u)) && IsEven(c))
    {
        return c + 1u;
    }
    // In these ranges the capitals are the odd values, so U+0139 becomes U+013A.
    if ((InRange(c, 0x139u, 0x148u) || InRange(c, 0x179u, 0x17Eu)) && !IsEven(c))
    {
        return c + 1u;
    }
    if (c == 0x1A0u || c == 0x1AFu)
    {
        return c + 1u;
    }
    // U+1E96 to U+1E9F break the alternation and are left alone.
    if (InRange(c, 0x1E00u, 0x1EFFu) && IsEven(c) && !InRange(c, 0x1E96u, 0x1E9Fu))
    {
        return c + 1u;
    }
    // U+03A2 is unassigned; shifting it would give U+03C2, the final sigma.
    if ((InRange(c, 0x391u, 0x3A9u) && c != 0x3A2u) || InRange(c, 0x410u, 0x42Fu))
    {
        return c + 0x20u;
    }
    if (c == 0x386u)
    {
        return 0x3ACu;
    }
    // The accented Greek capitals lie at other distances from their small letters: U+0388 plus 37
    // is U+03AD, and below U+038E plus 63 is U+03CD.
    if (InRange(c, 0x388u, 0x38Au))
    {
        return c + 37u;
    }
    if (c == 0x38Cu)
    {
        return 0x3CCu;
    }
    if (InRange(c, 0x38Eu, 0x38Fu))
    {
        return c + 63u;
    }
    if (InRange(c, 0x400u, 0x40Fu))
    {
        return c + 0x50u;
    }
    if ((InRange(c, 0x460u, 0x481u) || InRange(c, 0x48Au, 0x4BFu) || InRange(c, 0x4D0u, 0x52Fu)) && IsEven(c))
    {
        return c + 1u;
    }
    if (InRange(c, 0x4C1u, 0x4CEu) && !IsEven(c))
    {
        return c + 1u;
    }
    return c;
}

} // namespace

// Reads the character at offset and moves offset past it. The offset must be less than the text's
// size, as the first byte is read unchecked. An ill-formed sequence gives one replacement
// character for the bytes consumed: E4 B8 41 yields one for E4 B8, and the next call returns "A".
char32_t DecodeNext(std::string_view text, std::size_t& offset)
{
    const auto lead = static_cast<unsigned char>(text[offset]);
    ++offset;
    if (lead < 0x80u)
    {
        return lead;
    }

    // The second byte's range depends on the lead byte: it is what refuses
    // overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF (F4).
    int length = 0;
    char32_t value = 0;
    unsigned char low = 0x80u;
    unsigned char high = 0xBFu;
    if (lead >= 0xC2u && lead <= 0xDFu)
    {
        length = 2;
        value = lead & 0x1Fu;
    }
    else if (lead >= 0xE0u && lead <= 0xEFu)
    {
        length = 3;
        value = lead & 0x0Fu;
        low = lead == 0xE0u ? 0xA0u : 0x80u;
        high = lead == 0xEDu ? 0x9Fu : 0xBFu;
    }
    else if (lead >= 0xF0u && lead <= 0xF4u)
    {
        length = 4;
        value = lead & 0x07u;
        low = lead == 0xF0u ? 0x90u : 0x80u;
        high = lead == 0xF4u ? 0x8Fu : 0xBFu;
    }
    else
    {
        // A stray continuation byte, C0, C1 or anything from F5 up cannot start a character; that
        // single byte is consumed.
        return kReplacementCharacter;
    }

    for (int i = 1; i < length; ++i)
    {
        if (offset >= text.size())
        {
            return kReplacementCharacter;
        }
        const auto byte = static_cast<unsigned char>(text[offset]);
        const bool inRange = i == 1 ? (byte >= low && byte <= high) : IsContinuation(byte);
        if (!inRange)
        {
            // The offending byte is not consumed: it may start the next character.
            return kReplacementCharacter;
        }
        // Each continuation byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
        value = (value << 6) | (byte & 0x3Fu);
        ++offset;
    }
    return value;
}

std::vector<char32_t> Decode(std::string_view text)
{
    std::vector<char32_t> characters;
    // Each character takes at least one byte, so the byte count is enough room.
    characters.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size())
    {
        characters.push_back(DecodeNext(text, offset));
    }
    return characters;
}

void Append(std::u32string_view characters, std::string& out)
{
    for (char32_t c : characters)
    {
        // Has to precede the length choice, or a surrogate would be written as three bytes that
        // DecodeNext refuses.
        if (c > 0x10FFFFu || (c >= 0xD800u && c <= 0xDFFFu))
        {
            c = kReplacementCharacter;
        }
        if (c < 0x80u)
        {
            out.push_back(static_cast<char>(c));
        }
        else if (c < 0x800u)
        {
            // U+00E9 becomes C3 A9: the top bits go into the lead byte, the low six into the
            // continuation byte.
            out.push_back(static_cast<char>(0xC0u | (c >> 6)));
            out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
        }
        else if (c < 0x10000u)
        {
            out.push_back(static_cast<char>(0xE0u | (c >> 12)));
            out.push_back(static_cast<char>(0x80u | ((c >> 6) & 0x3Fu)));
            out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0u | (c >> 18)));
            out.push_back(static_cast<char>(0x80u | ((c >> 12) & 0x3Fu)));
            out.push_back(static_cast<char>(0x80u | ((c >> 6) & 0x3Fu)));
            out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
        }
    }
}

std::string Encode(std::u32string_view characters)
{
    std::string out;
    Append(characters, out);
    return out;
}

// The result may differ in byte length from the input: U+0130 shrinks from two bytes to the one of
// "i", and ill-formed bytes come out as encoded replacement characters.
std::string ToLower(std::string_view text)
{
    std::u32string characters;
    characters.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size())
    {
        characters.push_back(LowerCase(DecodeNext(text, offset)));
    }
    return Encode(characters);
}

bool IsLetterOrDigit(char32_t character)
{
    // One locale object for the process, made on first use; the classification
    // does not depend on the process's own locale setting.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // ASCII is answered without the C library, and the same test serves as the fallback when the
    // locale could not be made; every character beyond ASCII then counts as neither letter nor
    // digit.
    if (character < 0x80 || utf8 == static_cast<locale_t>(nullptr))
    {
        return (character >= U'0' && character <= U'9') || (character >= U'a' && character <= U'z') ||
               (character >= U'A' && character <= U'Z');
    }
    return iswalnum_l(static_cast<wint_t>(character), utf8) != 0;
}

} // namespace Platform::Utf8
