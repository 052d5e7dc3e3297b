// The DLLs the Client needs only after its window shows are imported lazily: a
// single function imported the ordinary way would load its DLL before the window.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "icon_resources.h"
#include "ui_driver.h"

namespace tovi::uitest {
namespace {

// The names of the DLLs an executable imports.
class ImportTable {
  public:
    explicit ImportTable(std::vector<char> image) : image_(std::move(image)) {}

    // The DLLs of the ordinary import directory. (GNU ld leaves the delay-import
    // directory empty: the lazy imports' descriptors live in the data sections.)
    std::set<std::string> ordinaryImports() const {
        std::set<std::string> names;
        const auto* nt = ntHeaders();
        if (!nt) return names;
        const IMAGE_DATA_DIRECTORY entry =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (DWORD at = entry.VirtualAddress; at != 0; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto offset = fileOffset(at + offsetof(IMAGE_IMPORT_DESCRIPTOR, Name));
            if (!offset) break;
            DWORD nameRva = 0;
            std::memcpy(&nameRva, image_.data() + *offset, sizeof nameRva);
            const auto name = nameRva ? fileOffset(nameRva) : std::nullopt;
            if (!name) break;
            std::string dll(image_.data() + *name,
                            strnlen(image_.data() + *name, image_.size() - *name));
            std::transform(dll.begin(), dll.end(), dll.begin(),
                           [](char c) { return static_cast<char>(std::tolower(c)); });
            names.insert(dll);
        }
        return names;
    }

  private:
    const IMAGE_NT_HEADERS64* ntHeaders() const {
        if (image_.size() < sizeof(IMAGE_DOS_HEADER)) return nullptr;
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image_.data());
        if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
        if (static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64) > image_.size())
            return nullptr;
        return reinterpret_cast<const IMAGE_NT_HEADERS64*>(image_.data() + dos->e_lfanew);
    }

    std::optional<size_t> fileOffset(DWORD rva) const {
        const auto* nt = ntHeaders();
        const auto* section = IMAGE_FIRST_SECTION(nt);
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
            if (rva >= section->VirtualAddress &&
                rva < section->VirtualAddress + section->SizeOfRawData) {
                const size_t offset = rva - section->VirtualAddress + section->PointerToRawData;
                if (offset < image_.size()) return offset;
            }
        }
        return std::nullopt;
    }

    std::vector<char> image_;
};

TEST(ClientImportsTest, NetworkCryptoAndShellDllsAreImportedOnlyLazily) {
    const ImportTable table(fileBytes(clientExecutable()));
    const auto ordinary = table.ordinaryImports();
    ASSERT_TRUE(ordinary.count("user32.dll")) << "the import table was not read";
    for (const char* dll : {"winhttp.dll", "crypt32.dll", "bcrypt.dll", "shell32.dll"})
        EXPECT_FALSE(ordinary.count(dll)) << dll << " is loaded before the window";
}

}  // namespace
}  // namespace tovi::uitest
