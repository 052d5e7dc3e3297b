// Starting a command-line agent where the user works, driven as a user does: the
// first «Запустить» asks for the folder (the system's picker once, otherwise
// answered through a development run's TOVIHUB_DEV_FOLDER_ANSWER file), later ones
// use the last folder, the row menu's «Запустить в папке…» and recent folders, a
// folder gone from disk, folders and files dropped on a row, Windows Terminal
// present, and «Открыть папку настроек».
#include <gtest/gtest.h>

#include <thread>
#include <windows.h>
#include <tlhelp32.h>
#include <set>
#include <iostream>

#include "../support/scoped_registry_value.h"
#include "client_fixture.h"
#include "platform/registry_list.h"

namespace tovi::uitest {
namespace {

using std::chrono::seconds;

// The row menu of a command-line agent, after the five items every row has: a
// separator, «Запустить в папке…», the recent folders newest first, a separator,
// «Открыть папку настроек».
constexpr int kMenuLaunchInFolder = kMenuCheck + 1;
constexpr int kMenuFirstRecent = kMenuLaunchInFolder + 1;
int settingsItem(int recentFolders) { return kMenuFirstRecent + recentFolders; }

std::vector<std::string> storedFolders(const char* agentID) {
    auto stored = platform::registryList(HKEY_CURRENT_USER, "Software\\tovi.hub",
                                         std::string("RecentFolders.") + agentID);
    return stored ? *stored : std::vector<std::string>{};
}

class ClientLaunchFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        profile_.onPath({"codex", "claude", "npm"});
        profile_.configureStandin("codex", {{"--version", {{"stdout", "codex-cli 0.50.0\n"}}}});
        profile_.configureStandin("claude", {{"--version", {{"stdout", "2.0.0 (Claude Code)\n"}}}});
        // The user's own recent folders are put back afterwards; the test starts without.
        codexFolders_.remove();
        claudeFolders_.remove();
        answerFile_ = profile_.home().parent_path() / "folder-answer.txt";
        profile_.setVariable("TOVIHUB_DEV_FOLDER_ANSWER", pathText(answerFile_));
    }
    void start() {
        run_.emplace(profile_);
        ASSERT_TRUE(run_->ok());
        ASSERT_TRUE(run_->waitForDetection());
    }
    void TearDown() override {
        if (run_ && run_->window()) run_->close(seconds(30));
    }
    ClientRun& run() { return *run_; }

    // A folder below the profile's root, made on disk.
    std::filesystem::path folder(const std::wstring& name) {
        const auto made = profile_.home().parent_path() / name;
        std::filesystem::create_directories(made);
        return made;
    }
    // What the folder picker answers next: a folder, or «Отмена» for none.
    void answerPicker(const std::optional<std::filesystem::path>& chosen) {
        std::ofstream(answerFile_, std::ios::binary | std::ios::trunc)
            << (chosen ? pathText(*chosen) : std::string());
    }
    bool waitForActivity(const std::string& expected) {
        const bool ok = waitForText(run().control(kActivity), expected, seconds(30));
        if (!ok)
            ADD_FAILURE() << "activity: " << run().textOf(kActivity) << ", expected " << expected;
        return ok;
    }
    // The runs of an agent stand-in that were launches (no arguments; a version
    // probe has some).
    std::vector<nlohmann::json> launchRuns(const std::string& name) {
        std::vector<nlohmann::json> out;
        for (const auto& r : profile_.runsOf(name)) {
            if (r["args"].empty()) out.push_back(r);
        }
        return out;
    }
    size_t launchesOf(const std::string& name) { return launchRuns(name).size(); }
    // Opens the row's menu once the row is free again (the launch before it ended).
    void openMenu(size_t agent) {
        ASSERT_TRUE(waitUntil([&] { return isEnabled(run().row(agent, kRowMore)); }, seconds(30)));
        click(run().row(agent, kRowMore));
    }
    // The working folders of the launches so far, in order, once count are there.
    std::vector<std::filesystem::path> foldersOf(const std::string& name, size_t count) {
        waitUntil([&] { return launchesOf(name) >= count; }, seconds(10));
        std::vector<std::filesystem::path> out;
        for (const auto& r : launchRuns(name))
            out.push_back(platform::utf16(r["cwd"].get<std::string>()));
        return out;
    }
    // The point in the middle of a control, in the window's client coordinates.
    POINT middleOf(HWND control) {
        const RECT r = windowRect(control);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(run().window(), &p);
        return p;
    }

    ClientProfile profile_;
    std::optional<ClientRun> run_;
    std::filesystem::path answerFile_;
    testing_support::ScopedRegistryValue codexFolders_{HKEY_CURRENT_USER, L"Software\\tovi.hub",
                                                       L"RecentFolders.codex-cli"};
    testing_support::ScopedRegistryValue claudeFolders_{HKEY_CURRENT_USER, L"Software\\tovi.hub",
                                                        L"RecentFolders.claude"};
};

TEST_F(ClientLaunchFolderTest, AsksOnceThenStartsInTheLastFolderAndOffersTheRecentOnes) {
    const auto site = folder(L"сайт; (1) & 100%");
    const auto api = folder(L"api");
    start();

    // «Отмена» starts nothing.
    answerPicker(std::nullopt);
    click(run().row(kCodexCli, kRowLaunch));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(launchesOf("codex"), 0u);
    EXPECT_TRUE(storedFolders("codex-cli").empty());

    answerPicker(site);
    click(run().row(kCodexCli, kRowLaunch));
    ASSERT_TRUE(waitForActivity("Codex CLI запущен"));
    EXPECT_EQ(foldersOf("codex", 1), std::vector<std::filesystem::path>{site});
    EXPECT_EQ(storedFolders("codex-cli"), std::vector<std::string>{pathText(site)});

    // Later presses are not asked: the last folder.
    answerPicker(api);
    ASSERT_TRUE(waitUntil([&] { return isEnabled(run().row(kCodexCli, kRowLaunch)); }, seconds(30)));
    click(run().row(kCodexCli, kRowLaunch));
    ASSERT_TRUE(waitUntil([&] { return launchesOf("codex") == 2; }));
    EXPECT_EQ(foldersOf("codex", 2).back(), site);

    // «Запустить в папке…» asks again.
    ASSERT_NO_FATAL_FAILURE(openMenu(kCodexCli));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), kMenuLaunchInFolder));
    ASSERT_TRUE(waitUntil([&] { return launchesOf("codex") == 3; }));
    EXPECT_EQ(foldersOf("codex", 3).back(), api);
    EXPECT_EQ(storedFolders("codex-cli"), (std::vector<std::string>{pathText(api), pathText(site)}));

    // A recent folder of the menu: the second, the older one.
    ASSERT_NO_FATAL_FAILURE(openMenu(kCodexCli));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), kMenuFirstRecent + 1));
    ASSERT_TRUE(waitUntil([&] { return launchesOf("codex") == 4; }));
    EXPECT_EQ(foldersOf("codex", 4).back(), site);
    EXPECT_EQ(storedFolders("codex-cli"), (std::vector<std::string>{pathText(site), pathText(api)}));
    // Each agent has its own folders.
    EXPECT_TRUE(storedFolders("claude").empty());

    // A recent folder removed on disk leaves the list, and nothing starts.
    std::filesystem::remove(api);
    ASSERT_NO_FATAL_FAILURE(openMenu(kCodexCli));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), kMenuFirstRecent + 1));
    ASSERT_TRUE(waitForActivity("Папка не найдена: " + pathText(api)));
    EXPECT_EQ(storedFolders("codex-cli"), std::vector<std::string>{pathText(site)});
    EXPECT_EQ(launchesOf("codex"), 4u);
}

TEST_F(ClientLaunchFolderTest, AFolderOrAFileDroppedOnARowStartsItsAgentThere) {
    const auto site = folder(L"сайт & co");
    const auto docs = folder(L"docs");
    const auto readme = docs / L"README.md";
    std::ofstream(readme) << "x";
    start();

    ASSERT_TRUE(dropFiles(run().window(), middleOf(run().row(kCodexCli, kRowStatus)), {site}));
    ASSERT_TRUE(waitForActivity("Codex CLI запущен"));
    EXPECT_EQ(foldersOf("codex", 1), std::vector<std::filesystem::path>{site});
    EXPECT_EQ(storedFolders("codex-cli"), std::vector<std::string>{pathText(site)});

    // A file stands for its folder; Claude Code's batch file runs there through cmd.exe.
    ASSERT_TRUE(dropFiles(run().window(), middleOf(run().row(kClaudeCode, kRowName)), {readme}));
    ASSERT_TRUE(waitForActivity("Claude Code запущен"));
    EXPECT_EQ(foldersOf("claude", 1), std::vector<std::filesystem::path>{docs});

    // Beside the rows, or on a desktop agent's row, a drop starts nothing.
    ASSERT_TRUE(dropFiles(run().window(), middleOf(run().control(kKeyEdit)), {site}));
    ASSERT_TRUE(dropFiles(run().window(), middleOf(run().row(kChatGpt, kRowStatus)), {site}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(launchesOf("codex"), 1u);
    EXPECT_EQ(launchesOf("claude"), 1u);
}

TEST_F(ClientLaunchFolderTest, WithWindowsTerminalTheAgentOpensInANewWindowOfIt) {
    profile_.onPath({"codex", "claude", "npm", "wt"});
    const auto site = folder(L"сайт; (1)");
    answerPicker(site);
    start();
    click(run().row(kCodexCli, kRowLaunch));
    ASSERT_TRUE(waitForActivity("Codex CLI запущен"));
    ASSERT_TRUE(waitUntil([&] { return !profile_.runsOf("wt").empty(); }));
    const nlohmann::json wt = profile_.runsOf("wt").front();
    const auto args = wt["args"].get<std::vector<std::string>>();
    ASSERT_GE(args.size(), 9u) << wt.dump();
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 8),
              (std::vector<std::string>{"-w", "new", "new-tab", "--title", "Codex CLI",
                                        "--suppressApplicationTitle", "-d",
                                        pathText(profile_.home().parent_path()) + "\\сайт\\; (1)"}));
    EXPECT_EQ(std::filesystem::path(platform::utf16(wt["cwd"].get<std::string>())), site);
    EXPECT_EQ(launchesOf("codex"), 0u);  // Windows Terminal starts it
}

// Wine's shell opens a folder in its own Explorer: a window of class ExplorerWClass
// titled with the folder's name (measured; which item is selected in it cannot be
// read from another process). The window is closed again once found.
bool explorerShowed(const std::wstring& folderName) {
    HWND found = nullptr;
    const bool shown = waitUntil(
        [&] { return (found = FindWindowW(L"ExplorerWClass", folderName.c_str())) != nullptr; },
        seconds(15));
    if (found) PostMessageW(found, WM_CLOSE, 0, 0);
    return shown;
}

TEST_F(ClientLaunchFolderTest, OpensTheFolderOfTheAgentsSettings) {
    start();
    // Grok Build has neither its file nor its folder yet.
    ASSERT_NO_FATAL_FAILURE(openMenu(kGrok));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), settingsItem(0)));
    ASSERT_TRUE(waitForActivity("Файл настроек ещё не создан: " +
                                pathText(profile_.home() / ".grok" / "config.toml")));

    // The folder without the file: the folder opens.
    std::filesystem::create_directories(profile_.home() / ".grok");
    ASSERT_NO_FATAL_FAILURE(openMenu(kGrok));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), settingsItem(0)));
    ASSERT_TRUE(waitForActivity("Папка настроек Grok Build открыта"));
    EXPECT_TRUE(explorerShowed(L".grok"));

    // Codex CLI's file is there: Explorer shows it in its folder.
    const auto config = profile_.home() / ".codex" / "config.toml";
    std::filesystem::create_directories(config.parent_path());
    std::ofstream(config) << "model = \"x\"\n";
    ASSERT_NO_FATAL_FAILURE(openMenu(kCodexCli));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), settingsItem(0)));
    ASSERT_TRUE(waitForActivity("Папка настроек Codex CLI открыта"));
    EXPECT_TRUE(explorerShowed(L".codex"));
}

// Without the development answer the system's folder picker asks, titled with the
// agent's name: «Отмена» starts nothing; a folder typed into it and confirmed is
// where the agent starts.
TEST_F(ClientLaunchFolderTest, TheSystemFolderPickerAsks) {
    profile_.setVariable("TOVIHUB_DEV_FOLDER_ANSWER", "");
    const auto site = folder(L"сайт");
    start();
    click(run().row(kCodexCli, kRowLaunch));
    HWND picker = waitForMessageBox(run().process().id(), "Где запустить Codex CLI?", seconds(20));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(answerMessageBox(picker, IDCANCEL));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(launchesOf("codex"), 0u);

    click(run().row(kCodexCli, kRowLaunch));
    picker = waitForMessageBox(run().process().id(), "Где запустить Codex CLI?", seconds(20));
    ASSERT_NE(picker, nullptr);
    // Wine's dialog: the file name box is its one EDIT control, «Open» is IDOK.
    const std::vector<HWND> edits = childControlsOfClass(picker, "Edit");
    ASSERT_FALSE(edits.empty());
    ASSERT_TRUE(setText(edits.front(), pathText(site)));
    click(GetDlgItem(picker, IDOK));
    ASSERT_TRUE(waitForActivity("Codex CLI запущен"));
    EXPECT_EQ(foldersOf("codex", 1), std::vector<std::filesystem::path>{site});
}

// The row menu with recent folders, on a screen of 100 % and 150 %: a long folder is
// shortened in the middle of its item, and stands whole on the activity line while
// its item is highlighted; the line comes back when the menu closes. The pictures
// (the row and its open menu) go to the screenshot folder.
class ClientRecentFoldersMenuTest : public ClientLaunchFolderTest,
                                    public ::testing::WithParamInterface<unsigned> {};

TEST_P(ClientRecentFoldersMenuTest, ShowsTheRecentFoldersShortAndTheHighlightedOneWhole) {
    const unsigned dpi = GetParam();
    testing_support::ScopedRegistryValue systemDpi{HKEY_CURRENT_USER, L"Control Panel\\Desktop",
                                                   L"LogPixels"};
    systemDpi.setDword(dpi);
    const auto longFolder =
        folder(L"Клиенты\\ООО Ромашка & партнёры\\сайт-интернет-магазина\\frontend");
    const std::vector<std::filesystem::path> recent{folder(L"api"), folder(L"docs"), longFolder};
    std::vector<std::string> stored;
    for (const auto& f : recent) stored.push_back(pathText(f));
    ASSERT_TRUE(platform::setRegistryList(HKEY_CURRENT_USER, "Software\\tovi.hub",
                                          "RecentFolders.codex-cli", stored)
                    .ok());
    start();
    const std::string before = run().textOf(kActivity);

    ASSERT_NO_FATAL_FAILURE(openMenu(kCodexCli));
    HWND menu = highlightMenuItem(run().process().id(), kMenuFirstRecent + 2);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitForText(run().control(kActivity), "Запустить в: " + pathText(longFolder)))
        << run().textOf(kActivity);
    RECT shot = windowRect(menu);
    const RECT row = windowRect(run().row(kCodexCli, kRowName));
    const RECT window = windowRect(run().window());
    shot.left = window.left;
    shot.right = std::max(shot.right, window.right);
    shot.top = std::min(shot.top, row.top) - 8;
    const RECT activity = windowRect(run().control(kActivity));
    shot.top = std::min(shot.top, activity.top - 8);
    const Status saved = saveScreenArea(
        shot, screenshotFolder() / ("client-recent-folders-" + std::to_string(dpi) + ".bmp"));
    EXPECT_TRUE(saved.ok()) << saved.text();

    ASSERT_TRUE(dismissMenu(run().process().id()));
    EXPECT_TRUE(waitForText(run().control(kActivity), before)) << run().textOf(kActivity);
    EXPECT_EQ(launchesOf("codex"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scales, ClientRecentFoldersMenuTest, ::testing::Values(96u, 144u));

}  // namespace
}  // namespace tovi::uitest
