#pragma once
// A file written once and then held so that nobody can change, rename or delete it
// while a program reads it; removed when the owner ends.
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "platform/handles.h"

namespace tovi::platform {

class SealedFile {
public:
    // Creates a new file (never one that already exists) with exactly content, then
    // reopens it for reading only, sharing it for reading only, and checks that it
    // still holds content.
    static Result<SealedFile> create(std::string_view path, std::string_view content);

    SealedFile(SealedFile&&) = default;
    SealedFile& operator=(SealedFile&&) = delete;
    ~SealedFile();
    const std::string& path() const { return path_; }

private:
    SealedFile(std::string path, unique_handle held) : path_(std::move(path)), held_(std::move(held)) {}
    std::string path_;
    unique_handle held_;
};

}  // namespace tovi::platform
