// The number rule's table of the ends of a double, in the browser build (run
// by node): the same cases as the native suite's NumberRule.EndsOfADouble.
#include <cmath>
#include <cstdio>
#include <string>

#include "UNTLYSI0.h"
#include "number_cases.h"

int main() {
    int bad = 0, n = 0;
    for (const tv::NumberCase& c : tv::NUMBER_EDGES) {
        ++n;
        const double got = UNTLYSI0::LEESGETAL(c.text);
        if (got != c.value || std::signbit(got) != std::signbit(c.value)) {
            std::printf("field \"%s\": %a instead of %a\n", std::string(c.text).c_str(), got, c.value);
            ++bad;
        }
    }
    std::printf("%d of %d numbers read as expected\n", n - bad, n);
    return bad == 0 ? 0 : 1;
}
