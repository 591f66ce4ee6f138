// Replays a fuzz corpus through LLVMFuzzerTestOneInput, so compilers without
// libFuzzer still run every corpus file as a regression test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Takes each argument as a directory searched recursively or as a single input, and hands every
// file's bytes to the linked harness in this one process, so an abort there ends the whole replay.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i]))
        {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
            {
                if (entry.is_regular_file())
                {
                    files.push_back(entry.path());
                }
            }
        }
        else
        {
            files.emplace_back(argv[i]);
        }
        for (const auto& file : files)
        {
            std::ifstream in(file, std::ios::binary);
            // The extra parentheses keep this from parsing as a function declaration. An empty
            // file gives size 0.
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    // Replaying nothing, as with no arguments or only empty directories, counts as failure.
    return count > 0 ? 0 : 1;
}
