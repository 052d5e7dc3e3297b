// Parse, merge and write back a JSON object of about 1 MB and 8 MB: the cost of
// connecting an agent whose settings file has grown large. It should grow about
// linearly with the size.
#include <cstdio>
#include <cstdlib>

#include "core/config/json_object_merge.h"
#include "json_sample.h"

int main() {
    using namespace tovi;
    const JsonValue values = claudeSettingsValues("https://gw.example", "sk-bench-0123456789");
    double times[2] = {};
    const std::size_t sizes[2] = {1u << 20, 8u << 20};
    for (int k = 0; k < 2; ++k) {
        const std::string text = bench::sampleJsonObject(sizes[k]);
        std::size_t written = 0;
        times[k] = bench::medianMilliseconds(5, [&] {
            auto merged = mergeJsonText(text, values);
            if (!merged) std::abort();
            written = merged->size();
        });
        std::printf("merge %5.2f MB -> %5.2f MB: %8.1f ms\n", bench::mebibytes(text.size()), bench::mebibytes(written),
                    times[k]);
    }
    std::printf("ratio 8 MB / 1 MB: %.2f (8 is linear)\n", times[1] / times[0]);
    return 0;
}
