// Runs the configuration writers and their inverses over the files of a folder, for
// the check of tests/tools/check_writer_rule.py.
// For each <writer>--<id>.in: <writer>--<id>.out1 (the first connect), .out2 (a second
// connect over the first), or .refused / .refused2 (the error text).
// For each <writer>--<id>.cur: it disconnects that text with the original
// <writer>--<id>.orig (its bytes), <writer>--<id>.absent (the file did not exist) or
// neither (unknown), into .res1, and disconnects .res1 again with the same original
// into .res2. A result that deletes the file is written as .del1 / .del2, a refusal's
// text as .ref1 / .ref2.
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
    const tovi::OurSettings ours{{root}, {key}};
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".in" && extension != ".cur") continue;
        const std::string stem = entry.path().stem().string();
        const std::string name = stem.substr(0, stem.find("--"));
        const fs::path base = folder / stem;
        if (extension == ".cur") {
            const auto remover = removers.find(name);
            if (remover == removers.end()) {
                std::fprintf(stderr, "no remover for %s\n", stem.c_str());
                return 2;
            }
            tovi::OriginalFile original = tovi::OriginalFile::unknown();
            if (fs::exists(base.string() + ".orig"))
                original = tovi::OriginalFile::present(readBytes(base.string() + ".orig"));
            else if (fs::exists(base.string() + ".absent"))
                original = tovi::OriginalFile::absent();
            std::string current = readBytes(entry.path());
            for (int round = 1; round <= 2; ++round) {
                const std::string n = std::to_string(round);
                auto back = remover->second(current, original, ours);
                if (!back) {
                    writeBytes(base.string() + ".ref" + n, back.error().text);
                    break;
                }
                writeBytes(base.string() + (back->remove ? ".del" : ".res") + n, back->text);
                if (back->remove) break;
                current = std::move(back->text);
            }
            ++files;
            continue;
        }
        const auto writer = writers.find(name);
        if (writer == writers.end()) {
            std::fprintf(stderr, "no writer for %s\n", stem.c_str());
            return 2;
        }
        auto first = writer->second(readBytes(entry.path()), root, key);
        if (!first) {
            writeBytes(base.string() + ".refused", first.error().text);
            continue;
        }
        writeBytes(base.string() + ".out1", *first);
        auto second = writer->second(*first, root, key);
        writeBytes(base.string() + (second ? ".out2" : ".refused2"), second ? *second : second.error().text);
        ++files;
    }
    std::printf("%d files written\n", files);
    return 0;
}
