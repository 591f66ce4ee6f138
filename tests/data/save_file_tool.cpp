// Writes the C++ copy of the standard save fixture with our codec, for
// fixtures/check_save_file.sh to hand to a standard .NET reader.
//   save_file_tool <file>
#include "data/GameDataRecords.h"
#include "platform/io/FileSystem.h"
#include "platform/nrbf/Nrbf.h"
#include "tests/data/SaveFileFixture.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: save_file_tool <file>\n");
        return 2;
    }
    std::string error;
    if (!Platform::WriteFileAtomically(argv[1], Platform::Nrbf::Write(TestSupport::MakeStandardSave()),
                                       &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
