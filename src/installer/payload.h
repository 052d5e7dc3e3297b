#pragma once
// The files the setup executable carries inside itself, as named resources.
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi::installer {

// The whole content of the payload entry of that name in the running executable; a
// missing entry is an error.
Result<std::string> readPayload(std::string_view name);

}  // namespace tovi::installer
