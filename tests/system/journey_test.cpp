// The whole product as one user meets it, on one machine: the setup installs the
// Client, the Client connects a key and every agent, installs, launches and
// restores with the stand-ins, closes, starts again from the Start menu, and the
// uninstaller removes the product but not what the user's agents now rely on.
// Runs under tools/with-test-gateway.sh: TOVI_GATEWAY_HTTP names the gateway's port.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "../installer/setup_world.h"
#include "client_window.h"
#include "platform/http_client.h"
#include "ui_driver.h"

namespace tovi::uitest {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::pathText;
using testing::readBytes;
using testing::writeBytes;

// The key typed into the Client; every later check of the agents' files, the user environment and
// the gateway's Authorization header compares against this same text.
constexpr char kKey[] = "tovi-demo-7Kq2-Wm4x-9Pz1";
// Caption of both the setup's and the uninstaller's message boxes; waitForMessageBox compares it
// with the whole window text, so it must match exactly.
constexpr char kSetupCaption[] = "Установка tovi.hub";
// Bounds act, restoreGrok and expectDetected: both the activity line and a button's return to
// enabled are awaited this long.
constexpr milliseconds kActionWait = 120s;  // detection and commands start many Wine processes
// Subkey of HKEY_CURRENT_USER that holds the user's own environment variables, read and written
// below with the registry calls directly.
constexpr char kUserEnvKey[] = "Environment";

// One agent row's name, as the window lists them.
constexpr const char* kRowNames[kRowCount] = {"ChatGPT Desktop", "Codex CLI",  "Claude Desktop",
                                              "Claude Code",     "Grok Build", "OpenClaw",
                                              "Hermes"};

// The version each agent command's stand-in prints.
const std::map<std::string, std::string> kVersions = {{"codex", "codex-cli 0.46.0"},
                                                      {"claude", "2.0.14 (Claude Code)"},
                                                      {"grok", "grok 0.1.12"},
                                                      {"openclaw", "2026.1.5"},
                                                      {"hermes", "Hermes Agent v0.4.0"}};

// Reads the stored value without expanding %VAR% references (RRF_NOEXPAND); nullopt when the value
// is missing or the read fails, including a value larger than the 2048-character buffer.
std::optional<std::string> userEnvironmentValue(const char* name) {
    wchar_t data[2048];
    // RegGetValueW takes and returns the size in bytes, not characters.
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, platform::utf16(kUserEnvKey).c_str(), platform::utf16(name).c_str(),
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return platform::utf8(data);
}

// Writes value as REG_SZ, or deletes the value when it is nullopt; if the key cannot be opened it
// does nothing. The fixture uses it to clear the user's key before the run and put it back after.
void setUserEnvironmentValue(const char* name, const std::optional<std::string>& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, platform::utf16(kUserEnvKey).c_str(), 0, KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS)
        return;
    const std::wstring wideName = platform::utf16(name);
    if (value) {
        const std::wstring data = platform::utf16(*value);
        // The byte count includes the terminating NUL: a 3-character value gives (3 + 1) * 2 = 8
        // bytes.
        RegSetValueExW(key, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    } else {
        RegDeleteValueW(key, wideName.c_str());
    }
    RegCloseKey(key);
}

// The local form of the test gateway's end of validity, as the Client shows it.
std::string expectedExpiry() {
    // SYSTEMTIME fields run year, month, day of week, day, hour, minute, second, millisecond; a
    // null time zone converts with the machine's current one.
    SYSTEMTIME utc{2030, 1, 0, 2, 3, 4, 5, 0}, local{};
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    char text[32];
    // Day, month and year, then hours and minutes, each zero-padded; the result must equal the
    // expiry label's text exactly.
    std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u", local.wDay, local.wMonth, local.wYear, local.wHour,
                  local.wMinute);
    return text;
}

// Copies made of a file before the Client changed it.
std::vector<fs::path> backupsOf(const fs::path& file) {
    // Matches by file-name prefix in the file's own folder; a folder that cannot be read yields an
    // empty list, because the error goes to ec instead of throwing.
    std::vector<fs::path> found;
    std::error_code ec;
    const std::wstring prefix = file.filename().wstring() + L".tovihub-backup-";
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        if (entry.path().filename().wstring().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    // Sorted by name so the order is stable between calls; connectEveryAgent expects front() to
    // hold the user's original content.
    std::sort(found.begin(), found.end());
    return found;
}

// Parses with exceptions off: a missing file or bad content gives a discarded value at parse time
// instead of an exception.
Json jsonFile(const fs::path& file) { return Json::parse(readBytes(file), nullptr, false); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each public method is one step of the journey, and the TEST_F below runs them in order. They
// share state through the members: prepareMachine fills userFiles_, attachToInstalledClient sets
// client_, startFromStartMenu sets clientProcess_, and uninstall relies on all three.
class JourneyTest : public ::testing::Test {
public:
    // Runs before any step. The tag built from the process ID keeps this run's requests apart in
    // the gateway's log, and the user's TOVIHUB_API_KEY is saved and cleared so the later check
    // sees only what the Client wrote.
    JourneyTest() {
        if (const char* port = std::getenv("TOVI_GATEWAY_HTTP")) gatewayPort_ = port;
        tag_ = "journey" + std::to_string(GetCurrentProcessId());
        oldApiKey_ = userEnvironmentValue("TOVIHUB_API_KEY");
        setUserEnvironmentValue("TOVIHUB_API_KEY", std::nullopt);
        testing::SetupWorld::clearShellState();
    }
    // Also runs after a failed step: ends any Client still running from the install folder, then
    // puts the user's key value back, deleting it if there was none.
    ~JourneyTest() override {
        for (DWORD id : testing::processesOf(installedClient())) testing::killProcess(id);
        testing::SetupWorld::clearShellState();
        setUserEnvironmentValue("TOVIHUB_API_KEY", oldApiKey_);
    }

    // The steps, in the order a user takes them.

    // The user's machine: profile folders, agent programs on the search path, the
    // Client pointed at the test gateway through the development override.
    void prepareMachine() {
        // Every gateway URL below is built from this port, so without it nothing can be checked.
        ASSERT_FALSE(gatewayPort_.empty()) << "run through tools/with-test-gateway.sh";
        for (const fs::path& folder : {home(), appData(), localAppData(), programData(), temporary()})
            fs::create_directories(folder);
        // The profile variables point into world_.root(), so the files the Client reads and writes
        // are the ones this test seeds and checks.
        auto& env = world_.env;
        env.set("USERPROFILE", pathText(home()));
        env.set("APPDATA", pathText(appData()));
        env.set("LOCALAPPDATA", pathText(localAppData()));
        env.set("PROGRAMDATA", pathText(programData()));
        env.set("TEMP", pathText(temporary()));
        env.set("TMP", pathText(temporary()));
        env.unset("HERMES_HOME");
        env.set("TOVIHUB_DEV_MODE", "1");
        // The tag and /full path are built again in connectEveryAgent, which expects this exact
        // URL in the agents' files.
        env.set("TOVIHUB_SERVER_URL", "http://localhost:" + gatewayPort_ + "/" + tag_ + "/full");
        // The folder picker of a first launch answers the user's project folder.
        fs::create_directories(home() / "project");
        // The answer file holds just the project folder's path, written as bytes with no newline.
        std::ofstream(home() / "folder-answer.txt", std::ios::binary) << pathText(home() / "project");
        env.set("TOVIHUB_DEV_FOLDER_ANSWER", pathText(home() / "folder-answer.txt"));
        std::vector<fs::path> path;
        for (const char* name : {"winget", "npm", "pipx", "codex", "claude", "grok", "openclaw", "hermes",
                                 "powershell", "explorer"})
            path.push_back(buildFolder() / "tests" / "standins" / name);
        path.push_back(testing::systemFolder());
        world_.onPath({}, path);
        // Every command in kVersions answers --version with its text; expectDetected checks two of
        // them in full in the row statuses.
        for (const auto& [command, version] : kVersions) world_.configure(command, {{"--version", {{"stdout", version + "\n"}}}});
        world_.configure("npm", {{"view @anthropic-ai/claude-code version", {{"stdout", "2.0.20\n"}}}});
        // The two desktop applications, as their installers leave them in the Start menu.
        writeBytes(startMenu() / "ChatGPT.lnk", "[InternetShortcut]\n");
        writeBytes(startMenu() / "Claude.lnk", "[InternetShortcut]\n");

        // Each agent's configuration with settings of the user's own.
        userFiles_ = {
            {codexConfig(), "approval_policy = \"on-request\"\n\n[profiles.work]\nmodel = \"gpt-4.1\"\n"},
            {codexAuth(), R"({"tokens": {"id_token": "user-token"}})"},
            {claudeDesktopConfig(), R"({"mcpServers": {"files": {"command": "npx"}}})"},
            {claudeCodeSettings(), R"({"theme": "dark", "env": {"MY_TOOL_HOME": "C:\\tools"}})"},
            {grokConfig(), "theme = \"dark\"\n\n[model.other]\nmodel = \"grok-code\"\napi_key = \"other-key\"\n"},
            {openClawConfig(), R"({"gateway": {"port": 18789}, "agents": {"defaults": {"workspace": "C:/w"}}})"},
            {hermesConfig(), "toolsets:\n  - web\nterminal:\n  backend: local\n"},
        };
        // userFiles_ keeps each original text, against which backups, the restore and the
        // uninstall are checked.
        for (const auto& [file, content] : userFiles_) writeBytes(file, content);
    }

    // Setup, answered Yes; the Client it starts.
    void install() {
        LaunchSpec spec;
        spec.program = buildFolder() / "bin" / L"tovi.hub-Установка.exe";
        auto setup = Process::start(spec);
        ASSERT_TRUE(setup) << setup.error().text;
        // The setup shows two boxes under the same caption: the question, then the result.
        HWND question = waitForMessageBox(setup->id(), kSetupCaption, 60s);
        ASSERT_NE(question, nullptr);
        // rfind(..., 0) == 0 checks only that the text starts with the phrase; anything after it
        // may vary.
        EXPECT_EQ(messageBoxText(question).rfind("Установить tovi.hub?", 0), 0u) << messageBoxText(question);
        ASSERT_TRUE(answerMessageBox(question, kButtonYes));
        HWND done = waitForMessageBox(setup->id(), kSetupCaption, 120s);
        ASSERT_NE(done, nullptr);
        ASSERT_EQ(messageBoxText(done).rfind("tovi.hub успешно установлен.", 0), 0u) << messageBoxText(done);
        ASSERT_TRUE(answerMessageBox(done, kButtonOk));
        ASSERT_TRUE(setup->waitForExit(60s));

        // The names go through utf16 because the uninstaller's name is Cyrillic and must not pass
        // through the narrow code page.
        for (const char* name : {"tovi.hub.exe", "tovi.hub.ico", "Удалить tovi.hub.exe"})
            EXPECT_TRUE(fs::exists(installFolder() / platform::utf16(name))) << name;
        EXPECT_TRUE(fs::exists(testing::desktopShortcut()));
        EXPECT_TRUE(fs::exists(testing::programsShortcut()));
        // The uninstall entry's InstallLocation must name the same folder the files were found in.
        EXPECT_EQ(testing::uninstallValue(L"InstallLocation"), installFolder().wstring());
        // Setup itself starts the Client; this step only finds it.
        ASSERT_NO_FATAL_FAILURE(attachToInstalledClient());
    }

    void attachToInstalledClient() {
        // Exactly one process from the install folder: a second running copy counts as a failure
        // here.
        ASSERT_TRUE(waitUntil([&] { return testing::processesOf(installedClient()).size() == 1; }, 60s))
            << "the installed Client is not running";
        HWND window = waitForClientWindow(60s);
        ASSERT_NE(window, nullptr);
        auto found = clientWindow(window);
        ASSERT_TRUE(found) << found.error().text;
        client_ = *found;
        // The window found must belong to that single process.
        EXPECT_EQ(client_.processId, testing::processesOf(installedClient()).front());
    }

    void connectKey() {
        // Before the key is typed, the Client must report that none is connected.
        EXPECT_EQ(text(client_.keyState), "Ключ не подключён");
        ASSERT_TRUE(setText(client_.keyEdit, kKey));
        click(client_.connectKey);
        ASSERT_TRUE(waitForText(client_.inlineMessage, "Ключ подключён и защищён Windows", 60s))
            << text(client_.inlineMessage);
        expectFigures();
        EXPECT_TRUE(fs::exists(appData() / "tovi.hub" / "key.dat"));
        // Connecting the key costs exactly one gateway request.
        ASSERT_EQ(gatewayRequests().size(), 1u);
    }

    // The figures come from the test gateway and agree with each other: the limit 50.00 minus the
    // spent 12.50 gives the balance 37.50.
    void expectFigures() {
        EXPECT_EQ(text(client_.keyState), "Активен");
        EXPECT_EQ(text(client_.keyDetail).rfind("Тестовый аккаунт  ·  ", 0), 0u) << text(client_.keyDetail);
        EXPECT_EQ(text(client_.balance), "$37.50");
        EXPECT_EQ(text(client_.spent), "$12.50");
        EXPECT_EQ(text(client_.limit), "$50.00");
        EXPECT_EQ(text(client_.expiry), expectedExpiry());
    }

    void expectDetected() {
        // The activity line is awaited first; only then are the rows read, in the order of
        // kRowNames.
        ASSERT_TRUE(waitForText(client_.activity, "Найдено приложений: 7 из 7", kActionWait)) << text(client_.activity);
        for (size_t i = 0; i < kRowCount; ++i) {
            const AgentRowControls& row = client_.rows[i];
            EXPECT_EQ(text(row.name), kRowNames[i]);
            EXPECT_EQ(text(row.status).rfind("Установлено", 0), 0u) << kRowNames[i] << ": " << text(row.status);
            EXPECT_TRUE(isEnabled(row.launch)) << kRowNames[i];
        }
        EXPECT_EQ(text(client_.rows[kCodexCli].status), "Установлено  ·  codex-cli 0.46.0");
        EXPECT_EQ(text(client_.rows[kHermes].status), "Установлено  ·  Hermes Agent v0.4.0");
    }

    // Presses a row's button and waits until the action has reported.
    void act(AgentIndex row, HWND button, const std::string& expectedActivity) {
        SCOPED_TRACE(kRowNames[row]);
        // A click on a disabled button is ignored, so the previous action must have ended first.
        ASSERT_TRUE(waitUntil([&] { return isEnabled(button); }, kActionWait));
        click(button);
        // Waiting for both means the action has reported and its button is usable again, so the
        // next step starts from a finished action.
        ASSERT_TRUE(waitUntil([&] { return text(client_.activity) == expectedActivity && isEnabled(button); },
                              kActionWait))
            << text(client_.activity);
    }

    void connectEveryAgent() {
        for (size_t i = 0; i < kRowCount; ++i) {
            const auto row = static_cast<AgentIndex>(i);
            ASSERT_NO_FATAL_FAILURE(
                act(row, client_.rows[i].connect, std::string(kRowNames[i]) + " подключён"));
            EXPECT_EQ(text(client_.rows[i].status).rfind("Подключено", 0), 0u)
                << kRowNames[i] << ": " << text(client_.rows[i].status);
        }
        // The same URL the Client was pointed at in prepareMachine.
        const std::string gateway = "http://localhost:" + gatewayPort_ + "/" + tag_ + "/full";

        // Every file the user had was copied first, as it was.
        for (const auto& [file, content] : userFiles_) {
            const auto copies = backupsOf(file);
            // A missing backup stops the check, since front() below needs one.
            ASSERT_FALSE(copies.empty()) << pathText(file);
            EXPECT_EQ(readBytes(copies.front()), content) << pathText(copies.front());
        }
        // Both Codex rows share the files: the second connect copied the first one's result.
        EXPECT_EQ(backupsOf(codexConfig()).size(), 2u);

        const std::string codex = readBytes(codexConfig());
        EXPECT_TRUE(contains(codex, "approval_policy = \"on-request\"")) << codex;
        EXPECT_TRUE(contains(codex, "[profiles.work]")) << codex;
        // The user's lines stay and the provider's lines are added; base_url is the gateway URL
        // plus /v1.
        EXPECT_TRUE(contains(codex, "model_provider = \"tovihub\"")) << codex;
        EXPECT_TRUE(contains(codex, "base_url = \"" + gateway + "/v1\"")) << codex;
        const Json auth = jsonFile(codexAuth());
        // The key joins the existing auth data; the user's token stays beside it.
        EXPECT_EQ(auth["OPENAI_API_KEY"], kKey);
        EXPECT_EQ(auth["tokens"]["id_token"], "user-token");
        // Connecting also sets the key in the user's environment, which uninstall later expects to
        // survive.
        EXPECT_EQ(userEnvironmentValue("TOVIHUB_API_KEY"), kKey);

        const Json desktop = jsonFile(claudeDesktopConfig());
        // The desktop config is switched to deploymentMode 3p while the user's server entry stays,
        // and the same mode is written in the second config folder.
        EXPECT_EQ(desktop["deploymentMode"], "3p");
        EXPECT_EQ(desktop["mcpServers"]["files"]["command"], "npx");
        EXPECT_EQ(jsonFile(localAppData() / "Claude-3p" / "claude_desktop_config.json")["deploymentMode"], "3p");
        // The profile's file name is fixed by the test; its base URL is the gateway URL without
        // the /v1 suffix.
        const Json profile = jsonFile(localAppData() / "Claude-3p" / "configLibrary" /
                                      "00000000-0000-4000-8000-000000f0a001.json");
        EXPECT_EQ(profile["inferenceGatewayApiKey"], kKey);
        EXPECT_EQ(profile["inferenceGatewayBaseUrl"], gateway);

        const Json claude = jsonFile(claudeCodeSettings());
        EXPECT_EQ(claude["theme"], "dark");
        EXPECT_EQ(claude["env"]["MY_TOOL_HOME"], "C:\\tools");
        // Key and URL are added to env beside the user's own variable.
        EXPECT_EQ(claude["env"]["ANTHROPIC_AUTH_TOKEN"], kKey);
        EXPECT_EQ(claude["env"]["ANTHROPIC_BASE_URL"], gateway);

        const std::string grok = readBytes(grokConfig());
        EXPECT_TRUE(contains(grok, "theme = \"dark\"")) << grok;
        // The user's other model section stays word for word, while the key appears in a section
        // of its own.
        EXPECT_TRUE(contains(grok, "[model.other]\nmodel = \"grok-code\"\napi_key = \"other-key\"")) << grok;
        EXPECT_TRUE(contains(grok, "api_key = \"" + std::string(kKey) + "\"")) << grok;

        const Json openClaw = jsonFile(openClawConfig());
        // The port stays a JSON number and the user's workspace stays, beside the provider entry
        // that carries the key.
        EXPECT_EQ(openClaw["gateway"]["port"], 18789);
        EXPECT_EQ(openClaw["agents"]["defaults"]["workspace"], "C:/w");
        EXPECT_EQ(openClaw["models"]["providers"]["tovihub"]["apiKey"], kKey);

        const std::string hermes = readBytes(hermesConfig());
        // Both of the user's sections stay, with the key added.
        EXPECT_TRUE(contains(hermes, "toolsets:\n  - web\n")) << hermes;
        EXPECT_TRUE(contains(hermes, "terminal:\n  backend: local\n")) << hermes;
        EXPECT_TRUE(contains(hermes, "api_key: \"" + std::string(kKey) + "\"")) << hermes;
    }

    void installAndLaunch() {
        // Claude Code is older than npm's latest: its install button updates it.
        AgentRowControls& claude = client_.rows[kClaudeCode];
        // Installed 2.0.14 against the latest 2.0.20 reported by npm, so the button offers an
        // update.
        EXPECT_EQ(text(claude.install), "Обновить");
        ASSERT_NO_FATAL_FAILURE(act(kClaudeCode, claude.install, "Claude Code установлен или обновлён"));
        // The exact argument list npm must have been run with for the update.
        const std::vector<std::string> update{"install", "-g", "@anthropic-ai/claude-code@latest"};
        const auto npmRuns = world_.argsOf("npm");
        EXPECT_NE(std::find(npmRuns.begin(), npmRuns.end(), update), npmRuns.end());

        ASSERT_NO_FATAL_FAILURE(act(kClaudeCode, claude.launch, "Claude Code запущен"));
        // The launched program runs without arguments; version probes run beside it.
        EXPECT_TRUE(waitUntil([&] { const auto runs = world_.argsOf("claude");
                                    return std::find(runs.begin(), runs.end(), std::vector<std::string>{}) != runs.end(); },
                              30s));
        // A desktop application opens through its Start-menu shortcut.
        ASSERT_NO_FATAL_FAILURE(act(kChatGpt, client_.rows[kChatGpt].launch, "ChatGPT Desktop запущен"));
        // explorer receives the shortcut's path as its only argument.
        const std::vector<std::string> opened{pathText(startMenu() / "ChatGPT.lnk")};
        EXPECT_TRUE(waitUntil([&] { const auto runs = world_.argsOf("explorer");
                                    return std::find(runs.begin(), runs.end(), opened) != runs.end(); }, 30s));
    }

    void restoreGrok() {
        // Waiting for the button avoids clicking it while it is disabled, a click that would be
        // lost.
        ASSERT_TRUE(waitUntil([&] { return isEnabled(client_.rows[kGrok].more); }, kActionWait));
        click(client_.rows[kGrok].more);
        ASSERT_TRUE(chooseMenuItem(client_.processId, 1));  // "Восстановить конфигурацию"
        ASSERT_TRUE(waitUntil([&] { return text(client_.activity) == "Конфигурация Grok Build восстановлена" &&
                                           isEnabled(client_.rows[kGrok].more); }, kActionWait))
            << text(client_.activity);
        // The restored file equals, byte for byte, what prepareMachine wrote, and the status
        // returns from connected to installed with the version.
        EXPECT_EQ(readBytes(grokConfig()), userFiles_.at(grokConfig()));
        EXPECT_EQ(text(client_.rows[kGrok].status), "Установлено  ·  grok 0.1.12");
    }

    void closeClient() {
        // WM_CLOSE asks the Client to close as a user would, rather than ending its process; the
        // wait checks that it really exits.
        PostMessageW(client_.window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(waitUntil([&] { return testing::processesOf(installedClient()).empty(); }, 60s));
    }

    // From the Start-menu shortcut, as the user finds it; the stored key is checked again.
    void startFromStartMenu() {
        // The shortcut's target and working folder are used exactly as read, so a wrong folder in
        // the shortcut would show here.
        const auto shortcut = testing::readShortcut(testing::programsShortcut());
        ASSERT_TRUE(shortcut);
        EXPECT_EQ(fs::path(shortcut->target), installedClient());
        // The count before the start, so that exactly one new request can be required: the check
        // of the key the Client stored.
        const size_t before = gatewayRequests().size();
        LaunchSpec spec;
        spec.program = shortcut->target;
        spec.workingFolder = shortcut->folder;
        auto started = Process::start(spec);
        ASSERT_TRUE(started) << started.error().text;
        ASSERT_NO_FATAL_FAILURE(attachToInstalledClient());
        ASSERT_TRUE(waitForText(client_.inlineMessage, "Данные обновлены", 60s)) << text(client_.inlineMessage);
        expectFigures();
        const Json requests = gatewayRequests();
        ASSERT_EQ(requests.size(), before + 1);
        // The last request carries the key typed in connectKey, read back from storage after the
        // restart.
        EXPECT_EQ(requests.back()["headers"]["Authorization"], std::string("Bearer ") + kKey);
        // The Client now belongs to the installation: the uninstaller must end it.
        clientProcess_.emplace(std::move(*started));
    }

    void uninstall() {
        // The uninstall command must look like "<path>" --uninstall.
        const auto command = testing::uninstallValue(L"UninstallString");
        ASSERT_TRUE(command);
        const std::wstring suffix = L"\" --uninstall";
        // Longer than the suffix plus one guarantees a nonempty path. For "X" --uninstall: 15
        // characters, the suffix has 13, so substr(1, 15 - 13 - 1) gives X.
        ASSERT_TRUE(command->size() > suffix.size() + 1 && command->front() == L'"' &&
                    command->ends_with(suffix)) << platform::utf8(*command);
        LaunchSpec spec;
        spec.program = command->substr(1, command->size() - suffix.size() - 1);
        spec.arguments = {"--uninstall"};
        auto uninstaller = Process::start(spec);
        ASSERT_TRUE(uninstaller) << uninstaller.error().text;
        HWND question = waitForMessageBox(uninstaller->id(), kSetupCaption, 60s);
        ASSERT_NE(question, nullptr);
        // The question is read as a task dialog, whose first text is the main question.
        const auto texts = testing::SetupRun::taskDialogTexts(question);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), "Удалить tovi.hub с этого компьютера?");
        // This user keeps the agents connected: the check box, checked at first, is cleared.
        HWND keepAgents = testing::SetupRun::checkBoxOf(question);
        ASSERT_NE(keepAgents, nullptr);
        // The check box starts checked; one toggle clears it so the agents stay connected.
        ASSERT_TRUE(testing::SetupRun::toggle(keepAgents));
        ASSERT_TRUE(answerMessageBox(question, kButtonYes));
        HWND done = waitForMessageBox(uninstaller->id(), kSetupCaption, 120s);
        ASSERT_NE(done, nullptr);
        // The final text confirms the agents were left connected.
        EXPECT_EQ(messageBoxText(done), "tovi.hub удалён.\n\nАгенты остались подключены к tovi.hub и "
                                        "работают с ключом, пока вы их не отключите.");
        ASSERT_TRUE(answerMessageBox(done, kButtonOk));
        ASSERT_TRUE(uninstaller->waitForExit(60s));

        // The Client started from the shortcut must end through the uninstaller, not through this
        // test.
        EXPECT_TRUE(clientProcess_->waitForExit(60s)) << "the uninstaller left the Client running";
        EXPECT_FALSE(fs::exists(testing::desktopShortcut()));
        EXPECT_FALSE(fs::exists(testing::programsShortcut()));
        EXPECT_FALSE(testing::uninstallKeyExists());
        EXPECT_FALSE(fs::exists(appData() / "tovi.hub"));
        EXPECT_FALSE(fs::exists(localAppData() / "tovi.hub"));
        // The install folder may disappear only after the uninstaller exits, so it is polled.
        EXPECT_TRUE(waitUntil([&] { return !fs::exists(installFolder()); }, 60s)) << "the install folder stays";

        // What the user's agents rely on stays.
        for (const auto& [file, content] : userFiles_) EXPECT_TRUE(fs::exists(file)) << pathText(file);
        // The key stays both in an agent's file and in the user's environment.
        EXPECT_TRUE(contains(readBytes(hermesConfig()), kKey));
        EXPECT_EQ(userEnvironmentValue("TOVIHUB_API_KEY"), kKey);
    }

private:
    // What the test gateway received under this test's tag.
    Json gatewayRequests() {
        platform::HttpGetRequest request;
        // The gateway's log for this tag, fetched over HTTP.
        request.url = "http://localhost:" + gatewayPort_ + "/_log/" + tag_;
        const platform::HttpResponse response = platform::httpGet(request);
        Json log = Json::parse(response.body, nullptr, false);
        // Anything other than a JSON array, such as the answer of an unreachable gateway or a bad
        // body, becomes an empty array, so size checks fail instead of throwing.
        return log.is_array() ? log : Json::array();
    }

    // Every path below lies under world_.root() and follows the layout of a Windows user profile,
    // so the variables set in prepareMachine and these helpers agree.
    fs::path home() const { return world_.root() / "home"; }
    fs::path appData() const { return home() / "AppData" / "Roaming"; }
    fs::path localAppData() const { return home() / "AppData" / "Local"; }
    fs::path programData() const { return world_.root() / "ProgramData"; }
    fs::path temporary() const { return home() / "Temp"; }
    fs::path startMenu() const { return appData() / "Microsoft" / "Windows" / "Start Menu" / "Programs"; }
    fs::path installFolder() const { return localAppData() / "Programs" / "tovi.hub"; }
    fs::path installedClient() const { return installFolder() / "tovi.hub.exe"; }
    fs::path codexConfig() const { return home() / ".codex" / "config.toml"; }
    fs::path codexAuth() const { return home() / ".codex" / "auth.json"; }
    fs::path claudeDesktopConfig() const { return localAppData() / "Claude" / "claude_desktop_config.json"; }
    fs::path claudeCodeSettings() const { return home() / ".claude" / "settings.json"; }
    fs::path grokConfig() const { return home() / ".grok" / "config.toml"; }
    fs::path openClawConfig() const { return home() / ".openclaw" / "openclaw.json"; }
    fs::path hermesConfig() const { return localAppData() / "hermes" / "config.yaml"; }

    testing::StandinWorld world_;
    std::string gatewayPort_;
    std::string tag_;
    // nullopt when the user had no such value; the destructor then deletes it instead of writing
    // it.
    std::optional<std::string> oldApiKey_;
    // Each seeded file with its original text.
    std::map<fs::path, std::string> userFiles_;
    // Handles of the current Client window; attachToInstalledClient replaces them after the
    // restart.
    ClientWindow client_;
    // Set only by startFromStartMenu; uninstall dereferences it, so the steps must run in order.
    std::optional<Process> clientProcess_;
};

TEST_F(JourneyTest, InstallConnectUseRestartUninstall) {
    // Step names and member pointers in the order a user takes them; later steps rely on the state
    // earlier ones left.
    const std::pair<const char*, void (JourneyTest::*)()> steps[] = {
        {"prepare the machine", &JourneyTest::prepareMachine},
        {"install: Yes, the Client starts", &JourneyTest::install},
        {"connect the key", &JourneyTest::connectKey},
        {"every agent found", &JourneyTest::expectDetected},
        {"connect every agent", &JourneyTest::connectEveryAgent},
        {"install and launch", &JourneyTest::installAndLaunch},
        {"restore Grok from its backup", &JourneyTest::restoreGrok},
        {"close the Client", &JourneyTest::closeClient},
        {"start again from the Start menu", &JourneyTest::startFromStartMenu},
        {"uninstall", &JourneyTest::uninstall},
    };
    for (const auto& [name, step] : steps) {
        // A step that never ends shows in the output of a run that is ended from outside.
        std::printf("journey: %s\n", name);
        std::fflush(stdout);
        SCOPED_TRACE(name);
        // A fatal failure in one step ends the loop, since every later step builds on it.
        ASSERT_NO_FATAL_FAILURE((this->*step)());
    }
}

}  // namespace
}  // namespace tovi::uitest
