// Feeds arbitrary bytes to the MIDI reader: it may refuse them with one of the
// library's errors, but must never crash or read past the data. Whatever it
// accepts must also write.
#include "music/midora/MidiExceptions.h"
#include "music/midora/MidiFileReader.h"
#include "music/midora/MidiFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        const Midora::MidiFile file =
            Midora::MidiFileReader::FromBytes(std::span<const std::uint8_t>(data, size));
        Midora::MemoryStream out;
        if (!Midora::MidiFileWriter::WriteSMF(file, out))
        {
            std::abort();
        }
    }
    catch (const Midora::InvalidDataException&)
    {
    }
    catch (const Midora::NotSupportedException&)
    {
    }
    catch (const Midora::ArgumentException&)
    {
    }
    return 0;
}
