#include "agents/file_lock.h"

#include <algorithm>
#include <map>

#include "core/base/text.h"

namespace tovi::agents {

namespace {

std::mutex registryMutex;
// Mutexes live for the life of the process; the set of files the Client touches is small.
std::map<std::string, std::shared_ptr<std::recursive_mutex>>& registry() {
    static std::map<std::string, std::shared_ptr<std::recursive_mutex>> table;
    return table;
}

std::string keyFor(std::string_view path) {
    std::string key = unicodeLower(path);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

}  // namespace

FileLock::FileLock(const std::vector<std::string>& paths) {
    std::vector<std::string> keys;
    for (const auto& p : paths) keys.push_back(keyFor(p));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    {
        std::lock_guard guard(registryMutex);
        for (const auto& k : keys) {
            auto& slot = registry()[k];
            if (!slot) slot = std::make_shared<std::recursive_mutex>();
            held_.push_back(slot);
        }
    }
    for (auto& m : held_) m->lock();
}

FileLock::~FileLock() {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) (*it)->unlock();
}

}  // namespace tovi::agents
