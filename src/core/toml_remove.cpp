#include "core/toml_remove.h"

namespace tovi {

// Placeholder until the removers are written.
Result<DisconnectedFile> removeCodexConfig(std::string_view, const OriginalFile&) {
    return Error{"отключение пока недоступно"};
}
Result<DisconnectedFile> removeGrokConfig(std::string_view, const OriginalFile&) {
    return Error{"отключение пока недоступно"};
}

}  // namespace tovi
