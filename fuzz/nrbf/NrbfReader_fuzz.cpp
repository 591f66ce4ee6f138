// Feeds arbitrary bytes to the record reader, bound to records that reach
// every member kind. Refusal is an Error; anything else is a bug.
#include "platform/nrbf/Nrbf.h"
#include "tests/platform/nrbf/NrbfTestRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    try
    {
        Platform::Nrbf::Read<NrbfTest::Everything>(bytes);
    }
    catch (const Platform::Nrbf::Error&)
    {
    }
    try
    {
        Platform::Nrbf::Read<NrbfTest::Texts>(bytes);
    }
    catch (const Platform::Nrbf::Error&)
    {
    }
    try
    {
        Platform::Nrbf::Read<NrbfTest::Unusual>(bytes);
    }
    catch (const Platform::Nrbf::Error&)
    {
    }
    return 0;
}
