// Display formatting of amounts: the cost of one formatTextWithNum over the
// text form of an amount, as every price label on the selling page pays it.

#include "data/helper/helpers.h"
#include "data/helper/number_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main() {
    using Clock = std::chrono::steady_clock;
    const std::vector<double> amounts{12.0, 8.5, 2.4000000000000004, 0.30000000000000004, 1234.567, 0.125, 99.99};
    constexpr int kCallsPerRun = 200000;
    std::vector<double> perCall;
    size_t sink = 0;
    for (int run = 0; run < 9; ++run) {
        const auto start = Clock::now();
        for (int i = 0; i < kCallsPerRun; ++i)
            sink += brimvale::Helpers::formatTextWithNum(brimvale::numberText(amounts[size_t(i) % amounts.size()])).size();
        const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
        perCall.push_back(elapsed.count() / kCallsPerRun);
    }
    std::sort(perCall.begin(), perCall.end());
    std::printf("BENCH format_amount_ns %.1f ns\n", perCall[perCall.size() / 2]);
    return sink == 0 ? 1 : 0;
}
