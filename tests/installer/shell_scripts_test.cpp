// The scripts and argument vectors the setup hands to PowerShell and reg.exe, and
// the runner that starts them.
#include "installer/shell_scripts.h"

#include <gtest/gtest.h>

#include "installer/hidden_command.h"
#include "installer/payload.h"
#include "setup_world.h"
#include "tovi_version.h"

namespace tovi::installer {
namespace {

using testing::StandinWorld;

// The expected value is the whole script, so any change to the wording, order or spacing of
// shortcutScript fails this test. Both shortcuts, the Desktop one first and then the Programs one,
// get the same target, working folder and icon literals.
TEST(ShellScriptsTest, ShortcutScriptFillsTheTemplateWithQuotedLiterals) {
    // Every quote character PowerShell ends a single-quoted literal at is doubled.
    const std::string dir = "C:\\Users\\O'Brien ‘a’ ‚b‛\\Programs\\tovi.hub";
    // This is dir with each ASCII apostrophe and each curly quote (‘ ’ ‚ ‛) doubled: "O'Brien"
    // becomes "O''Brien" and "‘a’" becomes "‘‘a’’". The backslashes stay as they are.
    const std::string q = "C:\\Users\\O''Brien ‘‘a’’ ‚‚b‛‛\\Programs\\tovi.hub";
    const std::string target = "'" + q + "\\tovi.hub.exe'";
    const std::string folder = "'" + q + "'";
    // The icon location is the icon file plus ",0", index zero, inside the same single-quoted
    // literal.
    const std::string icon = "'" + q + "\\tovi.hub.ico,0'";
    EXPECT_EQ(shortcutScript(dir),
              "$ws=New-Object -ComObject WScript.Shell; $desktop=[Environment]::GetFolderPath('Desktop'); "
              "$programs=[Environment]::GetFolderPath('Programs'); $s=$ws.CreateShortcut((Join-Path "
              "$desktop 'tovi.hub.lnk')); $s.TargetPath=" + target + "; $s.WorkingDirectory=" + folder +
                  "; $s.IconLocation=" + icon +
                  "; $s.Save(); $s2=$ws.CreateShortcut((Join-Path $programs 'tovi.hub.lnk')); "
                  "$s2.TargetPath=" + target + "; $s2.WorkingDirectory=" + folder +
                  "; $s2.IconLocation=" + icon + "; $s2.Save();");
}

TEST(ShellScriptsTest, FolderRemovalWaitsForTheUninstallerProcess) {
    // The process id goes right after Wait-Process, and a fixed 1200 ms sleep follows before the
    // removal. The Cyrillic folder passes through unchanged, while the right quote in "D’Arcy" is
    // doubled.
    EXPECT_EQ(folderRemovalScript("C:\\Пользователи\\D’Arcy\\tovi.hub", 4242),
              "Wait-Process -Id 4242 -ErrorAction SilentlyContinue; Start-Sleep -Milliseconds 1200; "
              "Remove-Item -LiteralPath 'C:\\Пользователи\\D’’Arcy\\tovi.hub' -Recurse -Force "
              "-ErrorAction SilentlyContinue");
}

TEST(ShellScriptsTest, UninstallValuesAndTheirRegistryArguments) {
    const auto values = uninstallValues("C:\\a b\\tovi.hub");
    const std::pair<const char*, const char*> expected[] = {
        {"DisplayName", "tovi.hub"},
        {"DisplayVersion", TOVI_VERSION},
        {"Publisher", "tovi.hub"},
        {"DisplayIcon", "C:\\a b\\tovi.hub\\tovi.hub.ico"},
        {"InstallLocation", "C:\\a b\\tovi.hub"},
        {"UninstallString", "\"C:\\a b\\tovi.hub\\Удалить tovi.hub.exe\" --uninstall"},
        {"QuietUninstallString",
         "\"C:\\a b\\tovi.hub\\Удалить tovi.hub.exe\" --uninstall --silent"},
    };
    // Stops before the loop when the counts differ, so values[i] is never read past its end.
    ASSERT_EQ(values.size(), std::size(expected));
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].name, expected[i].first);
        EXPECT_EQ(values[i].data, expected[i].second);
    }
    // By the order above, values[5] is UninstallString. reg.exe gets the HKCU path, REG_SZ, the
    // data as a single argument with its quotes inside, and /f.
    EXPECT_EQ(regAddArgs(values[5]),
              (std::vector<std::string>{"add",
                                        "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\tovi.hub",
                                        "/v", "UninstallString", "/t", "REG_SZ", "/d",
                                        "\"C:\\a b\\tovi.hub\\Удалить tovi.hub.exe\" --uninstall", "/f"}));
}

// The runner hands each argument over unchanged, hidden, and reports exit codes.
TEST(HiddenCommandTest, ArgumentsArriveUnchangedAndExitCodesAreReported) {
    StandinWorld world;
    // A recording program named winget is put first on the search path; runs() returns what each
    // start of it recorded.
    world.onPath({"winget"});
    // The cases an argument's quoting on a command line must survive: an empty argument, a space,
    // embedded quotes followed by a trailing backslash, a trailing backslash, a tab and a
    // non-ASCII character.
    const std::vector<std::string> args = {"", "a b", "\"quoted\" \\", "C:\\dir\\", "tab\there", "’"};
    EXPECT_TRUE(hiddenCommand("winget", args).ok());
    const auto runs = world.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["args"].get<std::vector<std::string>>(), args);
    // What the program recorded shows that the runner gives it no visible console and no input.
    EXPECT_FALSE(runs[0]["console_visible"].get<bool>());
    EXPECT_EQ(runs[0]["stdin"], "null");

    // Every call ("*") of winget now exits with 3. The runner reports a nonzero status as "exit
    // status 3", and a program it cannot find as the Russian not-found text naming the program.
    world.configure("winget", {{"*", {{"exit", 3}}}});
    EXPECT_EQ(hiddenCommand("winget", {}).text(), "exit status 3");
    EXPECT_EQ(hiddenCommand("no-such-program.exe", {}).text(), "команда no-such-program.exe не найдена");
}

TEST(PayloadTest, AMissingEntryIsAnError) {
    // The test program carries no payload at all.
    auto missing = readPayload("tovi.hub.exe");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().text, "в установщике нет файла tovi.hub.exe");
}

}  // namespace
}  // namespace tovi::installer
