// Runs the configuration writers over the generated files of a folder, for the
// check of tests/tools/check_writer_rule.py: for each <writer>--<id>.in it writes
// <writer>--<id>.out1 (the first connect), <writer>--<id>.out2 (a second connect over
// the first) or <writer>--<id>.refused (the error text). Then it disconnects the
// second connect's text: <writer>--<id>.out3 with the input as the original (or
// .refused3), and <writer>--<id>.out4 with the original unknown (or .refused4); a
// result that deletes the file is written as <writer>--<id>.removed3 or .removed4.
// Usage: compose_writers FOLDER GATEWAY_ROOT KEY
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "writers_by_name.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: compose_writers FOLDER GATEWAY_ROOT KEY\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string root = argv[2];
    const std::string key = argv[3];
    const auto& writers = tovi::testing_writers::writersByName();
    const auto& removers = tovi::testing_writers::removersByName();
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".in") continue;
        const std::string stem = entry.path().stem().string();
        const auto writer = writers.find(stem.substr(0, stem.find("--")));
        if (writer == writers.end()) {
            std::fprintf(stderr, "no writer for %s\n", stem.c_str());
            return 2;
        }
        const fs::path base = folder / stem;
        auto first = writer->second(readBytes(entry.path()), root, key);
        if (!first) {
            writeBytes(base.string() + ".refused", first.error().text);
            continue;
        }
        writeBytes(base.string() + ".out1", *first);
        auto second = writer->second(*first, root, key);
        writeBytes(base.string() + (second ? ".out2" : ".refused2"), second ? *second : second.error().text);
        if (!second) continue;
        const auto remove = removers.at(writer->first);
        const std::string in = readBytes(entry.path());
        const tovi::OriginalFile originals[] = {tovi::OriginalFile::present(in),
                                                tovi::OriginalFile::unknown()};
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(3 + i);
            auto back = remove(*second, originals[i], tovi::OurSettings{{root}, {key}});
            if (!back)
                writeBytes(base.string() + ".refused" + n, back.error().text);
            else
                writeBytes(base.string() + (back->remove ? ".removed" : ".out") + n, back->text);
        }
        ++files;
    }
    std::printf("%d files written\n", files);
    return 0;
}
