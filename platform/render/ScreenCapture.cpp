/*
 * Reads the last drawn frame from the installed FrameSource and writes pictures out as PNG files.
 * CaptureScreenshot joins the two: it fetches the frame, then hands it to WritePng, which encodes
 * it in memory and writes the bytes. The source is kept as a plain pointer, so it has to stay
 * alive for as long as it is installed.
 */
#include "platform/render/ScreenCapture.h"

#include "platform/core/Log.h"
#include "platform/image/ImageEncoder.h"
#include "platform/io/FileSystem.h"

#include <atomic>

namespace Platform
{

namespace
{

std::atomic<FrameSource*> Source{nullptr};

} // namespace

void ScreenCapture::SetSource(FrameSource* source)
{
    Source.store(source);
}

FrameSource* ScreenCapture::source()
{
    return Source.load();
}

std::shared_ptr<const Texture> ScreenCapture::CaptureScreenshotAsTexture()
{
    // Loaded once into a local, so the null test and the call use the same pointer even if
    // SetSource runs in between.
    FrameSource* frames = source();
    std::shared_ptr<const Texture> frame = frames != nullptr ? frames->ReadScreen() : nullptr;
    if (frame == nullptr)
    {
        Log::Warning("Screen capture: no drawn frame to read");
    }
    return frame;
}

bool ScreenCapture::WritePng(const Texture& texture, const std::filesystem::path& path, std::string* error)
{
    // Encoding finishes before the file is touched, so a failed encode leaves an existing picture
    // at path as it was.
    ImageEncodeResult encoded = ImageEncoder::EncodePng(texture);
    if (!encoded.Ok())
    {
        if (error != nullptr)
        {
            *error = "PNG encoding failed: " + encoded.error;
        }
        return false;
    }
    std::string writeError;
    if (!WriteFileAtomically(path, encoded.bytes, &writeError))
    {
        if (error != nullptr)
        {
            *error = writeError;
        }
        return false;
    }
    return true;
}

bool ScreenCapture::CaptureScreenshot(const std::filesystem::path& path, std::string* error)
{
    std::shared_ptr<const Texture> frame = CaptureScreenshotAsTexture();
    if (frame == nullptr)
    {
        if (error != nullptr)
        {
            *error = "no drawn frame to capture";
        }
        return false;
    }
    return WritePng(*frame, path, error);
}

} // namespace Platform
