// The uninstaller as the system's list of programs starts it: the copy in the
// install folder with "--uninstall".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

#include "account/key_store.h"
#include "account/status_query.h"
#include "agents/configure.h"
#include "core/programs/setup_arguments.h"
#include "setup_world.h"

namespace tovi::testing {
namespace {

// The question's texts in the order of its controls: the question, what goes and
// what stays, the check box.
const std::vector<std::string> kQuestion = {
    "Удалить tovi.hub с этого компьютера?",
    "Программа, её ярлыки и локально сохранённый персональный ключ будут удалены.\n\n"
    "Если отметка ниже стоит, агенты, подключённые к tovi.hub, будут отключены от шлюза, а "
    "переменная TOVIHUB_API_KEY и резервные копии настроек агентов, в которых есть ключ, — "
    "удалены. Остальные резервные копии останутся.\n\n"
    "Если снять отметку, агенты останутся подключёнными и будут работать с ключом, пока вы их не "
    "отключите; переменная TOVIHUB_API_KEY и резервные копии с ключом тоже останутся.",
    "Отключить агентов от tovi.hub и удалить копии ключа"};
// Final box text when the check box stayed on: the agents were disconnected, and the key variable
// and the keyed backups were removed.
const std::string kDoneAgentsOff =
    "tovi.hub удалён.\n\nАгенты отключены от tovi.hub, переменная TOVIHUB_API_KEY и резервные копии "
    "с ключом удалены.";
// Final box text when the check box was cleared.
const std::string kDoneAgentsKept =
    "tovi.hub удалён.\n\nАгенты остались подключены к tovi.hub и работают с ключом, пока вы их не "
    "отключите.";
// Start of the final box when something stayed behind; the last test appends the expected
// description of what was left.
const std::string kIncomplete = "tovi.hub удалён не полностью:\n\n";
// The exact PowerShell arguments that remove both shortcuts. The tests look for this vector in the
// recorded runs by equality, so one changed character makes it missing.
const std::vector<std::string> kRemoveShortcuts = {
    "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
    "Remove-Item -Force -ErrorAction SilentlyContinue (Join-Path "
    "([Environment]::GetFolderPath('Desktop')) 'tovi.hub.lnk'); Remove-Item -Force "
    "-ErrorAction SilentlyContinue (Join-Path ([Environment]::GetFolderPath('Programs')) "
    "'tovi.hub.lnk')"};

// Runs the setup as a user does: Yes to its first box, OK to its second, then exit code 0. The
// callers then wait until the installed Client is running.
void installAsUser() {
    SetupRun run(setupExecutable());
    run.answer(uitest::kButtonYes);
    run.answer(uitest::kButtonOk);
    // ASSERT_EQ in a void helper returns only from the helper; the calling test goes on even after
    // a failed install.
    ASSERT_EQ(run.finish(), 0u);
}

void installSilently() {
    // "/S" runs the setup without boxes, so only the exit code is checked.
    SetupRun run(setupExecutable(), {"/S"});
    ASSERT_EQ(run.finish(), 0u);
}

// What the uninstall question showed, and how it was answered.
struct Shown {
    std::vector<std::string> texts;
    std::vector<int> buttons;
    // Empty when no check box was found or its state could not be read.
    std::optional<bool> checkedAtFirst;
};
// Waits for the question, reads it, clears the check box when asked to, and
// presses the button.
Shown answerQuestion(SetupRun& run, int button, bool clearCheckBox = false) {
    // Each missing piece is recorded with EXPECT, and the function returns what it has, so the
    // calling test still reaches its own checks and cleanup.
    Shown shown;
    HWND box = run.nextBox();
    EXPECT_TRUE(box);
    if (!box) return shown;
    shown.texts = SetupRun::taskDialogTexts(box);
    shown.buttons = SetupRun::buttonsOf(box);
    HWND checkBox = SetupRun::checkBoxOf(box);
    EXPECT_TRUE(checkBox);
    if (checkBox) {
        // Read before any toggle, so this is the state the dialog opened with.
        shown.checkedAtFirst = SetupRun::isChecked(checkBox);
        if (clearCheckBox) {
            // toggle clicks and waits until the state has turned; a click that changes nothing
            // fails here.
            EXPECT_TRUE(SetupRun::toggle(checkBox));
        }
    }
    // press waits until the box has closed.
    EXPECT_TRUE(SetupRun::press(box, button));
    return shown;
}

// What the Client and the agents leave in the profile.
struct UserData {
    // Writes the key file, an icon copy under LOCALAPPDATA, an agent config holding no key, the
    // TOVIHUB_API_KEY user variable and a recent-folders value. The uninstaller must remove all of
    // these except the agent config.
    explicit UserData(const SetupWorld& world)
        : key(world.appData() / "tovi.hub" / "key.dat"),
          iconCopy(world.localAppData() / "tovi.hub" / "tovi.hub.ico"),
          agentFile(world.profile() / ".codex" / "config.toml") {
        writeBytes(key, "protected key");
        writeBytes(iconCopy, "icon");
        // The agent file names the provider but holds no key, so the uninstall must leave it
        // exactly as written.
        writeBytes(agentFile, "model_provider = \"tovihub\"\n");
        // sizeof a wide string literal counts its terminating null, as the REG_SZ data length
        // needs.
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY", REG_SZ, L"sk-test-key",
                        sizeof(L"sk-test-key"));
        // The folders Codex CLI was started in, as the Client keeps them.
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\tovi.hub", L"RecentFolders.codex-cli",
                        REG_MULTI_SZ, L"C:\\src\\site\0", sizeof(L"C:\\src\\site\0"));
    }
    ~UserData() {
        // These registry values live outside the test's profile folder, so they are deleted here
        // whether or not the uninstaller already removed them.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\tovi.hub", L"RecentFolders.codex-cli");
    }
    std::filesystem::path key, iconCopy, agentFile;
};

std::optional<std::wstring> userVariable(const wchar_t* name) {
    wchar_t data[512];
    DWORD size = sizeof data;
    // RRF_RT_REG_SZ limits the read to REG_SZ, so a value of another type also reads as missing.
    if (RegGetValueW(HKEY_CURRENT_USER, L"Environment", name, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}

TEST(UninstallTest, RemovesEverythingAndTheFolderAfterTheUninstallerHasEnded) {
    // The profile name holds a right quote, apostrophes and Cyrillic, so every path the
    // uninstaller quotes for PowerShell has to double both kinds of quote (see
    // installFolderLiteral below).
    SetupWorld world(L"O’Brien 'Иван'");
    installAsUser();
    // The installed Client must be running first, so the test can see the uninstaller end it.
    ASSERT_TRUE(waitFor([&] { return !processesOf(world.installedClient()).empty(); }));
    UserData data(world);

    SetupRun run(world.uninstaller(), {"--uninstall"});
    const Shown question = answerQuestion(run, uitest::kButtonYes);
    EXPECT_EQ(question.texts, kQuestion);
    EXPECT_EQ(question.buttons, (std::vector<int>{uitest::kButtonYes, uitest::kButtonNo}));
    // The check box starts checked: answering Yes without touching it disconnects the agents.
    EXPECT_EQ(question.checkedAtFirst, true);
    // After Yes the next box is the final report. The checks below run while it is still open.
    HWND last = run.nextBox();
    ASSERT_TRUE(last);
    EXPECT_EQ(SetupRun::textOf(last), kDoneAgentsOff);
    EXPECT_EQ(SetupRun::buttonsOf(last), std::vector<int>{uitest::kButtonOk});

    // While the last box is open everything else is already gone.
    EXPECT_TRUE(waitFor([&] { return processesOf(world.installedClient()).empty(); }));
    EXPECT_FALSE(std::filesystem::exists(desktopShortcut()));
    EXPECT_FALSE(std::filesystem::exists(programsShortcut()));
    EXPECT_FALSE(uninstallKeyExists());
    // The parent folders of the key and of the icon copy must be gone, not only the files.
    EXPECT_FALSE(std::filesystem::exists(data.key.parent_path()));
    EXPECT_FALSE(std::filesystem::exists(data.iconCopy.parent_path()));
    EXPECT_EQ(userVariable(L"TOVIHUB_API_KEY"), std::nullopt);
    HKEY settings = nullptr;
    // The whole Software\tovi.hub key is gone, not only the recent-folders value.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\tovi.hub", 0, KEY_READ, &settings),
              ERROR_SUCCESS);
    if (settings) RegCloseKey(settings);
    // An agent file with nothing of ours is not touched: no backup of it is made either.
    EXPECT_EQ(readBytes(data.agentFile), "model_provider = \"tovihub\"\n");
    // The .codex folder holds exactly one entry, the config itself, with no backup beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.agentFile.parent_path()), {}), 1);

    // The user reads the box for a long while: the folder waits for the uninstaller.
    ASSERT_TRUE(world.waitForRun("powershell"));
    // Ten seconds is far past the 1200 ms sleep of the removal script. The files still being there
    // shows that the script is held by Wait-Process on the open uninstaller.
    std::this_thread::sleep_for(std::chrono::seconds(10));
    EXPECT_TRUE(std::filesystem::exists(world.uninstaller()));
    EXPECT_TRUE(std::filesystem::exists(world.installedClient()));
    EXPECT_TRUE(std::filesystem::exists(world.installFolder() / "tovi.hub.ico"));
    // Closing the box lets the uninstaller exit, which releases the removal script's Wait-Process.
    SetupRun::press(last, uitest::kButtonOk);
    EXPECT_EQ(run.finish(), 0u);
    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(world.installFolder()); }));
    // Only the tovi.hub folder goes; its parent Programs folder stays.
    EXPECT_TRUE(std::filesystem::exists(world.localAppData() / "Programs"));
    EXPECT_TRUE(std::filesystem::exists(data.agentFile));

    // The PowerShell runs of the uninstaller with the documented arguments, in order
    // (the Client, while it ran, may have asked PowerShell things of its own).
    const auto powershell = world.argsOf("powershell");
    // Each vector must occur exactly once, and its index in the recorded runs gives the order. For
    // a missing vector, find returns end, so the index equals the count of runs.
    const auto position = [&](const std::vector<std::string>& args) {
        EXPECT_EQ(std::count(powershell.begin(), powershell.end(), args), 1);
        return std::find(powershell.begin(), powershell.end(), args) - powershell.begin();
    };
    // The right quote and each apostrophe of the profile name are doubled, and the whole path is
    // wrapped in single quotes.
    const std::string installFolderLiteral =
        "'" + pathText(world.root()) + "\\O’’Brien ''Иван''\\AppData\\Local\\Programs\\tovi.hub'";
    // The shortcut removal runs before the folder removal. The folder removal also carries
    // -WindowStyle Hidden and the uninstaller's own process id.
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
    EXPECT_EQ(answerQuestion(run, uitest::kButtonNo).texts, kQuestion);
    // No ends the run with kSetupCancelled.
    EXPECT_EQ(run.finish(), DWORD{kSetupCancelled});
    // No recorded PowerShell run may be the shortcut removal.
    for (const auto& args : world.argsOf("powershell")) EXPECT_NE(args, kRemoveShortcuts);
    // The Client is still running after No.
    EXPECT_FALSE(processesOf(world.installedClient()).empty());
    EXPECT_TRUE(std::filesystem::exists(desktopShortcut()));
    EXPECT_TRUE(std::filesystem::exists(programsShortcut()));
    EXPECT_EQ(uninstallValue(L"DisplayName"), L"tovi.hub");
    EXPECT_TRUE(std::filesystem::exists(data.key));
    EXPECT_TRUE(std::filesystem::exists(data.iconCopy));
    EXPECT_TRUE(std::filesystem::exists(world.uninstaller()));
    EXPECT_EQ(userVariable(L"TOVIHUB_API_KEY"), L"sk-test-key");
}

TEST(UninstallTest, WithNothingInstalledItStillEndsWithTheLastBox) {
    SetupWorld world;
    // An unset APPDATA must not turn into a "tovi.hub" under the current folder.
    world.env.unset("APPDATA");
    // A tovi.hub folder in the current folder, which a relative data path would point at. It must
    // still exist after the run.
    const auto relative = std::filesystem::current_path() / "tovi.hub";
    std::filesystem::create_directories(relative);
    // Runs the setup executable itself, not an installed copy; the word after --uninstall is
    // ignored.
    SetupRun run(setupExecutable(), {"--uninstall", "ignored"});
    EXPECT_EQ(answerQuestion(run, uitest::kButtonYes).texts, kQuestion);
    // Even with nothing to remove, the report is the full success text and the exit code is 0.
    EXPECT_EQ(run.answer(uitest::kButtonOk), kDoneAgentsOff);
    EXPECT_EQ(run.finish(), 0u);
    EXPECT_TRUE(std::filesystem::exists(relative));
    std::filesystem::remove(relative);
    EXPECT_TRUE(world.waitForRun("powershell"));
}

// The uninstall entry's quiet command split as the system would start it: the
// quoted program, then its arguments.
std::pair<std::filesystem::path, std::vector<std::string>> quietUninstallCommand() {
    // A missing value gives an empty string, which the check below turns into an empty pair. The
    // caller's ASSERT on the program then fails.
    const std::wstring command = uninstallValue(L"QuietUninstallString").value_or(L"");
    // The search starts at index 1 to skip the opening quote.
    const size_t close = command.find(L'"', 1);
    if (command.empty() || command[0] != L'"' || close == std::wstring::npos) return {};
    std::vector<std::string> arguments;
    std::wistringstream rest(command.substr(close + 1));
    for (std::wstring word; rest >> word;) arguments.push_back(platform::utf8(word));
    // For "\"C:\a b\x.exe\" --uninstall --silent" the program is C:\a b\x.exe and the arguments
    // are "--uninstall" and "--silent". The words are split at whitespace and converted to UTF-8
    // above.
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
        // Switches in any letter case, as Windows programs take them.
        {"/s --Uninstall",
         [](const SetupWorld& w) {
             return std::pair{w.uninstaller(), std::vector<std::string>{"/s", "--Uninstall"}};
         }},
    };
    // Each case gets a fresh world and a fresh interactive install.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        installAsUser();
        ASSERT_TRUE(waitFor([&] { return !processesOf(world.installedClient()).empty(); }));
        UserData data(world);
        const auto [program, arguments] = c.command(world);
        // Every case must start the installed uninstaller, so the quiet command must name it.
        ASSERT_EQ(program, world.uninstaller());

        SetupRun run(program, arguments);
        // Polls the process's top-level windows until it exits and records the class of each
        // visible one; any entry means a window showed.
        auto [code, shown] = run.finishWatchingWindows();
        EXPECT_EQ(code, DWORD{kSetupDone});
        EXPECT_EQ(shown, std::vector<std::string>{});
        EXPECT_TRUE(processesOf(world.installedClient()).empty());
        EXPECT_FALSE(std::filesystem::exists(desktopShortcut()));
        EXPECT_FALSE(std::filesystem::exists(programsShortcut()));
        EXPECT_FALSE(uninstallKeyExists());
        EXPECT_FALSE(std::filesystem::exists(data.key.parent_path()));
        // Without --disconnect-agents the agents and the key variable stay.
        EXPECT_TRUE(std::filesystem::exists(data.agentFile));
        EXPECT_EQ(userVariable(L"TOVIHUB_API_KEY"), L"sk-test-key");
        // The install folder goes only after the process has ended, so this is waited for.
        EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(world.installFolder()); }));
    }
}


// The key the agents are connected with; the checks look for it in files as a substring.
constexpr char kKey[] = "tk-live-0123456789abcdef";
// The gateway the setup was handed in tovi.hub.server; Codex is connected to the
// built-in one.
constexpr char kSidecarRoot[] = "https://gw.example";
// The users' own settings before connecting. Taking the agents off must bring them back and keep a
// backup with exactly these bytes.
const std::string kClaudeOwn = "{\"theme\": \"dark\"}";
const std::string kCodexOwn = "model = \"o3\"\n";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Two agents connected as the Client connects them, each with backups with and
// without the key; the stored key, TOVIHUB_API_KEY and the installed sidecar.
class ConnectedAgents {
public:
    // Connects claude twice with kSidecarRoot, connects codex-cli once with the effective server
    // root, saves the key and writes tovi.hub.server into the install folder. It then checks the
    // state the uninstall tests start from.
    explicit ConnectedAgents(const SetupWorld& world)
        : claude(world.profile() / ".claude" / "settings.json"),
          codexConfig(world.profile() / ".codex" / "config.toml"),
          codexAuth(world.profile() / ".codex" / "auth.json") {
        writeBytes(claude, kClaudeOwn);
        writeBytes(codexConfig, kCodexOwn);
        // The first connect backs up the user's own settings, the second the connected ones.
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(agents::configureAgent("claude", kKey, kSidecarRoot));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(agents::configureAgent("codex-cli", kKey, account::effectiveServerRoot()));
        EXPECT_TRUE(account::saveKey(kKey));
        // The gateway file beside the installed program; it must outlast a declined uninstall.
        writeBytes(world.installFolder() / "tovi.hub.server", std::string(kSidecarRoot) + "\n");
        EXPECT_EQ(userVariable(L"TOVIHUB_API_KEY"), L"tk-live-0123456789abcdef");
        EXPECT_TRUE(contains(readBytes(claude), kKey));
        // Of the claude backups, only the second, made from the connected settings, holds the key.
        EXPECT_EQ(backupsHoldingTheKey(claude), 1);
        // Codex may keep the key in auth.json or in config.toml; either one is accepted.
        EXPECT_TRUE(contains(readBytes(codexAuth), kKey) || contains(readBytes(codexConfig), kKey));
    }
    ConnectedAgents(const ConnectedAgents&) = delete;
    ConnectedAgents& operator=(const ConnectedAgents&) = delete;
    // Deletes the variable whichever way the uninstall went.
    ~ConnectedAgents() { RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY"); }

    // The copies beside a file (absence records included): name → bytes.
    static std::map<std::wstring, std::string> backupsOf(const std::filesystem::path& file) {
        std::map<std::wstring, std::string> found;
        const std::wstring prefix = file.filename().wstring() + L".tovihub-backup-";
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
            const std::wstring name = entry.path().filename().wstring();
            if (name.rfind(prefix, 0) == 0) found[name] = readBytes(entry.path());
        }
        return found;
    }
    static int backupsHoldingTheKey(const std::filesystem::path& file) {
        int n = 0;
        for (const auto& [name, bytes] : backupsOf(file)) n += contains(bytes, kKey);
        return n;
    }
    static bool hasBackupWith(const std::filesystem::path& file, const std::string& bytes) {
        for (const auto& [name, content] : backupsOf(file))
            if (content == bytes) return true;
        return false;
    }

    // Everything of ours is gone from the agents; the user's own settings and the
    // backups without the key are there.
    void expectTakenOff() const {
        SCOPED_TRACE("taken off");
        const std::string settings = readBytes(claude);
        EXPECT_FALSE(contains(settings, kKey)) << settings;
        // "gw.example" is the host of kSidecarRoot; the restored settings must not name it.
        EXPECT_FALSE(contains(settings, "gw.example")) << settings;
        EXPECT_TRUE(contains(settings, "\"theme\"")) << settings;
        EXPECT_FALSE(contains(readBytes(codexConfig), kKey));
        EXPECT_FALSE(contains(readBytes(codexConfig), "TOVIHUB_API_KEY"));
        EXPECT_TRUE(contains(readBytes(codexConfig), "o3"));
        // auth.json may be gone; if it is still there it must not hold the key.
        if (std::filesystem::exists(codexAuth)) {
            EXPECT_FALSE(contains(readBytes(codexAuth), kKey));
        }
        // No keyed backup of any of the three files may remain, while the backups of the users'
        // own settings stay.
        for (const auto& file : {claude, codexConfig, codexAuth}) EXPECT_EQ(backupsHoldingTheKey(file), 0);
        EXPECT_TRUE(hasBackupWith(claude, kClaudeOwn));
        EXPECT_TRUE(hasBackupWith(codexConfig, kCodexOwn));
        EXPECT_EQ(userVariable(L"TOVIHUB_API_KEY"), std::nullopt);
    }
    // The agents are as they were: connected, with every backup.
    void expectKept() const {
        SCOPED_TRACE("kept");
        EXPECT_TRUE(contains(readBytes(claude), kKey));
        EXPECT_TRUE(contains(readBytes(claude), "gw.example"));
        // Kept means untouched: the keyed backup is still there.
        EXPECT_EQ(backupsHoldingTheKey(claude), 1);
        EXPECT_TRUE(hasBackupWith(claude, kClaudeOwn));
        // The Codex config still refers to the variable by name.
        EXPECT_TRUE(contains(readBytes(codexConfig), "TOVIHUB_API_KEY"));
        EXPECT_EQ(userVariable(L"TOVIHUB_API_KEY"), L"tk-live-0123456789abcdef");
    }

    std::filesystem::path claude, codexConfig, codexAuth;
};

TEST(UninstallAgentsTest, TheAgentsAreTakenOffOnlyWhenChosen) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool silent;
        bool clearCheckBox;  // interactive only
        bool takenOff;
    };
    const std::vector<Case> cases = {
        {"the check box left as it is", {"--uninstall"}, false, false, true},
        {"the check box cleared", {"--uninstall"}, false, true, false},
        {"silent with --disconnect-agents", {"--uninstall", "--silent", "--disconnect-agents"}, true, false,
         true},
        {"silent without it", {"--uninstall", "--silent"}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        installSilently();
        ConnectedAgents agents(world);
        // The key file saveKey wrote; it must be gone in every case, whether or not the agents are
        // taken off.
        const auto keyFile = world.appData() / "tovi.hub" / "key.dat";
        ASSERT_TRUE(std::filesystem::exists(keyFile));

        SetupRun run(world.uninstaller(), c.arguments);
        if (c.silent) {
            auto [code, shown] = run.finishWatchingWindows();
            EXPECT_EQ(code, DWORD{kSetupDone});
            EXPECT_EQ(shown, std::vector<std::string>{});
        } else {
            const Shown question = answerQuestion(run, uitest::kButtonYes, c.clearCheckBox);
            EXPECT_EQ(question.texts, kQuestion);
            EXPECT_EQ(question.checkedAtFirst, true);
            // The final text depends on the check box alone.
            EXPECT_EQ(run.answer(uitest::kButtonOk), c.takenOff ? kDoneAgentsOff : kDoneAgentsKept);
            EXPECT_EQ(run.finish(), DWORD{kSetupDone});
        }
        if (c.takenOff) {
            agents.expectTakenOff();
        } else {
            agents.expectKept();
        }
        EXPECT_FALSE(std::filesystem::exists(keyFile));
        EXPECT_FALSE(uninstallKeyExists());
        EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(world.installFolder()); }));
    }
}

// «Нет» changes nothing, the agents included, whatever the check box says.
TEST(UninstallAgentsTest, DecliningLeavesTheAgentsConnected) {
    SetupWorld world;
    installSilently();
    ConnectedAgents agents(world);
    SetupRun run(world.uninstaller(), {"--uninstall"});
    // No is pressed with the check box left checked.
    answerQuestion(run, uitest::kButtonNo);
    EXPECT_EQ(run.finish(), DWORD{kSetupCancelled});
    agents.expectKept();
    EXPECT_TRUE(std::filesystem::exists(world.appData() / "tovi.hub" / "key.dat"));
    // tovi.hub.server stays in the install folder, so the folder was not removed.
    EXPECT_TRUE(std::filesystem::exists(world.installFolder() / "tovi.hub.server"));
}

// A file held open without sharing its deletion, as another program may hold it.
class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path.string();
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }

private:
    HANDLE handle_;
};

// What could not be removed makes the end code 4, as for an install; the rest is
// still removed.
TEST(UninstallTest, WhatCouldNotBeRemovedEndsWithCode4) {
    struct Case {
        const char* name;
        std::function<std::filesystem::path(const SetupWorld&)> held;
        bool silent;
        std::string expectedText;  // after kIncomplete, interactive only
    };
    const std::vector<Case> cases = {
        {"a file of the data folder, silent",
         [](const SetupWorld& w) { return w.appData() / "tovi.hub" / "key.dat"; }, true, ""},
        {"the desktop shortcut, silent", [](const SetupWorld&) { return desktopShortcut(); }, true, ""},
        {"a file of the data folder, interactive",
         [](const SetupWorld& w) { return w.localAppData() / "tovi.hub" / "tovi.hub.ico"; }, false,
         "папка %LOCALAPPDATA%\\tovi.hub удалена не полностью"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        installSilently();
        UserData data(world);
        const auto heldPath = c.held(world);
        ASSERT_TRUE(std::filesystem::exists(heldPath));
        // Declared outside the block, so the held file is closed before the checks that follow it.
        std::optional<DWORD> code;
        {
            // The uninstaller runs while the file is held; the block ends before the checks below.
            HeldFile held(heldPath);
            if (c.silent) {
                // "/S" here comes after --uninstall; the order of the switches does not matter.
                SetupRun run(world.uninstaller(), {"--uninstall", "/S"});
                code = run.finish();
            } else {
                SetupRun run(world.uninstaller(), {"--uninstall"});
                answerQuestion(run, uitest::kButtonYes);
                std::string expected = c.expectedText;
                // 14 is the length of "%LOCALAPPDATA%". It is replaced with the profile's real
                // path, so the expected message names the actual folder.
                expected.replace(expected.find("%LOCALAPPDATA%"), 14, pathText(world.localAppData()));
                EXPECT_EQ(run.answer(uitest::kButtonOk), kIncomplete + expected);
                code = run.finish();
            }
        }
        // kSetupWriteFailed is the end code 4 that the heading comment names.
        EXPECT_EQ(code, DWORD{kSetupWriteFailed});
        EXPECT_FALSE(uninstallKeyExists());
        // The rest is still removed: the Programs shortcut goes even in the case that holds the
        // desktop one.
        EXPECT_FALSE(std::filesystem::exists(programsShortcut()));
        // No case holds anything in the install folder, so it is removed after the exit.
        EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(world.installFolder()); }));
    }
}

}  // namespace
}  // namespace tovi::testing
