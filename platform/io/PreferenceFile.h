#pragma once
// The text of the preference store's file: one JSON object whose members are
// the keys, each holding a 32-bit integer, a single-precision float or a
// text.
//
// The file holds exactly what the store holds, so a value always reads back
// as it was set: reading refuses, with a warning naming the key, any member
// outside those types (a boolean, null, a list, an object, an integer beyond
// 32 bits, a float beyond single precision's range); the store refuses
// non-finite floats and text that is not UTF-8 before they reach the file.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Platform::PreferenceFile
{

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

// The values of a file's text; nothing when the text is not a JSON object.
std::optional<Values> Read(std::string_view text);
// The text of a file holding these values.
std::string Write(const Values& values);

// Whether a key or text can be held: valid UTF-8.
bool CanHoldText(std::string_view text);
// Whether a float can be held: finite.
bool CanHoldFloat(float value);

} // namespace Platform::PreferenceFile
