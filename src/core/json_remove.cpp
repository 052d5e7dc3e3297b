#include "core/json_remove.h"

namespace tovi {

// Placeholder until the removers are written.
Result<DisconnectedFile> removeClaudeSettings(std::string_view, const OriginalFile&) {
    return Error{"отключение пока недоступно"};
}
Result<DisconnectedFile> removeCodexAuth(std::string_view, const OriginalFile&) {
    return Error{"отключение пока недоступно"};
}
Result<DisconnectedFile> removeOpenClawJSON(std::string_view, const OriginalFile&) {
    return Error{"отключение пока недоступно"};
}
Result<DisconnectedFile> removeClaudeDesktopMode(std::string_view, const OriginalFile&) {
    return Error{"отключение пока недоступно"};
}
Result<DisconnectedFile> removeClaudeDesktopProfile(std::string_view, const OriginalFile&) {
    return Error{"отключение пока недоступно"};
}
Result<DisconnectedFile> removeClaudeDesktopLibraryMeta(std::string_view, const OriginalFile&) {
    return Error{"отключение пока недоступно"};
}

}  // namespace tovi
