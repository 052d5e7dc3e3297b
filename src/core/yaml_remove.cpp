#include "core/yaml_remove.h"

namespace tovi {

// Placeholder until the removers are written.
Result<DisconnectedFile> removeOpenClawYAML(std::string_view, const OriginalFile&) {
    return Error{"отключение пока недоступно"};
}
Result<DisconnectedFile> removeHermesConfig(std::string_view, const OriginalFile&) {
    return Error{"отключение пока недоступно"};
}

}  // namespace tovi
