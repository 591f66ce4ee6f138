#include <cstdio>
#include <cstring>

namespace
{

void PrintHelp()
{
    std::puts("Usage: tempotrail [--help] [--version]\n"
              "\n"
              "Tempo Trail: a music-rhythm game. Runs the headless engine with the start-up scene.\n"
              "\n"
              "  --help       show this text\n"
              "  --version    show the version");
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0)
        {
            PrintHelp();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0)
        {
            std::printf("tempotrail %s\n", TT_VERSION);
            return 0;
        }
        std::fprintf(stderr, "tempotrail: unknown option '%s'\n", argv[i]);
        PrintHelp();
        return 2;
    }
    return 0;
}
