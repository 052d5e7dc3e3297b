// `make run`'s hands when nobody sits at the screen: runs the setup executable,
// answers its boxes as a user would, waits for the installed Client, pastes the
// demo key, connects it, waits for the account's figures, connects Claude Code and
// checks that connection from its menu, and saves a screenshot.
//   demo_run --setup FILE --key KEY --screenshot FILE.bmp
// With --watch instead of --key and --screenshot it only runs the setup and waits
// until the user has closed every Client window (a real screen, a real user).
// Exit status 0 when everything showed as expected; otherwise the reason is printed.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client_window.h"
#include "platform/utf16.h"
#include "ui_driver.h"

namespace tovi::uitest {
namespace {

using namespace std::chrono_literals;

constexpr char kSetupCaption[] = "Установка tovi.hub";
constexpr char kConnectedText[] = "Ключ подключён и защищён Windows";
constexpr char kCheckingAgents[] = "Проверяю установленные приложения…";

struct Options {
    std::filesystem::path setup;
    std::string key;
    std::filesystem::path screenshot;
    bool watch = false;
};

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int fail(const std::string& why) {
    say("demo_run: " + why);
    return 1;
}

// Every running process whose image is named tovi.hub.exe.
std::vector<DWORD> clientProcesses() {
    std::vector<DWORD> ids;
    platform::unique_handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, L"tovi.hub.exe") == 0) ids.push_back(entry.th32ProcessID);
    }
    return ids;
}

// The setup's boxes: Yes to the question, OK to the result (whose text is returned).
Result<std::string> answerSetup(const Process& setup) {
    HWND question = waitForMessageBox(setup.id(), kSetupCaption, 60s);
    if (!question) return Error{"the setup asked nothing"};
    say("setup asks: " + messageBoxText(question));
    if (!answerMessageBox(question, kButtonYes)) return Error{"the setup's question did not close"};
    HWND result = waitForMessageBox(setup.id(), kSetupCaption, 120s);
    if (!result) return Error{"the setup reported nothing"};
    const std::string said = messageBoxText(result);
    say("setup says: " + said);
    if (!answerMessageBox(result, kButtonOk)) return Error{"the setup's result box did not close"};
    return said;
}

int demo(const Options& options) {
    auto setup = Process::start({options.setup, {}, {}, {}});
    if (!setup) return fail("cannot start the setup: " + setup.error().text);
    auto said = answerSetup(*setup);
    if (!said) return fail(said.error().text);
    if (said->rfind("tovi.hub успешно установлен.", 0) != 0) return fail("the install failed");
    if (!setup->waitForExit(60s)) return fail("the setup did not end");

    HWND window = waitForClientWindow(60s);
    if (!window) return fail("the installed Client did not show its window");
    auto client = clientWindow(window);
    if (!client) return fail("the Client's window is not as expected: " + client.error().text);
    // A Client of an earlier run may still be checking the stored key.
    if (!waitUntil([&] { return isEnabled(client->connectKey); }, 30s))
        return fail("the key panel stays busy");

    say("pasting the demo key and pressing \"" + text(client->connectKey) + "\"");
    if (!setText(client->keyEdit, options.key)) return fail("cannot paste the key");
    click(client->connectKey);
    const bool answered = waitUntil(
        [&] { return isEnabled(client->connectKey) && !text(client->inlineMessage).empty() &&
                     text(client->keyState) != "Проверяю ключ…"; },
        30s);
    const std::string message = text(client->inlineMessage);
    if (!answered || message != kConnectedText) return fail("the key was not connected: " + message);
    // The agent rows settle once the first detection has finished.
    waitUntil([&] { return text(client->activity) != kCheckingAgents; }, 60s);

    say("account: " + text(client->keyState) + " | " + text(client->keyDetail));
    say("balance " + text(client->balance) + ", spent " + text(client->spent) + ", limit " +
        text(client->limit) + ", valid until " + text(client->expiry));
    say("agents: " + text(client->activity));
    if (text(client->balance) == "—" || text(client->expiry) == "—") return fail("the figures are missing");

    // An agent connected through the Client reaches the gateway with its own settings.
    const AgentRowControls& claude = client->rows[kClaudeCode];
    say("connecting " + text(claude.name) + " and checking its connection");
    click(claude.connect);
    if (!waitUntil([&] { return text(client->activity) == text(claude.name) + " подключён"; }, 60s))
        return fail("the agent was not connected: " + text(client->activity));
    click(claude.more);
    if (!chooseMenuItem(client->processId, kMenuCheck))
        return fail("cannot choose the connection check in the row's menu");
    const std::string works = text(claude.name) + ": подключение работает";
    if (!waitUntil([&] { return text(client->activity).rfind(works, 0) == 0; }, 30s))
        return fail("the connection check did not pass: " + text(client->activity));
    say("check: " + text(client->activity));

    const Status saved = saveScreenshot(window, options.screenshot);
    if (!saved) return fail("cannot save the screenshot: " + saved.text());
    return 0;
}

int watch(const Options& options) {
    auto setup = Process::start({options.setup, {}, {}, {}});
    if (!setup) return fail("cannot start the setup: " + setup.error().text);
    while (setup->running()) waitUntil([&] { return !setup->running(); }, 3600s);
    // The setup starts the Client without waiting for it: stay while any Client runs.
    while (!clientProcesses().empty()) waitUntil([] { return clientProcesses().empty(); }, 3600s);
    return 0;
}

std::optional<Options> parse(int argc, wchar_t** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == L"--watch") {
            o.watch = true;
        } else if (arg == L"--setup" && hasValue) {
            o.setup = argv[++i];
        } else if (arg == L"--key" && hasValue) {
            o.key = platform::utf8(argv[++i]);
        } else if (arg == L"--screenshot" && hasValue) {
            o.screenshot = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    if (o.setup.empty() || (!o.watch && (o.key.empty() || o.screenshot.empty()))) return std::nullopt;
    return o;
}

}  // namespace
}  // namespace tovi::uitest

int wmain(int argc, wchar_t** argv) {
    // UTF-8 lines for a Unix terminal: no carriage returns added.
    _setmode(_fileno(stdout), _O_BINARY);
    const auto options = tovi::uitest::parse(argc, argv);
    if (!options) {
        std::fputs("usage: demo_run --setup FILE (--key KEY --screenshot FILE.bmp | --watch)\n", stderr);
        return 2;
    }
    return options->watch ? tovi::uitest::watch(*options) : tovi::uitest::demo(*options);
}
