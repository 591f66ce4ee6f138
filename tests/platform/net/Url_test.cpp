/*
 * Checks how addresses are split and escaped: UrlScheme reads the scheme, EscapeUrl repairs a
 * whole address, and FileUrl turns a plain path into one.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

TEST(Url, SchemeIsParsedNotSearchedFor)
{
    // The scheme comes back in lower case, and "http" further inside a path or name does not
    // count.
    const struct
    {
        const char* url;
        const char* scheme;
    } cases[] = {
        {"http://example.com/a.mp3", "http"},
        {"HTTPS://example.com/a", "https"},
        {"file:///data/song.mp3", "file"},
        {"ftp://example.com/x", "ftp"},
        {"/home/user/http/song.mp3", ""},
        {"www.example.com/http://x", ""},
        {"my-http-song.mp3", ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.scheme, Platform::UrlScheme(c.url)) << c.url;
    }
}

TEST(Url, EscapeKeepsEscapesAndEncodesSpacesAndUtf8)
{
    // Existing escapes stay, so %20 does not become %2520. The character 曲 is three bytes in
    // UTF-8: E6 9B B2.
    const struct
    {
        const char* url;
        const char* escaped;
    } cases[] = {
        {"http://h/a%20b?x=1&y=2#f", "http://h/a%20b?x=1&y=2#f"},
        {"file:///music/My Song.mp3", "file:///music/My%20Song.mp3"},
        {"file:///曲.mp3", "file:///%E6%9B%B2.mp3"},
        {"http://h/{a}|\"b\"", "http://h/%7Ba%7D%7C%22b%22"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.escaped, Platform::EscapeUrl(c.url)) << c.url;
    }
}

TEST(Url, FileUrlEscapesEverythingButPlainNameCharacters)
{
    // FileUrl takes a path and not an address, so here '%' is an ordinary character and becomes
    // %25.
    EXPECT_EQ("file:///data/My%20Song%20%231%3F%25.mp3", Platform::FileUrl("/data/My Song #1?%.mp3"));
    EXPECT_EQ("file:///d/%E6%9B%B2-a_b.c~", Platform::FileUrl("/d/曲-a_b.c~"));
}
