/*
 * Reads the scheme of an address, writes escapes and decodes query text. UrlScheme and
 * UnescapeQueryText lean on libcurl, while FileUrl and EscapeUrl go byte by byte, each with its
 * own rule for what stays plain, and share AppendEscaped. No state is kept between calls.
 */
#include "platform/net/Url.h"

#include <cctype>
#include <curl/curl.h>

namespace Platform
{

std::string UrlScheme(std::string_view url)
{
    // The parser takes a C string and would see only the part before a NUL.
    if (url.empty() || url.find('\0') != std::string_view::npos)
    {
        return {};
    }
    CURLU* handle = curl_url();
    if (handle == nullptr)
    {
        return {};
    }
    std::string scheme;
    // Without a default scheme the parser refuses plain paths and bare host names;
    // spaces are allowed since file addresses of a player's songs hold them.
    if (curl_url_set(handle, CURLUPART_URL, std::string(url).c_str(),
                     CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) == CURLUE_OK)
    {
        char* part = nullptr;
        if (curl_url_get(handle, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part != nullptr)
        {
            // libcurl allocated the text, so it is copied before curl_free releases it.
            scheme = part;
            curl_free(part);
        }
    }
    curl_url_cleanup(handle);
    return scheme;
}

namespace
{

constexpr char Hex[] = "0123456789ABCDEF";

// Writes the high half first: '#' (0x23) becomes %23. The byte must be unsigned, since a negative
// one would index outside Hex.
void AppendEscaped(std::string& out, unsigned char byte)
{
    out += '%';
    out += Hex[byte >> 4];
    out += Hex[byte & 0x0f];
}

} // namespace

std::string FileUrl(std::string_view absolutePath)
{
    std::string url = "file://";
    for (const char c : absolutePath)
    {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain)
        {
            url += c;
        }
        else
        {
            AppendEscaped(url, byte);
        }
    }
    return url;
}

std::string EscapeUrl(std::string_view url)
{
    // '%' is not listed, so an existing escape is not escaped twice: "a b%20" gives "a%20b%20".
    static constexpr std::string_view Unsafe = "\"<>\\^`{|}";
    std::string escaped;
    escaped.reserve(url.size());
    for (const char c : url)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || Unsafe.find(c) != std::string_view::npos)
        {
            AppendEscaped(escaped, byte);
        }
        else
        {
            escaped += c;
        }
    }
    return escaped;
}

bool UnescapeQueryText(std::string_view text, std::string& out)
{
    std::string plus(text);
    // Pluses change before escapes are decoded, so an escaped plus survives: "a+b%2Bc" gives "a
    // b+c".
    for (std::size_t i = 0; i < plus.size(); ++i)
    {
        if (plus[i] == '+')
        {
            plus[i] = ' ';
        }
        else if (plus[i] == '%')
        {
            // The library passes malformed escapes through; refuse them here.
            if (i + 2 >= plus.size() || !std::isxdigit(static_cast<unsigned char>(plus[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(plus[i + 2])))
            {
                return false;
            }
        }
    }
    int length = 0;
    char* decoded = curl_easy_unescape(nullptr, plus.data(), static_cast<int>(plus.size()), &length);
    if (decoded == nullptr)
    {
        return false;
    }
    // The explicit length keeps a byte decoded from %00 and whatever follows it.
    out.assign(decoded, static_cast<std::size_t>(length));
    curl_free(decoded);
    return true;
}

} // namespace Platform
