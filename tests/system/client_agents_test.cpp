// Agent rows driven as a user does: connect, install, launch, backup and restore
// from the row menu, the way back from connecting (disconnect, the original
// settings), a busy row and the keyboard around it, closing while an install
// runs, and a start-up detection that finishes after the user has already acted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "client_fixture.h"
#include "test_gateway.h"

namespace gw = tovi::testing_gateway;

namespace tovi::uitest {
namespace {

using std::chrono::seconds;

// "dd.MM.yyyy HH:mm" of a backup, read from its name's stamp (YYYYMMDD-HHMMSS.mmm).
std::string backupDate(const std::filesystem::path& backup) {
    const std::string name = backup.filename().string();
    const std::string infix = ".tovihub-backup-";
    const std::string stamp = name.substr(name.find(infix) + infix.size());
    return stamp.substr(6, 2) + "." + stamp.substr(4, 2) + "." + stamp.substr(0, 4) + " " +
           stamp.substr(9, 2) + ":" + stamp.substr(11, 2);
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class ClientAgentsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        profile_.onPath({"codex", "claude", "hermes", "npm", "pipx"});
        profile_.configureStandin("claude", {{"--version", {{"stdout", "2.0.0 (Claude Code)\n"}}}});
        profile_.configureStandin("codex", {{"--version", {{"stdout", "codex-cli 0.50.0\n"}}}});
        profile_.configureStandin("hermes", {{"--version", {{"stdout", "Hermes 1.0\n"}}}});
        // A first launch asks where to start the agent: the profile folder.
        const auto answer = profile_.home().parent_path() / "folder-answer.txt";
        std::ofstream(answer, std::ios::binary) << pathText(profile_.home());
        profile_.setVariable("TOVIHUB_DEV_FOLDER_ANSWER", pathText(answer));
        codexFolders_.remove();
        hermesFolders_.remove();
    }

    void start() {
        run_.emplace(profile_);
        ASSERT_TRUE(run_->ok());
    }
    void TearDown() override {
        if (run_ && run_->window()) run_->close(seconds(30));
    }
    ClientRun& run() { return *run_; }
    HWND status(size_t agent) const { return run_->row(agent, kRowStatus); }
    bool waitForActivity(const std::string& expected, seconds limit = seconds(30)) {
        const bool ok = waitForText(run().control(kActivity), expected, limit);
        if (!ok)
            ADD_FAILURE() << "activity: " << run().textOf(kActivity) << ", expected " << expected;
        return ok;
    }
    // Agents are connected only with a key the gateway has accepted.
    void connectKey() {
        ASSERT_TRUE(setText(run().control(kKeyEdit), kDevKey));
        click(run().control(kConnectKey));
        ASSERT_TRUE(waitForText(run().control(kInline), "Ключ подключён и защищён Windows",
                                seconds(20)))
            << run().textOf(kInline);
    }
    std::vector<nlohmann::json> runsWith(const std::string& name,
                                         const std::vector<std::string>& args) const {
        std::vector<nlohmann::json> found;
        for (const auto& r : profile_.runsOf(name)) {
            if (r["args"].get<std::vector<std::string>>() == args) found.push_back(r);
        }
        return found;
    }

    ClientProfile profile_;
    std::optional<ClientRun> run_;
    // Launches remember their folders: the user's are put back afterwards.
    testing_support::ScopedRegistryValue codexFolders_{HKEY_CURRENT_USER, L"Software\\tovi.hub",
                                                       L"RecentFolders.codex-cli"};
    testing_support::ScopedRegistryValue hermesFolders_{HKEY_CURRENT_USER, L"Software\\tovi.hub",
                                                        L"RecentFolders.hermes"};
};

TEST_F(ClientAgentsTest, ConnectsClaudeCodeCodexAndHermes) {
    start();
    ASSERT_TRUE(run().waitForDetection());
    EXPECT_EQ(run().textOf(kActivity), "Найдено приложений: 3 из 7");
    EXPECT_EQ(text(status(kClaudeCode)), "Установлено  ·  2.0.0 (Claude Code)");
    EXPECT_EQ(text(run().row(kClaudeCode, kRowInstall)), "Обновить");
    EXPECT_TRUE(isEnabled(run().row(kClaudeCode, kRowLaunch)));

    ASSERT_NO_FATAL_FAILURE(connectKey());
    click(run().row(kClaudeCode, kRowConnect));
    ASSERT_TRUE(waitForActivity("Claude Code подключён"));
    EXPECT_EQ(text(status(kClaudeCode)), "Подключено  ·  2.0.0 (Claude Code)");
    const std::string claude = readText(profile_.home() / ".claude" / "settings.json");
    EXPECT_NE(claude.find(kDevKey), std::string::npos) << claude;
    EXPECT_NE(claude.find("localhost"), std::string::npos) << claude;

    click(run().row(kCodexCli, kRowConnect));
    ASSERT_TRUE(waitForActivity("Codex CLI подключён"));
    EXPECT_NE(readText(profile_.home() / ".codex" / "config.toml").find("localhost"),
              std::string::npos);
    EXPECT_EQ(text(status(kCodexCli)), "Подключено  ·  codex-cli 0.50.0");
    // Launched right after, Codex finds the key the connect set, in a console of its own.
    click(run().row(kCodexCli, kRowLaunch));
    ASSERT_TRUE(waitForActivity("Codex CLI запущен"));
    ASSERT_TRUE(waitUntil([&] { return !runsWith("codex", {}).empty(); }));
    const nlohmann::json codex = runsWith("codex", {})[0];
    EXPECT_EQ(codex["key_variable"], kDevKey);
    EXPECT_EQ(codex["stdin"], "console");
    EXPECT_EQ(codex["console_visible"], true);
    EXPECT_EQ(std::filesystem::path(platform::utf16(codex["cwd"].get<std::string>())),
              profile_.home());

    click(run().row(kHermes, kRowConnect));
    ASSERT_TRUE(waitForActivity("Hermes подключён"));
    const std::string hermes = readText(profile_.localAppData() / "hermes" / "config.yaml");
    EXPECT_NE(hermes.find("localhost"), std::string::npos) << hermes;
    EXPECT_EQ(text(status(kHermes)), "Подключено  ·  Hermes 1.0");

    // The real Claude Code and Codex are run on this profile as the Client left it
    // (tests/real_agents): the home folder, and the variable Codex reads.
    const std::filesystem::path left = buildFolder() / "agent-profiles" / "client-connected";
    std::error_code ec;
    std::filesystem::remove_all(left, ec);
    std::filesystem::create_directories(left, ec);
    std::filesystem::copy(profile_.home(), left / "home",
                          std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::ofstream(left / "client.json", std::ios::binary)
        << nlohmann::json{{"key", kDevKey},
                          {"TOVIHUB_API_KEY",
                           userEnvironmentValue(L"TOVIHUB_API_KEY").value_or("")}}
               .dump();
}

TEST_F(ClientAgentsTest, InstallsAndLaunches) {
    profile_.onPath({"codex", "hermes", "npm", "pipx"});  // Claude Code is not there yet
    start();
    ASSERT_TRUE(run().waitForDetection());
    EXPECT_EQ(text(status(kClaudeCode)), "Не установлено");
    click(run().row(kClaudeCode, kRowInstall));
    ASSERT_TRUE(waitForActivity("Claude Code установлен или обновлён"));
    EXPECT_EQ(runsWith("npm", {"install", "-g", "@anthropic-ai/claude-code"}).size(), 1u);

    click(run().row(kHermes, kRowLaunch));
    ASSERT_TRUE(waitForActivity("Hermes запущен"));
    EXPECT_TRUE(waitUntil([&] { return !runsWith("hermes", {}).empty(); }));

    // A failing installer: its own words, after the agent's name.
    profile_.configureStandin("pipx", {{"*", {{"stdout", "нет сети\n"}, {"exit", 3}}}});
    click(run().row(kHermes, kRowInstall));
    ASSERT_TRUE(waitForActivity("Hermes: exit status 3: нет сети"));
    EXPECT_EQ(text(status(kHermes)), "Установлено  ·  Hermes 1.0");
}

TEST_F(ClientAgentsTest, BacksUpAndRestoresFromTheRowMenu) {
    const std::filesystem::path folder = profile_.home() / ".claude";
    std::filesystem::create_directories(folder);
    const std::string original = "{\"theme\": \"dark\"}\n";
    std::ofstream(folder / "settings.json", std::ios::binary) << original;
    start();

    click(run().row(kClaudeCode, kRowMore));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), 0));
    ASSERT_TRUE(waitForActivity("Резервная копия Claude Code создана"));
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("settings.json.tovihub-backup-", 0) == 0)
            ++backups;
    }
    EXPECT_EQ(backups, 1);

    std::ofstream(folder / "settings.json", std::ios::binary | std::ios::trunc)
        << "{\"broken\": true}";
    click(run().row(kClaudeCode, kRowMore));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), 1));
    ASSERT_TRUE(waitForActivity("Конфигурация Claude Code восстановлена"));
    EXPECT_EQ(readText(folder / "settings.json"), original);

    // Nothing to restore for Hermes; a dismissed menu starts nothing.
    click(run().row(kHermes, kRowMore));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), 1));
    ASSERT_TRUE(waitForActivity("Hermes: резервная копия для этого приложения не найдена"));
    click(run().row(kGrok, kRowMore));
    ASSERT_TRUE(dismissMenu(run().process().id()));
    EXPECT_EQ(run().textOf(kActivity), "Hermes: резервная копия для этого приложения не найдена");
}

// The way back: what connecting wrote comes out again, and the user's files are
// exactly what they were; HKCU\Environment loses the key once no agent names it.
TEST_F(ClientAgentsTest, DisconnectsClaudeCodeAndCodexBackToTheUsersFiles) {
    testing_support::ScopedRegistryValue apiKey(HKEY_CURRENT_USER, L"Environment",
                                                L"TOVIHUB_API_KEY");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY");
    // The user's own files, with values of their own where connecting puts ours.
    const std::map<std::filesystem::path, std::string> prepared = {
        {profile_.home() / ".claude" / "settings.json",
         "{\n  \"theme\": \"dark\",\n  \"env\": {\n    \"ANTHROPIC_BASE_URL\": "
         "\"https://other.example\",\n    \"EDITOR\": \"vim\"\n  }\n}\n"},
        {profile_.home() / ".codex" / "config.toml",
         "# мои настройки\nmodel = \"gpt-5\"\napproval_policy = \"on-request\"\n\n"
         "[profiles.work]\nmodel = \"o3\"\n"},
        {profile_.home() / ".codex" / "auth.json", "{\"OPENAI_API_KEY\": \"sk-own\"}\n"},
    };
    for (const auto& [file, bytes] : prepared) writeFile(file, bytes);
    start();
    ASSERT_TRUE(run().waitForDetection());
    ASSERT_NO_FATAL_FAILURE(connectKey());
    click(run().row(kClaudeCode, kRowConnect));
    ASSERT_TRUE(waitForActivity("Claude Code подключён"));
    click(run().row(kCodexCli, kRowConnect));
    ASSERT_TRUE(waitForActivity("Codex CLI подключён"));
    ASSERT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), kDevKey);

    struct Case {
        size_t agent;
        const char* done;
        const char* status;
    };
    const Case cases[] = {
        {kClaudeCode, "Claude Code отключён от tovi.hub", "Установлено  ·  2.0.0 (Claude Code)"},
        {kCodexCli, "Codex CLI отключён от tovi.hub", "Установлено  ·  codex-cli 0.50.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done);
        click(run().row(c.agent, kRowMore));
        ASSERT_TRUE(chooseMenuItem(run().process().id(), kMenuDisconnect));
        ASSERT_TRUE(waitForActivity(c.done));
        EXPECT_EQ(text(status(c.agent)), c.status);
    }
    for (const auto& [file, bytes] : prepared) {
        SCOPED_TRACE(pathText(file));
        EXPECT_EQ(readText(file), bytes);
        // The oldest backup is the user's file; the newest, made by the disconnect,
        // the connected one.
        const auto backups = backupsOf(file);
        ASSERT_GE(backups.size(), 2u);
        EXPECT_EQ(readText(backups.front()), bytes);
        EXPECT_NE(readText(backups.back()), bytes);
    }
    EXPECT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), std::nullopt);

    // A disconnected agent's item is greyed: choosing it starts nothing (Wine
    // closes the menu, Windows keeps it open).
    click(run().row(kClaudeCode, kRowMore));
    if (!chooseMenuItem(run().process().id(), kMenuDisconnect, seconds(2))) {
        ASSERT_TRUE(dismissMenu(run().process().id()));
    }
    EXPECT_FALSE(waitForText(run().control(kActivity), "Claude Code отключён от tovi.hub",
                             seconds(2)));
    EXPECT_EQ(run().textOf(kActivity), "Codex CLI отключён от tovi.hub");
}

// «Проверить подключение» asks the gateway as Claude Code itself would, with the
// address and key in its files; an address the user pointed elsewhere is named, and
// nothing is sent there. A row that is not connected has nothing to check.
TEST_F(ClientAgentsTest, ChecksClaudeCodesConnectionFromTheRowMenu) {
    start();
    ASSERT_TRUE(run().waitForDetection());
    ASSERT_NO_FATAL_FAILURE(connectKey());
    click(run().row(kClaudeCode, kRowConnect));
    ASSERT_TRUE(waitForActivity("Claude Code подключён"));
    const std::filesystem::path settings = profile_.home() / ".claude" / "settings.json";
    const std::string gateway = "http://localhost:" + std::to_string(gatewayPort().value_or(9)) +
                                "/" + profile_.tag() + "/full";
    ASSERT_NE(readText(settings).find(gateway), std::string::npos) << readText(settings);

    struct Case {
        const char* address;  // what the settings are edited to, or nothing
        std::string prefix;   // of the activity line
        const char* suffix;
        bool sent;           // whether the models list was asked for
        const char* status;  // the row, read afresh after the check
    };
    const Case cases[] = {
        {nullptr, "Claude Code: подключение работает · 12 моделей · ", " мс", true,
         "Подключено  ·  2.0.0 (Claude Code)"},
        {"https://elsewhere.example",
         "Claude Code: адрес в настройках ведёт не на шлюз: https://elsewhere.example", "", false,
         "Установлено  ·  2.0.0 (Claude Code)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        if (c.address) {
            std::string edited = readText(settings);
            edited.replace(edited.find(gateway), gateway.size(), c.address);
            writeFile(settings, edited);
        }
        const size_t before = gw::received(profile_.tag()).size();
        click(run().row(kClaudeCode, kRowMore));
        ASSERT_TRUE(chooseMenuItem(run().process().id(), kMenuCheck));
        ASSERT_TRUE(
            waitUntil([&] { return run().textOf(kActivity).rfind(c.prefix, 0) == 0; }, seconds(30)))
            << run().textOf(kActivity);
        const std::string line = run().textOf(kActivity);
        EXPECT_TRUE(
            line.size() >= c.prefix.size() + std::strlen(c.suffix) &&
            line.compare(line.size() - std::strlen(c.suffix), std::string::npos, c.suffix) == 0)
            << line;
        EXPECT_EQ(text(status(kClaudeCode)), c.status);
        const nlohmann::json log = gw::received(profile_.tag());
        ASSERT_EQ(log.size(), before + (c.sent ? 1 : 0));
        if (c.sent) {
            const nlohmann::json& request = log.back();
            EXPECT_EQ(request["path"], "/" + profile_.tag() + "/full/v1/models");
            EXPECT_EQ(gw::header(request, "x-api-key"), kDevKey);
            EXPECT_FALSE(gw::header(request, "anthropic-version").empty());
        }
    }

    // Hermes is not connected: the item is greyed and starts nothing (Wine closes
    // the menu, Windows keeps it open).
    const std::string last = run().textOf(kActivity);
    click(run().row(kHermes, kRowMore));
    if (!chooseMenuItem(run().process().id(), kMenuCheck, seconds(2))) {
        ASSERT_TRUE(dismissMenu(run().process().id()));
    }
    EXPECT_FALSE(waitForText(run().control(kActivity), "Проверяю подключение Hermes…", seconds(2)));
    EXPECT_EQ(run().textOf(kActivity), last);
}

// The original settings come back only after the user says yes to a box that
// names the files and the date of that state; without any backup, nothing to ask.
TEST_F(ClientAgentsTest, ReturnsGrokToItsOriginalSettingsAfterAskingFirst) {
    const std::filesystem::path config = profile_.home() / ".grok" / "config.toml";
    const std::string original = "# мой Grok\nmodel = \"grok-4\"\ntheme = \"dark\"\n";
    writeFile(config, original);
    start();
    ASSERT_TRUE(run().waitForDetection());

    // No backup of Hermes' files: the line says so and no box is shown.
    click(run().row(kHermes, kRowMore));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), kMenuOriginal));
    ASSERT_TRUE(waitForActivity("Hermes: исходные настройки не найдены"));
    EXPECT_TRUE(topWindows(run().process().id(), "#32770").empty());

    ASSERT_NO_FATAL_FAILURE(connectKey());
    click(run().row(kGrok, kRowConnect));
    ASSERT_TRUE(waitForActivity("Grok Build подключён"));
    // The user changes the file between two connects.
    writeFile(config, readText(config) + "\n[ui]\nvim_mode = true\n");
    click(run().row(kGrok, kRowConnect));
    ASSERT_TRUE(waitForActivity("Grok Build подключён"));
    const std::string connected = readText(config);
    ASSERT_NE(connected, original);
    const auto before = backupsOf(config);
    ASSERT_FALSE(before.empty());

    struct Case {
        int answer;
        const char* activity;
        const std::string* bytes;
    };
    const Case cases[] = {
        {kButtonNo, "Grok Build подключён", &connected},
        {kButtonYes, "Grok Build: исходные настройки возвращены", &original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        click(run().row(kGrok, kRowMore));
        ASSERT_TRUE(chooseMenuItem(run().process().id(), kMenuOriginal));
        HWND box = waitForMessageBox(run().process().id(), "tovi.hub");
        ASSERT_NE(box, nullptr);
        const std::string question = messageBoxText(box);
        EXPECT_NE(question.find("Вернуть исходные настройки Grok Build?"), std::string::npos)
            << question;
        EXPECT_NE(question.find(pathText(config)), std::string::npos) << question;
        EXPECT_NE(question.find(backupDate(before.front())), std::string::npos) << question;
        EXPECT_NE(question.find("будут потеряны"), std::string::npos) << question;
        ASSERT_TRUE(answerMessageBox(box, c.answer));
        ASSERT_TRUE(waitForActivity(c.activity));
        // «Нет» leaves the line as it was: the row being free again tells the answer was taken.
        ASSERT_TRUE(waitUntil([&] { return isEnabled(run().row(kGrok, kRowMore)); }));
        EXPECT_EQ(readText(config), *c.bytes);
    }
    // What the restore replaced was backed up first: «Восстановить» brings it back.
    const auto after = backupsOf(config);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(readText(after.back()), connected);
    EXPECT_NE(text(status(kGrok)).rfind("Подключено", 0), 0u) << text(status(kGrok));
}

// Connecting Codex created its auth.json: going back to the original settings
// deletes it, and the question says so apart from the file that goes back.
TEST_F(ClientAgentsTest, TheOriginalSettingsQuestionNamesTheFilesItDeletes) {
    testing_support::ScopedRegistryValue apiKey(HKEY_CURRENT_USER, L"Environment",
                                                L"TOVIHUB_API_KEY");
    const std::filesystem::path config = profile_.home() / ".codex" / "config.toml";
    const std::filesystem::path auth = profile_.home() / ".codex" / "auth.json";
    const std::string original = "# мои настройки\nmodel = \"gpt-5\"\n";
    writeFile(config, original);
    start();
    ASSERT_TRUE(run().waitForDetection());
    ASSERT_NO_FATAL_FAILURE(connectKey());
    click(run().row(kCodexCli, kRowConnect));
    ASSERT_TRUE(waitForActivity("Codex CLI подключён"));
    ASSERT_TRUE(std::filesystem::exists(auth));

    click(run().row(kCodexCli, kRowMore));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), kMenuOriginal));
    HWND box = waitForMessageBox(run().process().id(), "tovi.hub");
    ASSERT_NE(box, nullptr);
    const std::string question = messageBoxText(box);
    const std::string deleted =
        "Будут удалены (их не было до первой записи):\n" + pathText(auth) + "\n";
    const size_t split = question.find(deleted);
    ASSERT_NE(split, std::string::npos) << question;
    const std::string returning = question.substr(0, split);
    EXPECT_NE(returning.find("вернутся к состоянию до первой записи"), std::string::npos)
        << question;
    EXPECT_NE(returning.find(pathText(config)), std::string::npos) << question;
    EXPECT_EQ(returning.find(pathText(auth)), std::string::npos) << question;
    EXPECT_TRUE(saveScreenshot(box, screenshotFolder() / "client-original-settings.bmp").ok());
    ASSERT_TRUE(answerMessageBox(box, kButtonYes));
    ASSERT_TRUE(waitForActivity("Codex CLI: исходные настройки возвращены"));
    EXPECT_EQ(readText(config), original);
    EXPECT_FALSE(std::filesystem::exists(auth));
}

// Finding the original state lists the folder beside each of the agent's files;
// on a roaming or network profile folder that takes long. The window answers
// meanwhile, the row is busy (the keyboard moved off it and back, as for any
// action) and the line says what it looks for; closing then does not wait for a
// read that changes nothing, and no question comes after it.
TEST_F(ClientAgentsTest, TheWindowAnswersWhileItLooksForTheOriginalSettings) {
    const std::filesystem::path config = profile_.home() / ".grok" / "config.toml";
    const std::string connected = "# подключён\n";
    writeFile(config, connected);
    writeFile(config.parent_path() / "config.toml.tovihub-backup-20240101-000000.000", "# мой\n");
    // The read waits while this file exists: a slow folder that the test controls.
    const std::filesystem::path slowFolder = profile_.home() / "папка не отвечает";
    profile_.setVariable("TOVIHUB_DEV_SLOW_FOLDER", pathText(slowFolder));
    start();
    ASSERT_TRUE(run().waitForDetection());
    const std::string found = run().textOf(kActivity);
    HWND more = run().row(kGrok, kRowMore);
    const auto chooseOriginalWhileSlow = [&] {
        writeFile(slowFolder, "");
        ASSERT_TRUE(focus(more));
        pressKey(more, VK_RETURN);
        ASSERT_TRUE(chooseMenuItem(run().process().id(), kMenuOriginal));
        ASSERT_TRUE(sendWithTimeout(run().window(), WM_NULL, 0, 0, seconds(5)))
            << "the window does not answer while the backups are read";
        ASSERT_TRUE(waitForActivity("Ищу исходные настройки Grok Build…"));
    };

    ASSERT_NO_FATAL_FAILURE(chooseOriginalWhileSlow());
    for (size_t field : {kRowConnect, kRowLaunch, kRowInstall, kRowMore}) {
        EXPECT_FALSE(isEnabled(run().row(kGrok, field))) << field;
    }
    EXPECT_TRUE(waitUntil([&] { return run().focused() == run().row(kOpenClaw, kRowConnect); }))
        << "focus on " << text(run().focused());
    EXPECT_TRUE(topWindows(run().process().id(), "#32770").empty());

    // The folder answers: the box asks, and a no leaves the files and the line as they were.
    std::filesystem::remove(slowFolder);
    HWND box = waitForMessageBox(run().process().id(), "tovi.hub");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(messageBoxText(box).find(pathText(config)), std::string::npos) << messageBoxText(box);
    ASSERT_TRUE(answerMessageBox(box, kButtonNo));
    EXPECT_TRUE(waitUntil([&] { return run().focused() == more; }))
        << "focus on " << text(run().focused());
    EXPECT_TRUE(isEnabled(more));
    EXPECT_EQ(run().textOf(kActivity), found);

    ASSERT_NO_FATAL_FAILURE(chooseOriginalWhileSlow());
    EXPECT_EQ(run().close(seconds(10)), 0u);
    EXPECT_EQ(readText(config), connected);
}

// Closed while an install runs and the original settings are still being looked
// for: the window waits for the install only, and the look ending meanwhile asks
// nothing.
TEST_F(ClientAgentsTest, ALookForTheOriginalSettingsEndingAfterACloseAsksNothing) {
    profile_.configureStandin("npm", {{"*", {{"sleep_ms", 6000}}}});
    const std::filesystem::path config = profile_.home() / ".grok" / "config.toml";
    writeFile(config, "# подключён\n");
    writeFile(config.parent_path() / "config.toml.tovihub-backup-20240101-000000.000", "# мой\n");
    const std::filesystem::path slowFolder = profile_.home() / "папка не отвечает";
    profile_.setVariable("TOVIHUB_DEV_SLOW_FOLDER", pathText(slowFolder));
    writeFile(slowFolder, "");
    start();
    ASSERT_TRUE(run().waitForDetection());
    click(run().row(kOpenClaw, kRowInstall));
    ASSERT_TRUE(waitForActivity("Устанавливаю OpenClaw…"));
    click(run().row(kGrok, kRowMore));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), kMenuOriginal));
    ASSERT_TRUE(waitForActivity("Ищу исходные настройки Grok Build…"));

    PostMessageW(run().window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitForActivity("Завершаю: устанавливаю OpenClaw… Окно закроется само"));
    std::filesystem::remove(slowFolder);
    EXPECT_EQ(waitForMessageBox(run().process().id(), "tovi.hub", seconds(2)), nullptr);
    EXPECT_EQ(run().process().waitForExit(seconds(30)), 0u);
    EXPECT_EQ(readText(config), "# подключён\n");
}

TEST_F(ClientAgentsTest, SecondClickOnABusyRowDoesNothing) {
    profile_.configureStandin("npm", {{"*", {{"sleep_ms", 6000}}}});
    start();
    ASSERT_TRUE(run().waitForDetection());
    click(run().row(kOpenClaw, kRowInstall));
    click(run().row(kOpenClaw, kRowInstall));
    ASSERT_TRUE(waitForText(status(kOpenClaw), "Выполняется операция…"));
    EXPECT_EQ(run().textOf(kActivity), "Устанавливаю OpenClaw…");
    for (size_t field : {kRowConnect, kRowLaunch, kRowInstall, kRowMore}) {
        EXPECT_FALSE(isEnabled(run().row(kOpenClaw, field))) << field;
    }
    // Other rows stay usable meanwhile.
    EXPECT_TRUE(isEnabled(run().row(kHermes, kRowInstall)));
    ASSERT_TRUE(waitForActivity("OpenClaw установлен или обновлён"));
    EXPECT_EQ(runsWith("npm", {"install", "-g", "openclaw"}).size(), 1u);
    EXPECT_TRUE(isEnabled(run().row(kOpenClaw, kRowInstall)));
    EXPECT_TRUE(isEnabled(run().row(kOpenClaw, kRowMore)));
}

TEST_F(ClientAgentsTest, ClosingWhileAnInstallRunsKeepsTheWindowUntilItEnds) {
    profile_.configureStandin("npm", {{"*", {{"sleep_ms", 10000}}}});
    start();
    click(run().row(kOpenClaw, kRowInstall));
    ASSERT_TRUE(waitUntil([&] { return !runsWith("npm", {"install", "-g", "openclaw"}).empty(); }));
    const DWORD npm = runsWith("npm", {"install", "-g", "openclaw"})[0]["pid"].get<DWORD>();
    HANDLE installer = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, npm);
    ASSERT_NE(installer, nullptr);
    PostMessageW(run().window(), WM_CLOSE, 0, 0);
    // The window stays, says what it waits for and takes no command meanwhile.
    ASSERT_TRUE(waitForActivity("Завершаю: устанавливаю OpenClaw… Окно закроется само"));
    EXPECT_TRUE(isVisible(run().window()));
    for (size_t control : {kKeyEdit, kShowKey, kConnectKey, kRefresh, kTelegram}) {
        EXPECT_FALSE(isEnabled(run().control(control))) << control;
    }
    for (size_t agent = 0; agent < kRowCount; ++agent) {
        for (size_t field : {kRowConnect, kRowLaunch, kRowInstall, kRowMore}) {
            EXPECT_FALSE(isEnabled(run().row(agent, field))) << agent << "/" << field;
        }
    }
    // Closing again changes nothing; a second start brings this window forward and ends.
    PostMessageW(run().window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(startAnotherClient(profile_), 0u);
    EXPECT_TRUE(isVisible(run().window()));
    EXPECT_EQ(run().textOf(kActivity), "Завершаю: устанавливаю OpenClaw… Окно закроется само");
    EXPECT_EQ(WaitForSingleObject(installer, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(runsWith("npm", {"install", "-g", "openclaw"}).size(), 1u);
    // The install ends: the window goes, and the Client with it.
    EXPECT_EQ(run().process().waitForExit(seconds(30)), 0u);
    EXPECT_FALSE(IsWindow(run().window()));
    EXPECT_EQ(WaitForSingleObject(installer, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 99;
    GetExitCodeProcess(installer, &code);
    EXPECT_EQ(code, 0u);  // it ran to its end, nobody ended it
    CloseHandle(installer);
}

// Enter on a row button makes the row busy: the keyboard moves on to the next
// control that can take it, and comes back when the action ends unless the user
// has moved it meanwhile.
TEST_F(ClientAgentsTest, EnterOnARowButtonKeepsTheKeyboardInTheWindow) {
    profile_.configureStandin("npm", {{"*", {{"sleep_ms", 3000}}}});
    profile_.configureStandin("pipx", {{"*", {{"sleep_ms", 3000}}}});
    start();
    ASSERT_TRUE(run().waitForDetection());
    struct Case {
        size_t agent;
        const char* done;
        HWND movedTo;    // where the keyboard goes while the row is busy
        HWND userMoves;  // where the user puts it meanwhile, or nowhere
    };
    const Case cases[] = {
        {kOpenClaw, "OpenClaw установлен или обновлён", run().row(kHermes, kRowConnect), nullptr},
        // The last row's next control is the first of the window.
        {kHermes, "Hermes установлен или обновлён", run().control(kKeyEdit), nullptr},
        {kOpenClaw, "OpenClaw установлен или обновлён", run().row(kHermes, kRowConnect),
         run().control(kTelegram)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done);
        HWND button = run().row(c.agent, kRowInstall);
        ASSERT_TRUE(focus(button));
        pressKey(button, VK_RETURN);
        ASSERT_TRUE(waitUntil([&] { return !isEnabled(button); }));
        EXPECT_TRUE(waitUntil([&] { return run().focused() == c.movedTo; }))
            << "focus on " << text(run().focused());
        if (c.userMoves) {
            ASSERT_TRUE(focus(c.userMoves));
        }
        ASSERT_TRUE(waitForActivity(c.done));
        HWND back = c.userMoves ? c.userMoves : button;
        EXPECT_TRUE(waitUntil([&] { return run().focused() == back; }))
            << "focus on " << text(run().focused());
    }
}

// The start-up detection turns off «Запустить» of an agent it did not find. A
// keyboard user who was on that button meanwhile keeps the keyboard in the window:
// it goes on to the next button, and Tab goes on from there.
TEST_F(ClientAgentsTest, AButtonTheDetectionTurnsOffHandsTheKeyboardOn) {
    // The detection waits for Hermes' version: time to put the keyboard on the button.
    profile_.configureStandin("hermes",
                              {{"--version", {{"stdout", "Hermes 1.0\n"}, {"sleep_ms", 3000}}}});
    start();
    ASSERT_TRUE(waitUntil([&] { return run().focused() == run().control(kKeyEdit); }));
    HWND launch = run().row(kChatGpt, kRowLaunch);
    ASSERT_TRUE(isEnabled(launch));
    // The window may still be taking its activation, which puts the keyboard in the entry.
    ASSERT_TRUE(waitUntil([&] { return focus(launch) && run().focused() == launch; }));
    ASSERT_TRUE(run().textOf(kActivity).rfind("Найдено", 0) != 0) << "detected too early";
    ASSERT_TRUE(run().waitForDetection());
    ASSERT_FALSE(isEnabled(launch));  // ChatGPT Desktop is not installed here
    EXPECT_EQ(run().focused(), run().row(kChatGpt, kRowInstall)) << text(run().focused());
    pressKey(run().focused(), VK_TAB);
    EXPECT_TRUE(waitUntil([&] { return run().focused() == run().row(kChatGpt, kRowMore); }))
        << "focus on " << text(run().focused());
}

// A version probe of the start-up detection dies with the Client, not at its
// deadline, which no thread of the Client keeps any more.
TEST_F(ClientAgentsTest, ClosingDuringTheStartUpDetectionEndsItsProbe) {
    profile_.configureStandin("codex",
                              {{"--version", {{"child_ms", 120000}, {"sleep_ms", 120000}}}});
    start();
    ASSERT_TRUE(waitUntil([&] { return !profile_.runsOf("codex-child").empty(); }, seconds(60)));
    EXPECT_EQ(run().close(seconds(30)), 0u);
    for (const char* name : {"codex", "codex-child"}) {
        const DWORD pid = profile_.runsOf(name).at(0)["pid"].get<DWORD>();
        HANDLE probe = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
        if (!probe) continue;  // already gone
        EXPECT_EQ(WaitForSingleObject(probe, 30000), static_cast<DWORD>(WAIT_OBJECT_0)) << name;
        TerminateProcess(probe, 1);
        CloseHandle(probe);
    }
}

// Detecting all agents takes seconds; a connect made meanwhile is newer news than
// the detection's result for that row, and its outcome stays on the activity line.
TEST_F(ClientAgentsTest, StartUpDetectionDoesNotOverwriteANewerRow) {
    profile_.configureStandin("hermes",
                              {{"--version", {{"stdout", "Hermes 1.0\n"}, {"sleep_ms", 2000}}}});
    start();
    ASSERT_NO_FATAL_FAILURE(connectKey());
    // The detection has probed Claude Code (not connected yet) and is still busy with Hermes.
    ASSERT_TRUE(waitUntil([&] { return !runsWith("hermes", {"--version"}).empty(); }, seconds(60)));
    ASSERT_TRUE(run().textOf(kActivity).rfind("Найдено", 0) != 0);
    click(run().row(kClaudeCode, kRowConnect));
    ASSERT_TRUE(waitForActivity("Claude Code подключён"));
    // The detection ends when its last row, Hermes, shows what it found.
    ASSERT_TRUE(waitUntil([&] { return text(status(kHermes)).rfind("Установлено", 0) == 0; },
                          seconds(60)))
        << text(status(kHermes));
    EXPECT_EQ(text(status(kClaudeCode)), "Подключено  ·  2.0.0 (Claude Code)");
    EXPECT_EQ(run().textOf(kActivity), "Claude Code подключён");
}

}  // namespace
}  // namespace tovi::uitest
