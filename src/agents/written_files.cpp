/*
 * Keeps a text record of agent id and path pairs in the user's local data folder. Every read and
 * write takes one mutex. A write rebuilds the whole text from the lines read plus the new ones and
 * replaces the file through a temporary.
 */
#include "agents/written_files.h"

#include <mutex>

#include "core/base/text.h"
#include "core/programs/windows_path.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace tovi::agents {

namespace {

// Two connects on two workers must not drop each other's line.
std::mutex recordMutex;

struct Line {
    std::string agentID;
    std::string path;
};

// Only the first tab splits a line. For example, "hermes\tC:\a" gives {hermes, C:\a}, while
// "\tC:\a", "hermes\t" and a line with no tab are skipped. A trailing \r from CRLF text is
// dropped.
std::vector<Line> linesOf(std::string_view text) {
    std::vector<Line> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size()) continue;
        lines.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
    }
    return lines;
}

std::vector<Line> readLines() {
    // A record that is unset, missing or unreadable reads as no lines at all.
    const std::string record = writtenFilesRecord();
    if (record.empty()) return {};
    auto text = platform::readFile(record);
    if (!text) return {};
    return linesOf(*text);
}

bool listed(const std::vector<Line>& lines, std::string_view agentID, std::string_view path) {
    for (const Line& line : lines)
        if (line.agentID == agentID && unicodeLower(line.path) == unicodeLower(path)) return true;
    return false;
}

}  // namespace

std::string writtenFilesRecord() {
    const std::string local = platform::getEnv("LOCALAPPDATA");
    if (local.empty()) return {};
    return joinPath(joinPath(local, "tovi.hub"), "written-files.txt");
}

Status rememberWrittenFiles(std::string_view agentID, const std::vector<std::string>& paths) {
    const std::lock_guard lock(recordMutex);
    const std::string record = writtenFilesRecord();
    // Without LOCALAPPDATA there is nowhere to keep the record, and this is not a failure.
    if (record.empty()) return {};
    std::vector<Line> lines = readLines();
    std::string text;
    // Lines that linesOf skipped are not written back.
    for (const Line& line : lines) text += line.agentID + "\t" + line.path + "\n";
    bool added = false;
    for (const std::string& path : paths) {
        // A path with a newline would split into two lines. Each accepted path joins lines, so a
        // duplicate within paths is added once.
        if (path.empty() || path.find('\n') != std::string::npos || listed(lines, agentID, path))
            continue;
        lines.push_back({std::string(agentID), path});
        text += std::string(agentID) + "\t" + path + "\n";
        added = true;
    }
    // When no path is new, the file is left untouched.
    if (!added) return {};
    if (Status s = platform::createDirectories(folderOf(record)); !s) return s;
    return platform::writeFileReplacing(record, text, ".tovihub-tmp");
}

std::vector<std::string> rememberedFiles(std::string_view agentID) {
    // The lock keeps a concurrent rewrite from being read halfway through.
    const std::lock_guard lock(recordMutex);
    std::vector<std::string> files;
    for (const Line& line : readLines())
        if (line.agentID == agentID) files.push_back(line.path);
    return files;
}

}  // namespace tovi::agents
