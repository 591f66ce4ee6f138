#pragma once
// The largest block SDL allocates while one of these lives: SDL's memory
// functions are wrapped, forwarding to the ones it had, so a drawing test
// sees what a draw costs the renderer. One at a time, on the main thread.
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstddef>

namespace TestSupport
{

class SdlAllocations
{
public:
    SdlAllocations()
    {
        SDL_GetMemoryFunctions(&Malloc, &Calloc, &Realloc, &Free);
        Largest.store(0);
        SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, Free);
    }
    SdlAllocations(const SdlAllocations&) = delete;
    SdlAllocations& operator=(const SdlAllocations&) = delete;
    ~SdlAllocations() { SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free); }

    std::size_t largest() const { return Largest.load(); }

private:
    static void Note(std::size_t size)
    {
        std::size_t seen = Largest.load();
        while (size > seen && !Largest.compare_exchange_weak(seen, size))
        {
        }
    }
    static void* SDLCALL CountedMalloc(std::size_t size)
    {
        Note(size);
        return Malloc(size);
    }
    static void* SDLCALL CountedCalloc(std::size_t count, std::size_t size)
    {
        Note(count * size);
        return Calloc(count, size);
    }
    static void* SDLCALL CountedRealloc(void* block, std::size_t size)
    {
        Note(size);
        return Realloc(block, size);
    }

    static inline SDL_malloc_func Malloc = nullptr;
    static inline SDL_calloc_func Calloc = nullptr;
    static inline SDL_realloc_func Realloc = nullptr;
    static inline SDL_free_func Free = nullptr;
    static inline std::atomic<std::size_t> Largest{0};
};

} // namespace TestSupport
