// The uninstaller as the system's list of programs starts it: the copy in the
// install folder with "--uninstall".
#include <gtest/gtest.h>

#include "setup_world.h"

namespace tovi::testing {
namespace {

const std::wstring kQuestion =
    L"Удалить tovi.hub с этого компьютера?\n\nЛокально сохранённый персональный ключ также будет "
    L"удалён.";
const std::wstring kDone = L"tovi.hub удалён.";

void installAsUser() {
    SetupRun run(setupExecutable(), L"");
    run.answer(IDYES);
    run.answer(IDOK);
    ASSERT_EQ(run.finish(), 0u);
}

// What the Client and the agents leave in the profile.
struct UserData {
    explicit UserData(const SetupWorld& world)
        : key(world.appData() / "tovi.hub" / "key.dat"),
          iconCopy(world.localAppData() / "tovi.hub" / "tovi.hub.ico"),
          agentFile(world.profile() / ".codex" / "config.toml") {
        writeBytes(key, "protected key");
        writeBytes(iconCopy, "icon");
        writeBytes(agentFile, "model_provider = \"tovihub\"\n");
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY", REG_SZ, L"sk-test-key",
                        sizeof(L"sk-test-key"));
    }
    ~UserData() { RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY"); }
    std::filesystem::path key, iconCopy, agentFile;
};

std::optional<std::wstring> userVariable(const wchar_t* name) {
    wchar_t data[512];
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Environment", name, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}

TEST(UninstallTest, RemovesEverythingAndTheFolderAfterTheUninstallerHasEnded) {
    SetupWorld world(L"O’Brien 'Иван'");
    installAsUser();
    ASSERT_TRUE(waitFor([&] { return !processesOf(world.installedClient()).empty(); }));
    UserData data(world);

    SetupRun run(world.uninstaller(), L"--uninstall");
    EXPECT_EQ(run.answer(IDYES), kQuestion);
    auto last = run.nextBox();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text, kDone);

    // While the last box is open everything else is already gone.
    EXPECT_TRUE(processesOf(world.installedClient()).empty());
    EXPECT_FALSE(std::filesystem::exists(desktopShortcut()));
    EXPECT_FALSE(std::filesystem::exists(programsShortcut()));
    EXPECT_FALSE(uninstallKeyExists());
    EXPECT_FALSE(std::filesystem::exists(data.key.parent_path()));
    EXPECT_FALSE(std::filesystem::exists(data.iconCopy.parent_path()));
    EXPECT_TRUE(std::filesystem::exists(data.agentFile));
    EXPECT_EQ(userVariable(L"TOVIHUB_API_KEY"), L"sk-test-key");

    // The user reads the box for a long while: the folder waits for the uninstaller.
    ASSERT_TRUE(world.waitForRun("powershell"));
    std::this_thread::sleep_for(std::chrono::seconds(10));
    EXPECT_TRUE(std::filesystem::exists(world.uninstaller()));
    EXPECT_TRUE(std::filesystem::exists(world.installedClient()));
    EXPECT_TRUE(std::filesystem::exists(world.installFolder() / "tovi.hub.ico"));
    SetupRun::press(*last, IDOK);
    EXPECT_EQ(run.finish(), 0u);
    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(world.installFolder()); }));
    EXPECT_TRUE(std::filesystem::exists(world.localAppData() / "Programs"));
    EXPECT_TRUE(std::filesystem::exists(data.agentFile));

    // The PowerShell runs with the documented arguments.
    const auto powershell = world.argsOf("powershell");
    ASSERT_EQ(powershell.size(), 3u);  // shortcuts made, removed, folder removal
    EXPECT_EQ(powershell[1],
              (std::vector<std::string>{
                  "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
                  "Remove-Item -Force -ErrorAction SilentlyContinue (Join-Path "
                  "([Environment]::GetFolderPath('Desktop')) 'tovi.hub.lnk'); Remove-Item -Force "
                  "-ErrorAction SilentlyContinue (Join-Path ([Environment]::GetFolderPath('Programs')) "
                  "'tovi.hub.lnk')"}));
    EXPECT_EQ(powershell[2],
              (std::vector<std::string>{
                  "-NoProfile", "-WindowStyle", "Hidden", "-ExecutionPolicy", "Bypass", "-Command",
                  "Wait-Process -Id " + std::to_string(run.id()) +
                      " -ErrorAction SilentlyContinue; Start-Sleep -Milliseconds 1200; Remove-Item "
                      "-LiteralPath '" +
                      pathText(world.root()) +
                      "\\O’’Brien ''Иван''\\AppData\\Local\\Programs\\tovi.hub' -Recurse -Force -ErrorAction SilentlyContinue"}));
}

TEST(UninstallTest, DecliningChangesNothing) {
    SetupWorld world;
    installAsUser();
    ASSERT_TRUE(waitFor([&] { return !processesOf(world.installedClient()).empty(); }));
    UserData data(world);
    const size_t runsBefore = world.runs().size();

    SetupRun run(world.uninstaller(), L"--uninstall");
    EXPECT_EQ(run.answer(IDNO), kQuestion);
    EXPECT_EQ(run.finish(), 0u);
    EXPECT_EQ(world.runs().size(), runsBefore);
    EXPECT_FALSE(processesOf(world.installedClient()).empty());
    EXPECT_TRUE(std::filesystem::exists(desktopShortcut()));
    EXPECT_TRUE(std::filesystem::exists(programsShortcut()));
    EXPECT_EQ(uninstallValue(L"DisplayName"), L"tovi.hub");
    EXPECT_TRUE(std::filesystem::exists(data.key));
    EXPECT_TRUE(std::filesystem::exists(data.iconCopy));
    EXPECT_TRUE(std::filesystem::exists(world.uninstaller()));
}

TEST(UninstallTest, WithNothingInstalledItStillEndsWithTheLastBox) {
    SetupWorld world;
    // An unset APPDATA must not turn into a "tovi.hub" under the current folder.
    world.env.unset("APPDATA");
    const auto relative = std::filesystem::current_path() / "tovi.hub";
    std::filesystem::create_directories(relative);
    SetupRun run(setupExecutable(), L"--uninstall ignored");
    EXPECT_EQ(run.answer(IDYES), kQuestion);
    EXPECT_EQ(run.answer(IDOK), kDone);
    EXPECT_EQ(run.finish(), 0u);
    EXPECT_TRUE(std::filesystem::exists(relative));
    std::filesystem::remove(relative);
    EXPECT_TRUE(world.waitForRun("powershell"));
}

}  // namespace
}  // namespace tovi::testing
