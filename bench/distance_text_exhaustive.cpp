// Checks the distance text of every one of the 2^32 float bit patterns against the
// reference built on std::to_chars. Too slow for CI (minutes on several cores);
// run it by hand after touching the number form:
//
//   cmake --build build/release --target kesp_distance_text_exhaustive
//   build/release/bench/kesp_distance_text_exhaustive [threads]

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "distance_text_reference.h"

namespace {

// Held in 64 bits because 2^32 does not fit in 32, and the loop over patterns needs an end value
// past the last one.
constexpr std::uint64_t pattern_count = std::uint64_t{1} << 32;
// A slice of 2^20 patterns makes 4096 claims in all. It divides pattern_count exactly, so the last
// slice ends at 2^32 and no pattern wraps round to be checked twice.
constexpr std::uint64_t slice = std::uint64_t{1} << 20;

}  // namespace

int main(int argc, char** argv) {
    // Text that is no number parses to 0 and hardware_concurrency may also answer 0; the loop
    // below then starts one worker.
    const unsigned threads = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10))
                                      : std::thread::hardware_concurrency();
    std::atomic<std::uint64_t> next_slice{0};
    std::atomic<std::uint64_t> differences{0};
    std::mutex report;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < (threads == 0 ? 1 : threads); ++t) {
        workers.emplace_back([&] {
            for (;;) {
                // The atomic add gives each worker its own range: the first claim gets 0, the next
                // 1048576.
                const std::uint64_t begin = next_slice.fetch_add(slice);
                if (begin >= pattern_count) {
                    return;
                }
                for (std::uint64_t bits = begin; bits < begin + slice; ++bits) {
                    const auto pattern = static_cast<std::uint32_t>(bits);
                    if (test_support::distance_text_matches_reference(pattern)) {
                        continue;
                    }
                    // fetch_add returns the count before this one, so the first 20 differences are
                    // printed and later ones only counted.
                    if (differences.fetch_add(1) < 20) {
                        const float value = test_support::float_from_bits(pattern);
                        const runtime::string text = vedaduzuvo::distance_text(value);
                        const std::lock_guard<std::mutex> hold(report);
                        std::printf("0x%08x: library \"%s\", reference \"%s\"\n", pattern,
                                    std::string(text.data(), text.size()).c_str(),
                                    test_support::reference_distance_text(value).c_str());
                    }
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        // The workers hold references to main's locals, so they must end before the totals are
        // read.
        worker.join();
    }
    std::printf("%llu bit patterns checked, %llu differences\n",
                static_cast<unsigned long long>(pattern_count),
                static_cast<unsigned long long>(differences.load()));
    return differences.load() == 0 ? 0 : 1;
}
