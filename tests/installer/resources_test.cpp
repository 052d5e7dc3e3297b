// Both executables as the system sees them: 64-bit GUI programs whose version
// record, manifest and icon read back through the resource interfaces, and which
// the loader gives only libraries it takes from the system folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "../support/import_table.h"
#include "setup_world.h"
#include "tovi_version.h"

namespace tovi::testing {
namespace {

struct Executable {
    std::filesystem::path path;
    const wchar_t* description;
    const wchar_t* originalName;
};

std::wstring versionString(const std::vector<char>& block, const wchar_t* name) {
    void* value = nullptr;
    UINT size = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &size) || !value) return L"<missing>";
    return static_cast<const wchar_t*>(value);
}

std::string resourceText(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    const void* data = LockResource(LoadResource(module, found));
    return data ? std::string(static_cast<const char*>(data), SizeofResource(module, found)) : std::string();
}

TEST(ResourcesTest, BothExecutablesCarryTheVersionManifestAndPeHeaders) {
    const Executable executables[] = {
        {setupExecutable(), L"Установка tovi.hub", L"tovi.hub-Установка.exe"},
        {builtClient(), L"tovi.hub", L"tovi.hub.exe"},
    };
    for (const Executable& e : executables) {
        SCOPED_TRACE(e.path.string());
        // PE32+ for x64, GUI subsystem.
        const std::string image = readBytes(e.path);
        ASSERT_GT(image.size(), 0x200u);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
        ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image.data() + dos->e_lfanew);
        EXPECT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
        EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
        EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
        EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

        // The version record: the project's version, US English, Unicode, the five strings.
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(e.path.c_str(), &ignored);
        ASSERT_GT(size, 0u);
        std::vector<char> block(size);
        ASSERT_TRUE(GetFileVersionInfoW(e.path.c_str(), 0, size, block.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT fixedSize = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
        constexpr DWORD kVersionMS = (TOVI_VERSION_MAJOR << 16) | TOVI_VERSION_MINOR;
        constexpr DWORD kVersionLS = TOVI_VERSION_PATCH << 16;
        EXPECT_EQ(fixed->dwFileVersionMS, kVersionMS);
        EXPECT_EQ(fixed->dwFileVersionLS, kVersionLS);
        EXPECT_EQ(fixed->dwProductVersionMS, kVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, kVersionLS);
        WORD* translation = nullptr;
        UINT translationSize = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                                   reinterpret_cast<void**>(&translation), &translationSize));
        ASSERT_EQ(translationSize, 4u);
        EXPECT_EQ(translation[0], 0x0409);
        EXPECT_EQ(translation[1], 1200);
        EXPECT_EQ(versionString(block, L"FileDescription"), e.description);
        EXPECT_EQ(versionString(block, L"FileVersion"), L"" TOVI_VERSION ".0");
        EXPECT_EQ(versionString(block, L"OriginalFilename"), e.originalName);
        EXPECT_EQ(versionString(block, L"ProductName"), L"tovi.hub");
        EXPECT_EQ(versionString(block, L"ProductVersion"), L"" TOVI_VERSION ".0");

        // The manifest.
        HMODULE module = LoadLibraryExW(e.path.c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(module);
        const std::string manifest = resourceText(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
        for (const char* part : {
                 "name=\"ru.tovihub.desktop\" version=\"" TOVI_VERSION ".0\"",
                 "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
                 ">true</dpiAware>",
                 ">permonitorv2,system</dpiAwareness>",
                 "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
                 "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
                 "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
                 "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10
                 "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             }) {
            EXPECT_NE(manifest.find(part), std::string::npos) << part;
        }
        FreeLibrary(module);
    }
}

TEST(ResourcesTest, BothExecutablesImportOnlyLibrariesTheSystemKeepsForItself) {
    // Known DLLs on Windows 7 and every later version: the loader takes them from
    // the system folder whatever lies beside the program. Any other library would
    // be looked for in the program's folder first, before its first line could
    // restrict the search; such libraries are imported lazily instead.
    const std::vector<std::string> kKnownLibraries = {
        "advapi32.dll", "comdlg32.dll", "gdi32.dll",    "imm32.dll",  "kernel32.dll", "msvcrt.dll",
        "normaliz.dll", "ole32.dll",    "oleaut32.dll", "psapi.dll",  "rpcrt4.dll",   "sechost.dll",
        "setupapi.dll", "shell32.dll",  "shlwapi.dll",  "user32.dll", "ws2_32.dll"};
    for (const auto& executable : {setupExecutable(), builtClient()}) {
        SCOPED_TRACE(executable.string());
        const std::vector<std::string> imports = testing_support::loadTimeImports(readBytes(executable));
        EXPECT_FALSE(imports.empty());
        for (const std::string& name : imports) {
            EXPECT_NE(std::find(kKnownLibraries.begin(), kKnownLibraries.end(), name),
                      kKnownLibraries.end())
                << name << " is loaded from the program's folder first";
        }
    }
}

TEST(ResourcesTest, TheSetupShowsTheIconItCarries) {
    HMODULE module = LoadLibraryExW(setupExecutable().c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(module);
    // The first icon group is the application icon; its images are those of the
    // icon payload entry.
    LPCWSTR firstGroup = nullptr;
    EnumResourceNamesW(
        module, RT_GROUP_ICON,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR out) -> BOOL {
            *reinterpret_cast<LPCWSTR*>(out) = name;
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&firstGroup));
    ASSERT_TRUE(firstGroup);
    const std::string group = resourceText(module, firstGroup, RT_GROUP_ICON);
    const std::string icon = payloadEntry(setupExecutable(), L"tovi.hub.ico").value_or("");
    ASSERT_GE(icon.size(), 6u);
    ASSERT_GE(group.size(), 6u);
    // Same header (reserved, type 1, image count), and one 14-byte entry per image.
    EXPECT_EQ(group.substr(0, 6), icon.substr(0, 6));
    const auto count = static_cast<unsigned char>(icon[4]) | (static_cast<unsigned char>(icon[5]) << 8);
    EXPECT_EQ(group.size(), 6u + 14u * static_cast<size_t>(count));
    FreeLibrary(module);
}

}  // namespace
}  // namespace tovi::testing
