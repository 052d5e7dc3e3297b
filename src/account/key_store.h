#pragma once
// The personal access key on disk: %APPDATA%\tovi.hub\key.dat holds exactly the
// DPAPI blob of the key's UTF-8 bytes, protected for the current Windows user.
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi::account {

// %APPDATA%\tovi.hub, or tovi.hub in the temporary folder when APPDATA is empty.
// Created when missing; a failure shows up in the file operation that follows.
std::string appDataDir();

// Protects the key and replaces key.dat through key.dat.tmp. The empty key
// gives an empty file.
Status saveKey(std::string_view key);

// The stored key, unchanged (not trimmed, not validated). A missing, unreadable
// or foreign key file is an error.
Result<std::string> loadKey();

}  // namespace tovi::account
