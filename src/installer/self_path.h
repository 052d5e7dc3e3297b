#pragma once
#include <string>

#include "core/error.h"

namespace tovi::installer {

// The full path of the running executable.
Result<std::string> selfPath();

}  // namespace tovi::installer
