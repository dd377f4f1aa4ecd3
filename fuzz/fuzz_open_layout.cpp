// Opening a score: the settings lines read and inserted, the default tune, the version check and
// conversion, the first layout and the tempo line. A refresh and the print are fuzzed by
// fuzz_print_layout: the print's fit search lays the score out up to thirteen times more, which made
// every run of this target slow. The model's JSON is left to the robustness tests.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size - 1 > fuzz_support::MAX_SCORE_TEXT) {
        return 0;
    }
    fuzz_support::COpenedScore score(data, size);
    return 0;
}
