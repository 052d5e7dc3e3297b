/*
 * Copies a named resource of the running executable into a string, turning a missing one into an
 * error that names it.
 */
#include "installer/payload.h"

#include "platform/named_resource.h"

namespace tovi::installer {

Result<std::string> readPayload(std::string_view name) {
    Result<std::string_view> bytes = platform::namedResource(name);
    if (!bytes) return Error{"в установщике нет файла " + std::string(name), bytes.error().code};
    return std::string(*bytes);
}

}  // namespace tovi::installer
