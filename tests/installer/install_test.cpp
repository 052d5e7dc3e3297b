// The setup executable run as a user runs it: its boxes answered, its files,
// shortcuts and uninstall entry read back.
#include <gtest/gtest.h>

#include <functional>

#include "../support/planted_libraries.h"
#include "client/ids.h"
#include "core/programs/setup_arguments.h"
#include "installer/product.h"
#include "platform/files.h"
#include "platform/system_error.h"
#include "setup_world.h"
#include "tovi_version.h"

namespace tovi::testing {
namespace {

// Tests compare whole box texts, so any change to the setup's wording must be made here too.
const std::string kQuestion =
    "Установить tovi.hub?\n\nПрограмма будет установлена для текущего пользователя. Будут созданы "
    "ярлыки на рабочем столе и в меню «Пуск».";
const std::string kInstalled = "tovi.hub успешно установлен.\n\nНажмите «ОК», чтобы запустить программу.";
// The prefix of every failure box; the failing step's own text follows it, so a test builds the
// expected box as kFailed + error.
const std::string kFailed = "Не удалось установить tovi.hub:\n\n";

// Runs the setup, says Yes and closes the success box; the texts shown.
std::vector<std::string> installAsUser(const std::filesystem::path& setup = setupExecutable(),
                                        std::vector<std::string> arguments = {}) {
    // Each answer presses a button on the next box and returns that box's text, so the calls must
    // follow the order the setup shows its boxes: the question, then the success box.
    SetupRun run(setup, std::move(arguments));
    EXPECT_TRUE(run.started());
    std::vector<std::string> texts{run.answer(uitest::kButtonYes), run.answer(uitest::kButtonOk)};
    // finish waits for the setup to exit and returns its code; 0 is expected from a finished
    // interactive install.
    EXPECT_EQ(run.finish(), 0u);
    return texts;
}

// Everything a finished install leaves behind, checked against the payload.
void expectInstalledInto(const std::filesystem::path& dir, const std::filesystem::path& setup) {
    // The expected bytes come from the payload inside setupExecutable(), not from `setup`, so a
    // copied setup is checked against the same payload; value_or("") turns a missing entry into an
    // empty string, which the ASSERTs below reject.
    const std::string client = payloadEntry(setupExecutable(), L"tovi.hub.exe").value_or("");
    const std::string icon = payloadEntry(setupExecutable(), L"tovi.hub.ico").value_or("");
    ASSERT_FALSE(client.empty());
    ASSERT_FALSE(icon.empty());
    EXPECT_TRUE(readBytes(dir / "tovi.hub.exe") == client);
    EXPECT_TRUE(readBytes(dir / "tovi.hub.ico") == icon);
    // The installed uninstaller is a byte copy of whichever setup ran.
    EXPECT_TRUE(readBytes(dir / L"Удалить tovi.hub.exe") == readBytes(setup));
    // Only these four names may exist; tovi.hub.server is allowed but not required, since a test
    // installs it only when a non-empty file of that name lay beside the setup.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::wstring name = entry.path().filename().wstring();
        EXPECT_TRUE(name == L"tovi.hub.exe" || name == L"tovi.hub.ico" || name == L"tovi.hub.server" ||
                    name == L"Удалить tovi.hub.exe")
            << "unexpected file " << entry.path().string();
    }

    const std::wstring folder = dir.wstring();
    // Both shortcuts start the installed Client in the install folder, with the icon at index 0 of
    // the copied .ico and no arguments.
    for (const auto& file : {desktopShortcut(), programsShortcut()}) {
        auto link = readShortcut(file);
        ASSERT_TRUE(link) << file.string();
        EXPECT_EQ(link->target, folder + L"\\tovi.hub.exe");
        EXPECT_EQ(link->folder, folder);
        EXPECT_EQ(link->iconFile, folder + L"\\tovi.hub.ico");
        EXPECT_EQ(link->iconIndex, 0);
        EXPECT_EQ(link->arguments, L"");
    }

    // The uninstall entry read back: its version must equal the build's TOVI_VERSION, and both
    // uninstall commands quote the uninstaller's path, which can hold spaces and Cyrillic.
    EXPECT_EQ(uninstallValue(L"DisplayName"), L"tovi.hub");
    EXPECT_EQ(uninstallValue(L"DisplayVersion"), L"" TOVI_VERSION);
    EXPECT_EQ(uninstallValue(L"Publisher"), L"tovi.hub");
    EXPECT_EQ(uninstallValue(L"DisplayIcon"), folder + L"\\tovi.hub.ico");
    EXPECT_EQ(uninstallValue(L"InstallLocation"), folder);
    EXPECT_EQ(uninstallValue(L"UninstallString"), L"\"" + folder + L"\\Удалить tovi.hub.exe\" --uninstall");
    EXPECT_EQ(uninstallValue(L"QuietUninstallString"),
              L"\"" + folder + L"\\Удалить tovi.hub.exe\" --uninstall --silent");
}

// Polls until some process runs from the installed executable; returns false if waitFor's time
// limit passes first.
bool clientRunsFrom(const std::filesystem::path& dir) {
    return waitFor([&] { return !processesOf(dir / "tovi.hub.exe").empty(); });
}

TEST(InstallTest, FreshInstallWritesEverythingAndStartsTheClient) {
    SetupWorld world;
    // The user's own desktop: never the Linux home folder Wine links it to.
    ASSERT_EQ(desktopShortcut(), world.profile() / "Desktop" / "tovi.hub.lnk");
    SetupRun run(setupExecutable());
    HWND question = run.nextBox();
    ASSERT_TRUE(question);
    EXPECT_EQ(SetupRun::textOf(question), kQuestion);
    EXPECT_EQ(SetupRun::buttonsOf(question), (std::vector<int>{uitest::kButtonYes, uitest::kButtonNo}));
    SetupRun::press(question, uitest::kButtonYes);
    HWND done = run.nextBox();
    ASSERT_TRUE(done);
    EXPECT_EQ(SetupRun::textOf(done), kInstalled);
    EXPECT_EQ(SetupRun::buttonsOf(done), std::vector<int>{uitest::kButtonOk});
    // Until the box is closed, the Client does not run (it would run PowerShell too).
    EXPECT_TRUE(processesOf(world.installedClient()).empty());
    // Taken before OK is pressed: once the Client starts it may run PowerShell itself, which would
    // add records beyond the setup's own run.
    const auto records = world.runs();
    SetupRun::press(done, uitest::kButtonOk);
    EXPECT_EQ(run.finish(), 0u);

    expectInstalledInto(world.installFolder(), setupExecutable());
    // The build embeds exactly the Client it made.
    EXPECT_TRUE(readBytes(world.installedClient()) == readBytes(builtClient()));
    // No tovi.hub.server lay beside the build's setup, so none is installed.
    EXPECT_FALSE(std::filesystem::exists(world.installFolder() / "tovi.hub.server"));
    EXPECT_TRUE(clientRunsFrom(world.installFolder()));

    // One hidden PowerShell run with the documented arguments, the script as one argument.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["name"], "powershell");
    const auto args = records[0]["args"].get<std::vector<std::string>>();
    // Four fixed switches, then the whole script as the fifth argument; console_visible false
    // shows the run had no visible console.
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4),
              (std::vector<std::string>{"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command"}));
    EXPECT_FALSE(records[0]["console_visible"].get<bool>());
}

TEST(InstallTest, SecondInstallOverTheFirstRewritesEverything) {
    SetupWorld world;
    installAsUser();
    // The first install started the Client, which holds its executable; it is killed and awaited
    // so the second install can replace the file.
    for (DWORD id : processesOf(world.installedClient())) killProcess(id);
    ASSERT_TRUE(waitFor([&] { return processesOf(world.installedClient()).empty(); }));
    // Something to overwrite, and a stranger in the folder that must stay.
    writeBytes(world.installFolder() / "tovi.hub.ico", "old icon");
    writeBytes(world.installFolder() / "notes.txt", "mine");
    // A stale version under the uninstall key, to be overwritten; 8 is the byte size of L"1.0"
    // with its terminating null, 4 wide characters of 2 bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, kUninstallKeyPath, L"DisplayVersion", REG_SZ, L"1.0", 8);

    // A second install shows the same two boxes as the first.
    EXPECT_EQ(installAsUser(), (std::vector<std::string>{kQuestion, kInstalled}));
    EXPECT_EQ(readBytes(world.installFolder() / "notes.txt"), "mine");
    // The stranger is removed before expectInstalledInto, which fails on any file name it does not
    // expect.
    std::filesystem::remove(world.installFolder() / "notes.txt");
    expectInstalledInto(world.installFolder(), setupExecutable());
    EXPECT_TRUE(clientRunsFrom(world.installFolder()));
    // No temporary file is left behind by the replacing writes.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(world.installFolder()), {}), 3);
}

TEST(InstallTest, AnsweringNoWritesNothing) {
    SetupWorld world;
    SetupRun run(setupExecutable());
    EXPECT_EQ(run.answer(uitest::kButtonNo), kQuestion);
    // Declining exits with kSetupCancelled and leaves no Programs folder, no shortcuts, no
    // uninstall key and no PowerShell run.
    EXPECT_EQ(run.finish(), DWORD{kSetupCancelled});
    EXPECT_FALSE(std::filesystem::exists(world.localAppData() / "Programs"));
    EXPECT_FALSE(std::filesystem::exists(desktopShortcut()));
    EXPECT_FALSE(std::filesystem::exists(programsShortcut()));
    EXPECT_FALSE(uninstallKeyExists());
    EXPECT_TRUE(world.runs().empty());
}

TEST(InstallTest, OnlyTheUninstallArgumentUninstalls) {
    // Switches that only look like the uninstall switch are not taken as it: each run shows the
    // install question, answered No.
    for (const char* argument : {"/uninstall", "-uninstall", "--uninstall2", "uninstall"}) {
        SCOPED_TRACE(argument);
        SetupWorld world;
        SetupRun run(setupExecutable(), {argument});
        EXPECT_EQ(run.answer(uitest::kButtonNo), kQuestion);
        EXPECT_EQ(run.finish(), DWORD{kSetupCancelled});
    }
    // In any letter case, as Windows programs take their switches.
    SetupWorld world;
    // The upper-case switch is accepted; its box is a task dialog, read with taskDialogTexts,
    // whose first text is the uninstall question.
    SetupRun run(setupExecutable(), {"--UNINSTALL"});
    HWND box = run.nextBox();
    ASSERT_TRUE(box);
    const auto texts = SetupRun::taskDialogTexts(box);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Удалить tovi.hub с этого компьютера?");
    SetupRun::press(box, uitest::kButtonNo);
    EXPECT_EQ(run.finish(), DWORD{kSetupCancelled});
}

// A step that fails shows the platform's or the tool's own text and starts nothing.
TEST(InstallTest, AFailingStepIsShownAndTheClientIsNotStarted) {
    struct Case {
        const char* name;
        std::function<std::string(SetupWorld&)> arrange;  // returns the expected error text
    };
    const std::vector<Case> cases = {
        {"install folder cannot be created",
         [](SetupWorld& w) {
             // A file where the folder would have to be.
             writeBytes(w.localAppData() / "Programs", "a file");
             // The expected text is whatever the platform's own createDirectories returns for the
             // same path, so the test does not depend on the system's message wording.
             Status expected = platform::createDirectories(pathText(w.installFolder()));
             return expected.text();
         }},
        {"PowerShell not on the search path",
         [](SetupWorld& w) {
             w.onPath({}, {systemFolder().parent_path() / "no-such-folder"});
             return std::string("команда powershell.exe не найдена");
         }},
        {"the registry tool not on the search path",
         [](SetupWorld& w) {
             w.onPath({"powershell"});
             return std::string("команда reg.exe не найдена");
         }},
        {"the registry tool fails",
         [](SetupWorld& w) {
             // A stand-in reg.exe that exits with 5.
             const auto folder = w.root() / "failing-reg";
             std::filesystem::create_directories(folder);
             std::filesystem::copy_file(standinFolder("winget") / "winget.exe", folder / "reg.exe");
             // A copied test program serves as reg.exe; configure makes it exit with 5 for any
             // arguments ("*"), and its folder is put on the search path together with powershell.
             w.configure("reg", {{"*", {{"exit", 5}}}});
             w.onPath({"powershell"}, {folder});
             return std::string("exit status 5");
         }},
    };
    // Each case gets a fresh SetupWorld, so one case's arrangement cannot reach the next; the box
    // must read kFailed followed by exactly that step's error, the exit code must be
    // kSetupWriteFailed, and no Client may run afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        const std::string error = c.arrange(world);
        ASSERT_FALSE(error.empty());
        SetupRun run(setupExecutable());
        EXPECT_EQ(run.answer(uitest::kButtonYes), kQuestion);
        HWND box = run.nextBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(SetupRun::textOf(box), kFailed + error);
        EXPECT_EQ(SetupRun::buttonsOf(box), std::vector<int>{uitest::kButtonOk});
        SetupRun::press(box, uitest::kButtonOk);
        EXPECT_EQ(run.finish(), DWORD{kSetupWriteFailed});
        EXPECT_TRUE(processesOf(world.installedClient()).empty());
    }
}

TEST(InstallTest, ARunningClientStopsTheInstallAndItsFilesStayWhole) {
    SetupWorld world;
    // An older Client, running from the install folder.
    const std::string oldClient = readBytes(standinFolder("winget") / "winget.exe");
    writeBytes(world.installedClient(), oldClient);
    writeBytes(world.installFolder() / "tovi.hub.ico", "old icon");
    world.configure("tovi.hub", {{"*", {{"sleep_ms", 120000}}}});
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring line = L"\"" + world.installedClient().wstring() + L"\"";
    ASSERT_TRUE(CreateProcessW(world.installedClient().c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hThread);
    // Waiting for its run to be recorded ensures the process is up before the setup starts, so the
    // sharing violation cannot be missed.
    ASSERT_TRUE(world.waitForRun("tovi.hub"));

    SetupRun run(setupExecutable());
    EXPECT_EQ(run.answer(uitest::kButtonYes), kQuestion);
    // Replacing the running executable fails with the system's sharing-violation message, and the
    // setup exits with kSetupClientRunning.
    EXPECT_EQ(run.answer(uitest::kButtonOk), kFailed + platform::systemMessage(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(run.finish(), DWORD{kSetupClientRunning});
    // The process is ended and awaited before the files are read back.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);

    // Both files keep their old bytes and the folder still holds exactly two files, so no
    // temporary copy was left, and no uninstall key was written.
    EXPECT_TRUE(readBytes(world.installedClient()) == oldClient);
    EXPECT_EQ(readBytes(world.installFolder() / "tovi.hub.ico"), "old icon");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(world.installFolder()), {}), 2);
    EXPECT_FALSE(uninstallKeyExists());
}

TEST(InstallTest, EmptyLocalAppDataInstallsUnderTheTemporaryFolder) {
    SetupWorld world;
    // With LOCALAPPDATA empty the install goes to Programs\tovi.hub under the temporary folder;
    // the Client it starts there is killed at the end, since this path is not the world's usual
    // install folder.
    world.env.set("LOCALAPPDATA", "");
    installAsUser();
    const auto dir = world.temporary() / "Programs" / "tovi.hub";
    expectInstalledInto(dir, setupExecutable());
    EXPECT_TRUE(clientRunsFrom(dir));
    for (DWORD id : processesOf(dir / "tovi.hub.exe")) killProcess(id);
}

// Profile folders a user name can produce; each quote PowerShell knows stays text.
TEST(InstallTest, InstallFoldersWithSpacesQuotesAndCyrillic) {
    // Each name becomes the profile folder and so ends up in the install path, the shortcuts and
    // the uninstall entry: spaces, a straight and a curly apostrophe, Cyrillic, and a mix of quote
    // marks with a command substitution and a command after a semicolon.
    for (const wchar_t* name : {L"Jane Doe", L"O'Brien", L"O’Brien", L"Иван Петров",
                                L"‘a’ ‚b‛ 'c' $(x); Remove-Item"}) {
        SCOPED_TRACE(platform::utf8(name));
        SetupWorld world(name);
        EXPECT_EQ(installAsUser(), (std::vector<std::string>{kQuestion, kInstalled}));
        expectInstalledInto(world.installFolder(), setupExecutable());
        EXPECT_TRUE(clientRunsFrom(world.installFolder()));
    }
}

// The setup as the user received it, in a folder of its own (the profile's
// Downloads); its path.
std::filesystem::path downloadedSetup(const SetupWorld& world) {
    // The copy keeps a Cyrillic file name and sits in its own folder, so files put beside it are
    // apart from the build's setup.
    const auto download = world.profile() / "Downloads";
    const auto setup = download / L"tovi.hub-Установка.exe";
    std::filesystem::create_directories(download);
    std::filesystem::copy_file(setupExecutable(), setup);
    return setup;
}

TEST(InstallTest, ANonEmptySidecarIsCarriedAndAnEmptyOneIsNot) {
    SetupWorld world;
    const auto setup = downloadedSetup(world);
    const auto download = setup.parent_path();

    // A non-empty tovi.hub.server beside the setup is copied byte for byte into the install
    // folder.
    writeBytes(download / "tovi.hub.server", "https://gw.example\n");
    installAsUser(setup);
    expectInstalledInto(world.installFolder(), setup);
    EXPECT_EQ(readBytes(world.installFolder() / "tovi.hub.server"), "https://gw.example\n");
    // The Client started by the first install is stopped so the second can replace its files.
    for (DWORD id : processesOf(world.installedClient())) killProcess(id);
    ASSERT_TRUE(waitFor([&] { return processesOf(world.installedClient()).empty(); }));

    // An empty sidecar leaves the earlier copy as it was.
    writeBytes(download / "tovi.hub.server", "");
    installAsUser(setup);
    EXPECT_EQ(readBytes(world.installFolder() / "tovi.hub.server"), "https://gw.example\n");
}

TEST(InstallTest, LibrariesPlantedBesideTheSetupAreNeverLoaded) {
    SetupWorld world;
    const auto setup = downloadedSetup(world);
    const auto download = setup.parent_path();
    // Libraries are planted in the setup's folder; after a full install loadedPlantedLibraries
    // must report that none of them was loaded.
    ASSERT_TRUE(
        testing_support::plantLibraries(standinFolder("planted") / "planted.dll", download));

    EXPECT_EQ(installAsUser(setup), (std::vector<std::string>{kQuestion, kInstalled}));
    expectInstalledInto(world.installFolder(), setup);
    EXPECT_EQ(testing_support::loadedPlantedLibraries(download), std::vector<std::string>{});
}

// The setup finds a running Client by the class of its main window.
static_assert(installer::kClientWindowClass == std::wstring_view(client::kMainWindowClass));

// The text shown when a running Client will not close, taken from the installer's own constant so
// the box can be compared whole.
const std::string kClientDidNotClose(installer::kClientDidNotClose);

// Runs the setup with these arguments and no one to answer: its exit code, after
// checking that it never showed a window.
std::optional<DWORD> runUnattended(const std::filesystem::path& program,
                                   std::vector<std::string> arguments) {
    // With no one answering, finishWatchingWindows waits for the exit while recording the text of
    // any window shown; the list must stay empty.
    SetupRun run(program, std::move(arguments));
    EXPECT_TRUE(run.started());
    auto [code, shown] = run.finishWatchingWindows();
    EXPECT_EQ(shown, std::vector<std::string>{});
    return code;
}

TEST(SilentInstallTest, InstallsWithoutAWindowAndDoesNotStartTheClient) {
    // Both switch styles in either letter case; a second silent run over the existing install,
    // with its icon changed, rewrites everything and still starts no Client.
    for (const char* silent : {"/S", "--silent", "/s", "--Silent"}) {
        SCOPED_TRACE(silent);
        SetupWorld world;
        EXPECT_EQ(runUnattended(setupExecutable(), {silent}), DWORD{kSetupDone});
        expectInstalledInto(world.installFolder(), setupExecutable());
        EXPECT_TRUE(processesOf(world.installedClient()).empty());
        // Over an existing install, too.
        writeBytes(world.installFolder() / "tovi.hub.ico", "old icon");
        EXPECT_EQ(runUnattended(setupExecutable(), {silent}), DWORD{kSetupDone});
        expectInstalledInto(world.installFolder(), setupExecutable());
        EXPECT_TRUE(processesOf(world.installedClient()).empty());
    }
}

// The Client's updater runs the new setup silently and has closed itself: the setup
// starts the installed Client when it is done, and only then.
TEST(SilentInstallTest, TheUpdatersSwitchStartsTheInstalledClient) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/S", "--update"}, {"--UPDATE", "--silent"}}) {
        SCOPED_TRACE(arguments.front());
        SetupWorld world;
        EXPECT_EQ(runUnattended(setupExecutable(), arguments), DWORD{kSetupDone});
        expectInstalledInto(world.installFolder(), setupExecutable());
        EXPECT_TRUE(clientRunsFrom(world.installFolder()));
    }
}

// A silent run with anything it does not know changes nothing and says so in its code.
TEST(SilentInstallTest, AnUnknownArgumentChangesNothing) {
    // Each command line has a silent switch plus something unknown or not allowed together; the
    // run exits with kSetupBadArgument and writes nothing: no Programs folder, no uninstall key,
    // no PowerShell run.
    const std::vector<std::vector<std::string>> commandLines = {{"/S", "/D=C:\\elsewhere"},
                                                                {"--silent", "--verbose"},
                                                                {"--uninstall", "--silent", "now"},
                                                                {"/s", "--Verbose"},
                                                                // Only an uninstall takes agents off.
                                                                {"/S", "--disconnect-agents"},
                                                                // A removal starts no Client.
                                                                {"/S", "--uninstall", "--update"}};
    for (const auto& arguments : commandLines) {
        SCOPED_TRACE(arguments.back());
        SetupWorld world;
        EXPECT_EQ(runUnattended(setupExecutable(), arguments), DWORD{kSetupBadArgument});
        EXPECT_FALSE(std::filesystem::exists(world.localAppData() / "Programs"));
        EXPECT_FALSE(uninstallKeyExists());
        EXPECT_TRUE(world.runs().empty());
    }
}

// The package manager's manifest, written by the build, promises what the setup does:
// its silent switch, its exit codes and the entry it leaves in the list of programs.
TEST(SilentInstallTest, TheWingetManifestSaysWhatTheSetupDoes) {
    // The manifest comes from the build folder; `says` checks that a line appears in it exactly as
    // written, indentation and quotes included.
    const std::string manifest =
        readBytes(uitest::buildFolder() / "winget" / "tovi.hub.installer.yaml");
    ASSERT_FALSE(manifest.empty());
    const auto says = [&](const std::string& line) {
        EXPECT_NE(manifest.find(line), std::string::npos) << line;
    };
    says("  Silent: \"/S\"\n");

    SetupWorld world;
    ASSERT_EQ(runUnattended(setupExecutable(), {"/S"}), DWORD{kSetupDone});
    // The values checked against the manifest are read from the entry a real silent install left,
    // with "?" in place of a missing value so that it fails.
    for (const wchar_t* name : {L"DisplayName", L"Publisher", L"DisplayVersion"}) {
        says(platform::utf8(name) + ": \"" + platform::utf8(uninstallValue(name).value_or(L"?")) +
             "\"\n");
    }
    const std::wstring key = kUninstallKeyPath;
    // The product code in the manifest must be the last component of the uninstall key's path.
    says("    ProductCode: \"" + platform::utf8(key.substr(key.rfind(L'\\') + 1)) + "\"\n");

    const auto code = [](DWORD value, const char* response) {
        return "  - InstallerReturnCode: " + std::to_string(value) +
               "\n    ReturnResponse: " + response + "\n";
    };
    // The code for an invalid parameter is taken from an actual run with an unknown switch rather
    // than from a constant; value_or(0) gives 0 when the run returned no code.
    says(code(runUnattended(setupExecutable(), {"/S", "/bogus"}).value_or(0), "invalidParameter"));
    says(code(kSetupCancelled, "cancelledByUser"));
    says(code(kSetupClientRunning, "packageInUse"));
    says(code(kSetupWriteFailed, "contactSupport"));
}

TEST(RunningClientTest, AClientThatDoesNotCloseStopsTheInstallBeforeAnyWrite) {
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "interactive");
        SetupWorld world;
        // A Client, as far as anyone can tell from outside, busy with an agent action.
        WindowOfClientClass client(world.root() / "busy", L"tovi.hub.exe", true);
        ASSERT_TRUE(client.window());
        std::optional<DWORD> code;
        if (silent) {
            code = runUnattended(setupExecutable(), {"/S"});
        } else {
            SetupRun run(setupExecutable());
            EXPECT_EQ(run.answer(uitest::kButtonYes), kQuestion);
            HWND box = run.nextBox();
            ASSERT_TRUE(box);
            EXPECT_EQ(SetupRun::textOf(box), kFailed + kClientDidNotClose);
            EXPECT_EQ(SetupRun::buttonsOf(box), std::vector<int>{uitest::kButtonOk});
            SetupRun::press(box, uitest::kButtonOk);
            code = run.finish();
        }
        EXPECT_EQ(code, DWORD{kSetupClientRunning});
        // The setup asks the window to close exactly once and, when it stays, exits with
        // kSetupClientRunning before creating the install folder or the uninstall key, silent or
        // not.
        EXPECT_EQ(client.requests("close"), 1);
        EXPECT_FALSE(std::filesystem::exists(world.installFolder()));
        EXPECT_FALSE(uninstallKeyExists());
    }
}

// The installed Client, running, is closed, replaced, and started again only after
// an install the user watched.
TEST(RunningClientTest, ARunningClientIsClosedAndTheInstallGoesOn) {
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "interactive");
        SetupWorld world;
        // A silent install first, then the installed Client is started and awaited until its main
        // window exists, since the setup finds a running Client by that window class.
        ASSERT_EQ(runUnattended(setupExecutable(), {"/S"}), DWORD{kSetupDone});
        auto running = uitest::Process::start({world.installedClient(), {}, {}, {}});
        ASSERT_TRUE(running);
        ASSERT_TRUE(uitest::waitForWindow(running->id(), platform::utf8(client::kMainWindowClass),
                                          kWaitLimit));
        // A changed icon gives the second install something visible to rewrite.
        writeBytes(world.installFolder() / "tovi.hub.ico", "old icon");

        if (silent) {
            EXPECT_EQ(runUnattended(setupExecutable(), {"--silent"}), DWORD{kSetupDone});
        } else {
            EXPECT_EQ(installAsUser(), (std::vector<std::string>{kQuestion, kInstalled}));
        }
        // The running Client exits on the setup's request, and the files are whole afterwards; a
        // silent run leaves no Client running, while an install the user watched starts it again.
        EXPECT_TRUE(running->waitForExit(kWaitLimit));
        expectInstalledInto(world.installFolder(), setupExecutable());
        if (silent) {
            EXPECT_TRUE(processesOf(world.installedClient()).empty());
        } else {
            EXPECT_TRUE(clientRunsFrom(world.installFolder()));
        }
    }
}

// Any program can register a window class of the Client's name. The setup closes
// only a Client of this user, and a second Client brings only a Client to the front.
TEST(RunningClientTest, AnotherProgramsWindowOfTheClientsClassIsLeftAlone) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/S"}, std::vector<std::string>{"/S", "--uninstall"}}) {
        SCOPED_TRACE(arguments.back());
        SetupWorld world;
        // A process of another name owning a window of the Client's class; the setup must finish
        // with kSetupDone without asking it to close, both on install and on uninstall.
        WindowOfClientClass stranger(world.root() / "stranger", L"stranger.exe");
        ASSERT_TRUE(stranger.window());
        EXPECT_EQ(runUnattended(setupExecutable(), arguments), DWORD{kSetupDone});
        EXPECT_EQ(stranger.requests("close"), 0);
        EXPECT_TRUE(stranger.running());
    }
}

TEST(RunningClientTest, ASecondClientBringsOnlyAClientToTheFront) {
    SetupWorld world;
    ASSERT_EQ(runUnattended(setupExecutable(), {"/S"}), DWORD{kSetupDone});
    auto first = uitest::Process::start({world.installedClient(), {}, {}, {}});
    ASSERT_TRUE(first);
    HWND clientWindow =
        uitest::waitForWindow(first->id(), platform::utf8(client::kMainWindowClass), kWaitLimit);
    ASSERT_TRUE(clientWindow);
    // The stranger's window comes later and stands above the Client's.
    WindowOfClientClass stranger(world.root() / "stranger", L"stranger.exe");
    ASSERT_TRUE(stranger.window());
    // FindWindowW returns the first window of the class it finds, here the stranger's, so a second
    // Client taking that match would signal the wrong process.
    HWND above = FindWindowW(client::kMainWindowClass, nullptr);
    ASSERT_EQ(above, stranger.window());

    auto second = uitest::Process::start({world.installedClient(), {}, {}, {}});
    ASSERT_TRUE(second);
    // The second Client exits at once without asking the stranger to come to the front; the first
    // keeps running and its window becomes the foreground within 10 seconds.
    EXPECT_TRUE(second->waitForExit(kWaitLimit));
    EXPECT_EQ(stranger.requests("front"), 0);
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(waitFor([&] { return GetForegroundWindow() == clientWindow; }, std::chrono::seconds(10)));
}

}  // namespace
}  // namespace tovi::testing
