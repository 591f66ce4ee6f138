#pragma once
// Writes 8-bit RGBA pixels (rows from the top) as a PNG file, through
// libpng: the window's screenshots. The file is written beside its final
// name and moved into place, so a failed write leaves no half picture.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace Platform
{

// False, with the reason in error, when the size does not match the pixels
// or the file cannot be written.
bool WritePngFile(const std::filesystem::path& path, int width, int height,
                  std::span<const std::uint8_t> rgba, std::string& error);

} // namespace Platform
