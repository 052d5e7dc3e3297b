// The uninstaller as the system's list of programs starts it: the copy in the
// install folder with "--uninstall".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <utility>

#include "core/setup_arguments.h"
#include "setup_world.h"

namespace tovi::testing {
namespace {

const std::string kQuestion =
    "Удалить tovi.hub с этого компьютера?\n\nЛокально сохранённый персональный ключ также будет "
    "удалён.";
const std::string kDone = "tovi.hub удалён.";
const std::vector<std::string> kRemoveShortcuts = {
    "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
    "Remove-Item -Force -ErrorAction SilentlyContinue (Join-Path "
    "([Environment]::GetFolderPath('Desktop')) 'tovi.hub.lnk'); Remove-Item -Force "
    "-ErrorAction SilentlyContinue (Join-Path ([Environment]::GetFolderPath('Programs')) "
    "'tovi.hub.lnk')"};

void installAsUser() {
    SetupRun run(setupExecutable());
    run.answer(uitest::kButtonYes);
    run.answer(uitest::kButtonOk);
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

    SetupRun run(world.uninstaller(), {"--uninstall"});
    HWND question = run.nextBox();
    ASSERT_TRUE(question);
    EXPECT_EQ(SetupRun::textOf(question), kQuestion);
    EXPECT_EQ(SetupRun::buttonsOf(question), (std::vector<int>{uitest::kButtonYes, uitest::kButtonNo}));
    SetupRun::press(question, uitest::kButtonYes);
    HWND last = run.nextBox();
    ASSERT_TRUE(last);
    EXPECT_EQ(SetupRun::textOf(last), kDone);
    EXPECT_EQ(SetupRun::buttonsOf(last), std::vector<int>{uitest::kButtonOk});

    // While the last box is open everything else is already gone.
    EXPECT_TRUE(waitFor([&] { return processesOf(world.installedClient()).empty(); }));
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
    SetupRun::press(last, uitest::kButtonOk);
    EXPECT_EQ(run.finish(), 0u);
    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(world.installFolder()); }));
    EXPECT_TRUE(std::filesystem::exists(world.localAppData() / "Programs"));
    EXPECT_TRUE(std::filesystem::exists(data.agentFile));

    // The PowerShell runs of the uninstaller with the documented arguments, in order
    // (the Client, while it ran, may have asked PowerShell things of its own).
    const auto powershell = world.argsOf("powershell");
    const auto position = [&](const std::vector<std::string>& args) {
        EXPECT_EQ(std::count(powershell.begin(), powershell.end(), args), 1);
        return std::find(powershell.begin(), powershell.end(), args) - powershell.begin();
    };
    const std::string installFolderLiteral =
        "'" + pathText(world.root()) + "\\O’’Brien ''Иван''\\AppData\\Local\\Programs\\tovi.hub'";
    EXPECT_LT(position(kRemoveShortcuts),
              position({"-NoProfile", "-WindowStyle", "Hidden", "-ExecutionPolicy", "Bypass", "-Command",
                        "Wait-Process -Id " + std::to_string(run.id()) +
                            " -ErrorAction SilentlyContinue; Start-Sleep -Milliseconds 1200; Remove-Item "
                            "-LiteralPath " +
                            installFolderLiteral + " -Recurse -Force -ErrorAction SilentlyContinue"}));
}

TEST(UninstallTest, DecliningChangesNothing) {
    SetupWorld world;
    installAsUser();
    ASSERT_TRUE(waitFor([&] { return !processesOf(world.installedClient()).empty(); }));
    UserData data(world);

    SetupRun run(world.uninstaller(), {"--uninstall"});
    EXPECT_EQ(run.answer(uitest::kButtonNo), kQuestion);
    EXPECT_EQ(run.finish(), DWORD{kSetupCancelled});
    for (const auto& args : world.argsOf("powershell")) EXPECT_NE(args, kRemoveShortcuts);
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
    SetupRun run(setupExecutable(), {"--uninstall", "ignored"});
    EXPECT_EQ(run.answer(uitest::kButtonYes), kQuestion);
    EXPECT_EQ(run.answer(uitest::kButtonOk), kDone);
    EXPECT_EQ(run.finish(), 0u);
    EXPECT_TRUE(std::filesystem::exists(relative));
    std::filesystem::remove(relative);
    EXPECT_TRUE(world.waitForRun("powershell"));
}

// The uninstall entry's quiet command split as the system would start it: the
// quoted program, then its arguments.
std::pair<std::filesystem::path, std::vector<std::string>> quietUninstallCommand() {
    const std::wstring command = uninstallValue(L"QuietUninstallString").value_or(L"");
    const size_t close = command.find(L'"', 1);
    if (command.empty() || command[0] != L'"' || close == std::wstring::npos) return {};
    std::vector<std::string> arguments;
    std::wistringstream rest(command.substr(close + 1));
    for (std::wstring word; rest >> word;) arguments.push_back(platform::utf8(word));
    return {command.substr(1, close - 1), arguments};
}

TEST(SilentUninstallTest, RemovesEverythingWithoutAWindow) {
    struct Case {
        const char* name;
        std::function<std::pair<std::filesystem::path, std::vector<std::string>>(const SetupWorld&)>
            command;
    };
    const std::vector<Case> cases = {
        {"the uninstall entry's quiet command",
         [](const SetupWorld&) { return quietUninstallCommand(); }},
        {"--silent --uninstall",
         [](const SetupWorld& w) {
             return std::pair{w.uninstaller(), std::vector<std::string>{"--silent", "--uninstall"}};
         }},
        {"/S --uninstall",
         [](const SetupWorld& w) {
             return std::pair{w.uninstaller(), std::vector<std::string>{"/S", "--uninstall"}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        installAsUser();
        ASSERT_TRUE(waitFor([&] { return !processesOf(world.installedClient()).empty(); }));
        UserData data(world);
        const auto [program, arguments] = c.command(world);
        ASSERT_EQ(program, world.uninstaller());

        SetupRun run(program, arguments);
        auto [code, shown] = run.finishWatchingWindows();
        EXPECT_EQ(code, DWORD{kSetupDone});
        EXPECT_EQ(shown, std::vector<std::string>{});
        EXPECT_TRUE(processesOf(world.installedClient()).empty());
        EXPECT_FALSE(std::filesystem::exists(desktopShortcut()));
        EXPECT_FALSE(std::filesystem::exists(programsShortcut()));
        EXPECT_FALSE(uninstallKeyExists());
        EXPECT_FALSE(std::filesystem::exists(data.key.parent_path()));
        EXPECT_TRUE(std::filesystem::exists(data.agentFile));
        EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(world.installFolder()); }));
    }
}

}  // namespace
}  // namespace tovi::testing
