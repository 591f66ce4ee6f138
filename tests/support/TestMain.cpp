// The main of every test program: each process gets a data folder of its
// own, so that no test reads or writes the user's saved game and tests run
// in parallel never share preferences or save files.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "tt-test-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr)
    {
        std::perror("tests: cannot make a private data folder");
        return 1;
    }
    setenv("XDG_DATA_HOME", made, 1);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
    return result;
}
