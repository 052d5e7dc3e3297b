// The DLLs the Client needs only after its window shows are imported lazily: a
// single function imported the ordinary way would load its DLL before the window.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../support/import_table.h"
#include "icon_resources.h"
#include "ui_driver.h"

namespace tovi::uitest {
namespace {

TEST(ClientImportsTest, NetworkCryptoAndShellDllsAreImportedOnlyLazily) {
    const std::vector<char> bytes = fileBytes(clientExecutable());
    const std::vector<std::string> imports =
        testing_support::loadTimeImports(std::string_view(bytes.data(), bytes.size()));
    const std::set<std::string> ordinary(imports.begin(), imports.end());
    ASSERT_TRUE(ordinary.count("user32.dll")) << "the import table was not read";
    // The last three answer screen readers only.
    for (const char* dll : {"winhttp.dll", "crypt32.dll", "bcrypt.dll", "shell32.dll", "oleacc.dll",
                            "ole32.dll", "oleaut32.dll"})
        EXPECT_FALSE(ordinary.count(dll)) << dll << " is loaded before the window";
}

}  // namespace
}  // namespace tovi::uitest
