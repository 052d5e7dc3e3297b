// Every configuration writer's text against its golden output in tests/data/writers.
// cases.json lists the cases; <name>.in is the file before connecting (absent: no
// file) and <name>.out the file after. TOVI_UPDATE_GOLDEN=1 rewrites the outputs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../tools/writers_by_name.h"

namespace tovi {
namespace {

namespace fs = std::filesystem;
const fs::path kDataDir = fs::path(TOVI_TEST_DATA) / "writers";

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ConfigWritersGolden, EveryCaseMatchesItsOutput) {
    const auto manifest = nlohmann::json::parse(readBytes(kDataDir / "cases.json"));
    const bool update = std::getenv("TOVI_UPDATE_GOLDEN") != nullptr;
    ASSERT_FALSE(manifest["cases"].empty());
    for (const auto& c : manifest["cases"]) {
        const std::string name = c["name"];
        SCOPED_TRACE(name);
        const auto& writers = testing_writers::writersByName();
        const auto writer = writers.find(c["writer"].get<std::string>());
        ASSERT_NE(writer, writers.end());
        const std::string root = c.value("root", manifest["root"].get<std::string>());
        const std::string key = c.value("key", manifest["key"].get<std::string>());
        const fs::path in = kDataDir / (name + ".in");
        std::string text = fs::exists(in) ? readBytes(in) : std::string();
        for (int i = 0; i < c.value("times", 1); ++i) {
            auto written = writer->second(text, root, key);
            ASSERT_TRUE(written.ok()) << written.error().text;
            text = std::move(*written);
        }

        const fs::path out = kDataDir / (name + ".out");
        if (update) std::ofstream(out, std::ios::binary) << text;
        EXPECT_EQ(text, readBytes(out));
        // Connecting a connected file again changes nothing.
        auto again = writer->second(text, root, key);
        ASSERT_TRUE(again.ok()) << again.error().text;
        EXPECT_EQ(*again, text) << "written once more";
    }
}

}  // namespace
}  // namespace tovi
