#include "platform/desktop/PngFile.h"

#include <cstdio>
#include <png.h>
#include <system_error>
#include <vector>

namespace Platform
{

namespace
{

// libpng reports errors by longjmp; keep the jump free of C++ objects.
bool WriteRows(std::FILE* file, int width, int height, png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
    {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WritePngFile(const std::filesystem::path& path, int width, int height,
                  std::span<const std::uint8_t> rgba, std::string& error)
{
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
    {
        error = "the picture's size does not match its pixels";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * width * 4);
    }
    std::filesystem::path temporary = path;
    temporary += ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        error = "cannot write " + temporary.string();
        return false;
    }
    const bool written = WriteRows(file, width, height, rows.data());
    const bool closed = std::fclose(file) == 0;
    std::error_code code;
    if (!written || !closed)
    {
        std::filesystem::remove(temporary, code);
        error = "cannot encode " + path.string();
        return false;
    }
    std::filesystem::rename(temporary, path, code);
    if (code)
    {
        std::filesystem::remove(temporary, code);
        error = "cannot move the picture to " + path.string();
        return false;
    }
    return true;
}

} // namespace Platform
