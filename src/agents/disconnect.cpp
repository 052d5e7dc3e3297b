#include "agents/disconnect.h"

namespace tovi::agents {

// Placeholder until the way back is written.
Status disconnectAgent(std::string_view) {
    return Error{"отключение пока недоступно"};
}
Result<OriginalSettings> originalSettings(std::string_view) {
    return Error{"отключение пока недоступно"};
}
Status restoreOriginalSettings(std::string_view) {
    return Error{"отключение пока недоступно"};
}

}  // namespace tovi::agents
