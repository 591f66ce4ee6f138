#pragma once
// Threads that keep every core busy while they live, so that whatever runs on
// other threads (decoding, transfers, the song analysis) runs late: a test
// of a run on a busy machine. They stop and are joined when it goes.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace TestSupport
{

class BusyMachine
{
public:
    BusyMachine()
    {
        const unsigned count = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
        {
            threads.emplace_back(
                [this]
                {
                    std::uint64_t spin = 0;
                    while (!stop.load(std::memory_order_relaxed))
                    {
                        spin = spin * 6364136223846793005ULL + 1;
                    }
                    sink.fetch_add(spin, std::memory_order_relaxed);
                });
        }
    }
    ~BusyMachine()
    {
        stop = true;
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> sink{0};
    std::vector<std::thread> threads;
};

} // namespace TestSupport
