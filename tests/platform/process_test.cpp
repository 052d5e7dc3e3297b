#include "platform/process.h"

#include <gtest/gtest.h>

#include "../standins/standin_fixture.h"

#include <shellapi.h>

#include <future>

#include "core/base/text.h"
#include "core/programs/command_line.h"
#include "core/programs/command_output.h"
#include "platform/command_watch.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/utf16.h"
#include "platform/win32_text.h"

namespace tovi::platform {
namespace {

using namespace std::chrono_literals;
using tovi::testing::StandinWorld;

const std::vector<std::string> kHostileArgs = {
    "",          "a b",        "tab\there",   "say \"hi\"",   R"(C:\dir\)",   R"(C:\my dir\)",
    R"(a\"b)",   R"(a\\"b c)", R"(\\server\share\)", "\"",   "\\",           "&|<>^%!",
    "Привет мир", "😀",         "trailing space ", "  ",      "a\"\"b",       R"(x\\\)",
};

TEST(ProcessQuotingTest, CommandLineToArgvWReadsBackEveryArgument) {
    std::vector<std::string> args = {R"(C:\Program Files\x.exe)"};
    args.insert(args.end(), kHostileArgs.begin(), kHostileArgs.end());
    const std::wstring line = utf16(windowsCommandLine(args));
    int count = 0;
    const unique_hlocal<wchar_t*> parsed(CommandLineToArgvW(line.c_str(), &count));
    ASSERT_NE(parsed, nullptr);
    std::vector<std::string> back;
    for (int i = 0; i < count; ++i) back.push_back(utf8(parsed.get()[i]));
    EXPECT_EQ(back, args);
}

// What the Client's exit does to a command: a probe ends with it, an install and a
// command without a deadline run on.
enum class Lifetime { probe, install, noDeadline };

CommandContext contextFor(Lifetime lifetime, std::chrono::milliseconds limit) {
    switch (lifetime) {
        case Lifetime::probe:
            return CommandContext::withTimeout(limit);
        case Lifetime::install:
            return CommandContext::withTimeoutOutlivingClient(limit);
        case Lifetime::noDeadline:
            break;
    }
    return CommandContext::withoutDeadline();
}

const char* nameOf(Lifetime lifetime) {
    switch (lifetime) {
        case Lifetime::probe:
            return "probe";
        case Lifetime::install:
            return "install";
        case Lifetime::noDeadline:
            break;
    }
    return "noDeadline";
}

class ProcessTest : public ::testing::Test {
protected:
  CommandRun run(const std::vector<std::string>& argv, OutputMode mode = OutputMode::Merged,
                 std::chrono::milliseconds limit = 20s, Lifetime lifetime = Lifetime::probe) {
      Result<PreparedCommand> command = commandContext(contextFor(lifetime, limit), argv);
      EXPECT_TRUE(command.ok()) << command.error().text;
      if (!command) return {};
      return runCommand(*command, mode);
  }
    StandinWorld world;
};

TEST_F(ProcessTest, AProgramReceivesEveryArgumentUnchanged) {
    world.onPath({"codex"});
    std::vector<std::string> argv = {"codex"};
    argv.insert(argv.end(), kHostileArgs.begin(), kHostileArgs.end());
    CommandRun result = run(argv);
    EXPECT_TRUE(result.status.ok()) << result.status.text();
    ASSERT_EQ(world.argsOf("codex").size(), 1u);
    EXPECT_EQ(world.argsOf("codex")[0], kHostileArgs);
}

TEST_F(ProcessTest, ABatchFileRunsThroughCmdWithItsPathAndArgumentsUnchanged) {
    // A profile folder can hold blanks, parentheses, "&" and any script.
    const std::vector<std::string> folders = {"Иван Петров (x86) & Co", "^pure! a,b;c=d", "plain"};
    const std::vector<std::string> args = {"install", "-g", "@anthropic-ai/claude-code@latest",
                                           "a b", "x&y", "(z)", "^", "a|b", "<in>",
                                           "Тест", "", R"(dir\)", "a,b;c=d", "!x!"};
    for (const std::string& name : folders) {
        SCOPED_TRACE(name);
        const auto folder = world.root() / std::filesystem::path(utf16(name));
        std::filesystem::create_directories(folder / "impl");
        std::filesystem::copy_file(tovi::testing::standinFolder("npm") / "npm.cmd", folder / "npm.cmd");
        std::filesystem::copy_file(tovi::testing::standinFolder("npm") / "impl" / "npm.exe",
                                   folder / "impl" / "npm.exe");
        world.onPath({}, {folder});
        std::filesystem::remove(world.logPath());
        world.configure("npm", {{"*", {{"stdout", "done\n"}, {"exit", 3}}}});

        std::vector<std::string> argv = {"npm"};
        argv.insert(argv.end(), args.begin(), args.end());
        Result<PreparedCommand> command = commandContext(CommandContext::withTimeout(20s), argv);
        ASSERT_TRUE(command.ok()) << command.error().text;
        EXPECT_TRUE(endsWithIgnoringAsciiCase(command->program, "\\cmd.exe")) << command->program;
        EXPECT_EQ(command->commandLine.rfind("cmd.exe /d /e:ON /v:OFF /s /c \"\"", 0), 0u);
        CommandRun result = runCommand(*command, OutputMode::Merged);
        EXPECT_EQ(result.output, "done\n");
        EXPECT_EQ(result.status.text(), "exit status 3");
        ASSERT_EQ(world.argsOf("npm").size(), 1u);
        EXPECT_EQ(world.argsOf("npm")[0], args);
    }
}

TEST_F(ProcessTest, OutputIsMergedOrStandardOutputAlone) {
    world.onPath({"grok"});
    world.configure("grok", {{"*", {{"stdout", "out\n"}, {"stderr", "err\n"}}}});
    CommandRun merged = run({"grok", "x"});
    EXPECT_TRUE(merged.status.ok());
    EXPECT_EQ(merged.output, "out\nerr\n");
    CommandRun alone = run({"grok", "x"}, OutputMode::StandardOutput);
    EXPECT_EQ(alone.output, "out\n");
}

TEST_F(ProcessTest, ChildHasNoInputAndNoVisibleWindow) {
    world.onPath({"hermes"});
    EXPECT_TRUE(run({"hermes"}).status.ok());
    const auto runs = world.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["stdin"], "null");
    EXPECT_EQ(runs[0]["console_visible"], false);
}

TEST_F(ProcessTest, ExitCodesBecomeExitStatusTexts) {
    world.onPath({"pipx"});
    const std::pair<unsigned, const char*> cases[] = {
        {1, "exit status 1"}, {255, "exit status 255"}, {65536, "exit status 0x10000"},
        {0xC0000005u, "exit status 0xc0000005"}};
    for (const auto& [code, text] : cases) {
        world.configure("pipx", {{"*", {{"exit", code}}}});
        CommandRun result = run({"pipx"});
        EXPECT_TRUE(result.started);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status.text(), text);
        EXPECT_EQ(result.status.error().code, code);
    }
}

TEST_F(ProcessTest, OutputSplitAcrossWritesStaysWholeAndBrokenBytesAreReplaced) {
    world.onPath({"openclaw"});
    // "Жж" then a lone code-page byte 0x8E.
    world.configure("openclaw", {{"*", {{"stdout_hex", "d096d0b68e0a"}}}});
    EXPECT_EQ(run({"openclaw"}).output, "Жж\xEF\xBF\xBD\n");
}

TEST_F(ProcessTest, ADeadlineKillsTheWholeTree) {
    // cmd.exe runs the stand-in, which starts a child of its own holding the output.
    world.onPath({"npm"});
    world.configure("npm", {{"*", {{"stdout", "working\n"}, {"child_ms", 120000}, {"sleep_ms", 120000}}}});
    for (const Lifetime lifetime : {Lifetime::probe, Lifetime::install}) {
        SCOPED_TRACE(nameOf(lifetime));
        std::filesystem::remove(world.logPath());
        const auto started = Clock::now();
        // Long enough for cmd.exe, the stand-in and its child to start on a busy machine.
        CommandRun result = run({"npm", "install"}, OutputMode::Merged, 4s, lifetime);
        EXPECT_LT(Clock::now() - started, 30s);
        EXPECT_TRUE(result.timedOut);
        EXPECT_EQ(result.status.text(), "операция превысила время ожидания");
        EXPECT_EQ(result.output, "working\n");
        int processes = 0;
        for (const auto& r : world.runs()) {
            ++processes;
            EXPECT_FALSE(tovi::testing::processRuns(r["pid"])) << r.dump();
        }
        EXPECT_EQ(processes, 2);
    }
}

// A script looping on a prompt with no input keeps its output always ready: every
// read completes at once. The deadline must still fire, and the Client keeps only
// the end of the flood.
TEST_F(ProcessTest, ACommandFloodingItsOutputIsKilledAtTheDeadline) {
    world.onPath({"codex"});
    world.configure("codex", {{"*", {{"stdout", "Продолжить? [y/N] \n"}, {"repeat", true}}}});
    // An install's flood: nothing but the deadline can stop it.
    auto running = std::async(std::launch::async, [&] {
        return run({"codex"}, OutputMode::Merged, 1500ms, Lifetime::install);
    });
    // Only a guard against a runner that never returns, not a measure of speed.
    if (running.wait_for(120s) != std::future_status::ready) {
        for (const auto& r : world.runs()) tovi::testing::killProcess(r["pid"]);
        running.wait();
        FAIL() << "the deadline never fired";
    }
    const CommandRun result = running.get();
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status.text(), "операция превысила время ожидания");
    EXPECT_GT(result.output.size(), 0u);
    EXPECT_LE(result.output.size(), kKeptOutputBytes);
    EXPECT_EQ(lastCommandLine(result.output), "Продолжить? [y/N]");
    for (const auto& r : world.runs()) EXPECT_FALSE(tovi::testing::processRuns(r["pid"])) << r.dump();
}

TEST(OutputTailTest, KeepsTheLastMebibyteFromACharacterBoundary) {
    OutputTail tail;
    const std::string line = "ж" + std::string(98, 'x') + "\n";  // 101 bytes
    for (int i = 0; i < 30000; ++i) tail.add(line);
    tail.add("последняя строка");
    const std::string kept = tail.finish();
    EXPECT_LE(kept.size(), kKeptOutputBytes);
    EXPECT_GT(kept.size(), kKeptOutputBytes - 4);
    EXPECT_EQ(lastCommandLine(kept), "последняя строка");
    EXPECT_NE(static_cast<unsigned char>(kept[0]) & 0xC0, 0x80u) << "cut inside a character";
}

// A probe leaves nothing running behind it; an updater's helper may need to
// outlive the install command, so an install's is left alone.
TEST_F(ProcessTest, AGrandchildHoldingTheOutputIsNotWaitedForAfterTheProcessEnds) {
    world.onPath({"winget"});
    world.configure("winget", {{"*", {{"stdout", "Version: 1.2.3\n"}, {"child_ms", 60000}}}});
    for (const Lifetime lifetime : {Lifetime::probe, Lifetime::install}) {
        SCOPED_TRACE(nameOf(lifetime));
        std::filesystem::remove(world.logPath());
        const auto started = Clock::now();
        CommandRun result = run({"winget", "show"}, OutputMode::Merged, 20s, lifetime);
        EXPECT_LT(Clock::now() - started, 30s);
        EXPECT_TRUE(result.status.ok()) << result.status.text();
        EXPECT_EQ(result.output, "Version: 1.2.3\n");
        const auto child = world.waitForRun("winget-child");
        ASSERT_TRUE(child);
        if (lifetime == Lifetime::probe) {
            EXPECT_TRUE(tovi::testing::processEnds((*child)["pid"], 20s));
        } else {
            EXPECT_TRUE(tovi::testing::processRuns((*child)["pid"]));
        }
        tovi::testing::killProcess((*child)["pid"]);
    }
}

// npm's .cmd shims start a bare "node", which cmd.exe looks for in its current
// folder before the search path. The Client is often started from the folder it
// was downloaded to, where a node.exe may lie in wait.
TEST_F(ProcessTest, CommandsRunInTheProfileSoAPlantedProgramBesideTheClientNeverRuns) {
    const auto planted = world.root() / "Downloads";
    const auto real = world.root() / "nodejs";
    const auto shims = world.root() / "npm";
    const auto profile = world.root() / "profile";
    for (const auto& folder : {planted, real, shims, profile}) std::filesystem::create_directories(folder);
    const auto standin = tovi::testing::standinFolder("codex") / "codex.exe";
    std::filesystem::copy_file(standin, planted / "node.exe");
    std::filesystem::copy_file(standin, real / "node.exe");
    std::ofstream(shims / "tool.cmd", std::ios::binary) << "@node %*\r\n";
    // Unquoted, as cmd.exe itself reads the search path here.
    world.setSearchPath(tovi::testing::pathText(shims) + ";" + tovi::testing::pathText(real));
    world.env.set("USERPROFILE", tovi::testing::pathText(profile));

    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(planted);
    const CommandRun result = run({"tool", "--version"});
    std::filesystem::current_path(before);

    EXPECT_TRUE(result.status.ok()) << result.status.text();
    const auto runs = world.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(asciiLower(runs[0]["exe"].get<std::string>()),
              asciiLower(tovi::testing::pathText(real / "node.exe")));
    EXPECT_EQ(asciiLower(runs[0]["cwd"].get<std::string>()), asciiLower(tovi::testing::pathText(profile)));
}

TEST(CommandSearchTest, TheCurrentFolderIsLeftOutOfProgramSearch) {
    tovi::testing::ScopedEnv env;
    env.unset(kNoCurrentFolderSearchVariable);
    ASSERT_TRUE(NeedCurrentDirectoryForExePathW(L"node"));
    ASSERT_TRUE(excludeWorkingFolderFromCommandSearch().ok());
    EXPECT_EQ(lookupEnv(kNoCurrentFolderSearchVariable), "1");
    // What CreateProcess, cmd.exe and every child inheriting the variable consult.
    EXPECT_FALSE(NeedCurrentDirectoryForExePathW(L"node"));
}

const char kLifetimeVariable[] = "TOVI_TEST_COMMAND_LIFETIME";

// The child half of TheClientsExitEndsOnlyProbes: run as a program of its own, it
// starts a long command of the lifetime named in kLifetimeVariable on a thread and
// exits while waiting for it, as a Client closed early does; it waits first until
// the command's own child has started, so that a whole tree is running.
TEST(ClientExitTest, DISABLED_StartsACommandAndExits) {
    const std::string name = getEnv(kLifetimeVariable);
    Lifetime lifetime = Lifetime::noDeadline;
    for (const Lifetime l : {Lifetime::probe, Lifetime::install}) {
        if (name == nameOf(l)) lifetime = l;
    }
    std::thread([lifetime] {
        auto command = commandContext(contextFor(lifetime, 10min), {"codex"});
        if (command) (void)runCommand(*command, OutputMode::Merged);
    }).detach();
    const std::string log = getEnv("TOVI_STANDIN_LOG");
    for (int i = 0; i < 2000; ++i) {
        const Result<std::string> runs = readFile(log);
        if (runs && runs->find("\"codex-child\"") != std::string::npos) break;
        Sleep(10);
    }
    ExitProcess(0);
}

TEST_F(ProcessTest, TheClientsExitEndsOnlyProbes) {
    world.onPath({"codex"});
    world.configure("codex", {{"*", {{"child_ms", 120000}, {"sleep_ms", 120000}}}});
    const Result<std::string> self = moduleFileName(nullptr);
    ASSERT_TRUE(self.ok());
    for (const Lifetime lifetime : {Lifetime::probe, Lifetime::install, Lifetime::noDeadline}) {
        SCOPED_TRACE(nameOf(lifetime));
        std::filesystem::remove(world.logPath());
        world.env.set(kLifetimeVariable, nameOf(lifetime));
        // Started plainly, outside any job of the runner, as the Client itself is.
        std::wstring line = utf16(
            windowsCommandLine({*self, "--gtest_also_run_disabled_tests",
                                "--gtest_filter=ClientExitTest.DISABLED_StartsACommandAndExits"}));
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessW(utf16(*self).c_str(), line.data(), nullptr, nullptr, FALSE,
                                   CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi));
        const unique_handle client(pi.hProcess);
        const unique_handle clientThread(pi.hThread);
        ASSERT_EQ(WaitForSingleObject(client.get(), 120000), WAIT_OBJECT_0);
        const auto runs = world.runs();
        ASSERT_EQ(runs.size(), 2u) << "the command and its child";
        for (const auto& r : runs) {
            const unsigned long pid = r["pid"];
            if (lifetime == Lifetime::probe) {
                // Gone with the Client, long before the ten-minute deadline.
                EXPECT_TRUE(tovi::testing::processEnds(pid, 20s)) << r.dump();
            } else {
                EXPECT_TRUE(tovi::testing::processRuns(pid))
                    << "died with the Client: " << r.dump();
            }
            tovi::testing::killProcess(pid);
        }
    }
}

TEST_F(ProcessTest, OnlyTheStandardHandlesAreInherited) {
    world.onPath({"codex"});
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    unique_handle event(CreateEventW(&sa, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    world.env.set("TOVI_STANDIN_PROBE_HANDLE", std::to_string(reinterpret_cast<uintptr_t>(event.get())));
    EXPECT_TRUE(run({"codex"}).status.ok());
    event.reset();
    ASSERT_EQ(world.runs().size(), 1u);
    EXPECT_EQ(world.runs()[0]["probe_inherited"], false);
}

TEST_F(ProcessTest, PreparingFailsForABlankOrMissingProgram) {
    world.onPath({"codex"});
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{}, std::vector<std::string>{" \t"}}) {
        auto command = commandContext(CommandContext::withoutDeadline(), argv);
        ASSERT_FALSE(command.ok());
        EXPECT_EQ(command.error().text, "команда не задана");
    }
    auto missing = commandContext(CommandContext::withoutDeadline(), {"npm", "install"});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().text, "команда npm не найдена");
}

TEST_F(ProcessTest, StartFailureIsTheSystemError) {
    PreparedCommand command;
    command.program = tovi::testing::pathText(world.root() / "gone.exe");
    command.commandLine = "gone.exe";
    CommandRun result = runCommand(command, OutputMode::Merged);
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(result.status.ok());
    EXPECT_EQ(result.status.error().code, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace tovi::platform
