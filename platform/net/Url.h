#pragma once
// Address helpers shared by the HTTP client and the browser opener.
#include <string>
#include <string_view>

namespace Platform
{

// The address's scheme in lower case ("http", "https", "file"), parsed by the
// URL parser of the HTTP library; "" when the text is not an absolute address
// (a plain path, an empty text, a malformed address).
std::string UrlScheme(std::string_view url);

// The file address of an absolute path: "file://" and the path with every
// byte but letters, digits, "-", ".", "_", "~" and "/" written as %XX, so
// names holding "#", "?", "%" or spaces read back as the same file.
std::string FileUrl(std::string_view absolutePath);

// The address with every byte that may not stand in an address written as
// %XX: spaces, control bytes and bytes beyond ASCII (the UTF-8 of a song's
// file name). Existing %XX escapes and all other characters stay as they are.
std::string EscapeUrl(std::string_view url);

// Decodes URL query text: "+" is a space and every "%" must start two hex
// digits, whose byte it stands for. False, with out untouched, when an
// escape is malformed (a lone "%", "%4", "%G1").
bool UnescapeQueryText(std::string_view text, std::string& out);

} // namespace Platform
