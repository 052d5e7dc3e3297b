#pragma once
// Reading an executable's icons as the shell does: from its resources, without
// running it.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tovi::uitest {

// An executable opened for its resources only.
class ResourceFile {
public:
    explicit ResourceFile(const std::filesystem::path& file)
        : module_(LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;
    ~ResourceFile() {
        if (module_) FreeLibrary(module_);
    }
    HMODULE get() const { return module_; }

    // The bytes of a named RCDATA entry, or nothing.
    std::optional<std::vector<char>> rcdata(const wchar_t* name) const {
        HRSRC found = FindResourceW(module_, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
        if (!found) return std::nullopt;
        HGLOBAL loaded = LoadResource(module_, found);
        const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
        if (!bytes) return std::nullopt;
        return std::vector<char>(bytes, bytes + SizeofResource(module_, found));
    }

    // The width of the bitmap Windows picks for icon resource id at the given size; 0 when none loads.
    int iconWidth(int id, int size) const {
        HICON icon = static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
        if (!icon) return 0;
        ICONINFO info{};
        BITMAP bm{};
        if (GetIconInfo(icon, &info)) {
            GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
        }
        DestroyIcon(icon);
        return bm.bmWidth;
    }

private:
    HMODULE module_;
};

inline std::vector<char> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

}  // namespace tovi::uitest
