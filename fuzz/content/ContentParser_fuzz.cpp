// Feeds arbitrary decrypted content through the content parser and the note
// generator at every difficulty. Malformed input must throw, never crash.
#include "music/zorvane/BinaryContentFile.h"
#include "music/zorvane/ContentNoteGenerator.h"
#include "platform/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A function-local static is initialised once per process, so the empty log sink is set on the
    // first input and stays for the later ones.
    static const bool quiet = []
    {
        Platform::Log::SetSink([](Platform::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;

    const std::span<const std::uint8_t> bytes(data, size);
    try
    {
        Zorvane::Synth::BinaryContent::BinaryContentFile file(bytes);
        // The result is dropped; a throw while combining ends this input just as a failed parse
        // does.
        file.CombinedTrack();
    }
    catch (const std::exception&)
    {
        return 0;
    }
    Zorvane::Data::ContentNoteGenerator generator;
    for (int difficulty = 0; difficulty < static_cast<int>(Zorvane::Data::Difficulty::NUM_TYPE); ++difficulty)
    {
        // The try sits inside the loop so that a throw at one difficulty still lets the remaining
        // ones run on the same generator.
        try
        {
            generator.GenerateNotes(bytes, static_cast<Zorvane::Data::Difficulty>(difficulty), nullptr,
                                    nullptr, nullptr);
        }
        catch (const std::exception&)
        {
        }
    }
    return 0;
}
