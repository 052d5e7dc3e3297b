// Composing Codex's config.toml for a file of about 1 MB and 8 MB: the line filter
// and the rewrite that connecting Codex runs. It should grow about linearly.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/config/toml_compose.h"
#include "json_sample.h"

namespace {

// A config.toml grown large: managed and other top-level keys (one with a
// multi-line value), many tables of keys and comments, an old own table midway.
std::string sampleConfigToml(std::size_t bytes) {
    std::string out =
        "model = \"o3\"\r\napproval_policy = \"on-request\"\r\n"
        "model_context_window = [\r\n  1,\r\n  2,\r\n]\r\nnotify = [\"notify-send\", \"Codex\"]\r\n\r\n";
    for (std::size_t i = 0; out.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        if (i == 1000) out += "[model_providers.tovihub]\nname = \"old\"\nbase_url = \"https://old/v1\"\n\n";
        out += "# Проект " + n + "\n[projects.'C:\\Users\\Пользователь\\src\\p" + n + "']\n"
               "trust_level = \"trusted\"\nmodel = \"gpt-" + n + "\"\n"
               "instructions = \"\"\"\nline one\n[not.a.header]\n\"\"\"\n\n";
    }
    return out;
}

}  // namespace

int main() {
    using namespace tovi;
    double times[2] = {};
    const std::size_t sizes[2] = {1u << 20, 8u << 20};
    for (int k = 0; k < 2; ++k) {
        const std::string text = sampleConfigToml(sizes[k]);
        std::size_t written = 0;
        times[k] = bench::medianMilliseconds(5, [&] {
            const std::string composed = *composeCodexConfig(text, "https://gw.example");
            if (composed.size() < text.size() / 2) std::abort();
            written = composed.size();
        });
        std::printf("compose Codex %5.2f MB -> %5.2f MB: %8.1f ms (%6.1f MB/s)\n", bench::mebibytes(text.size()),
                    bench::mebibytes(written), times[k], bench::mebibytes(text.size()) / (times[k] / 1000));
    }
    std::printf("ratio 8 MB / 1 MB: %.2f (8 is linear)\n", times[1] / times[0]);
    return 0;
}
