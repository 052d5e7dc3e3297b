// The key panel against the local test gateway: connecting a key it accepts and one
// it refuses, a restart with a stored key, a failed refresh, closing while it waits.
#include <gtest/gtest.h>

#include <regex>

#include "../support/planted_libraries.h"
#include "client_fixture.h"
#include "core/account/personal_key.h"
#include "test_gateway.h"

namespace tovi::uitest {
namespace {

constexpr char kOtherKey[] = "tovi-other-key-0002";

class ClientKeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing_gateway::available())
            << "the test gateway is not running (tools/with-test-gateway.sh)";
    }
    std::string fileBytes() const { return readText(profile_.keyFile()); }
    size_t requests() const { return testing_gateway::received(profile_.tag()).size(); }

    // Connects key through the window and waits for the outcome.
    static void connect(ClientRun& run, const std::string& key, const std::string& inlineText) {
        ASSERT_TRUE(setText(run.control(kKeyEdit), key));
        click(run.control(kConnectKey));
        EXPECT_TRUE(waitForText(run.control(kInline), inlineText, std::chrono::seconds(20)))
            << run.textOf(kInline);
        EXPECT_TRUE(isEnabled(run.control(kConnectKey)));
        EXPECT_TRUE(isEnabled(run.control(kRefresh)));
        EXPECT_TRUE(isEnabled(run.control(kKeyEdit)));
    }

    static void expectFullAccount(ClientRun& run, const std::string& key) {
        EXPECT_EQ(run.textOf(kKeyState), "Активен");
        EXPECT_EQ(run.textOf(kKeyDetail), "Тестовый аккаунт  ·  " + maskKey(key));
        EXPECT_EQ(run.textOf(kBalance), "$37.50");
        EXPECT_EQ(run.textOf(kSpent), "$12.50");
        EXPECT_EQ(run.textOf(kLimit), "$50.00");
        // 2030-01-02T03:04:05Z in whatever time zone the machine has.
        EXPECT_TRUE(
            std::regex_match(run.textOf(kExpiry), std::regex(R"(0[12]\.01\.2030 \d\d:\d\d)")))
            << run.textOf(kExpiry);
    }

    ClientProfile profile_;
};

TEST_F(ClientKeyTest, AcceptedKeyIsShownAndStored) {
    ClientRun run(profile_);
    ASSERT_TRUE(run.ok());
    connect(run, std::string("  ") + kDevKey + " ", "Ключ подключён и защищён Windows");
    expectFullAccount(run, kDevKey);
    EXPECT_FALSE(fileBytes().empty());
    const auto received = testing_gateway::received(profile_.tag());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(testing_gateway::header(received[0], "Authorization"),
              std::string("Bearer ") + kDevKey);
    run.close();
}

// A connect loads the lazily imported libraries (HTTP, data protection, shell).
TEST_F(ClientKeyTest, LibrariesPlantedBesideTheClientAreNeverLoaded) {
    const std::filesystem::path folder = profile_.home() / "app";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(clientExecutable(), folder / "tovi.hub.exe");
    ASSERT_TRUE(testing_support::plantLibraries(
        buildFolder() / "tests" / "standins" / "planted" / "planted.dll", folder));
    {
        ClientRun run(profile_, folder / "tovi.hub.exe");
        EXPECT_TRUE(run.ok());
        if (run.ok()) {
            connect(run, kDevKey, "Ключ подключён и защищён Windows");
            expectFullAccount(run, kDevKey);
            EXPECT_TRUE(run.waitForDetection());
            run.close();
        }
    }
    EXPECT_EQ(testing_support::loadedPlantedLibraries(folder), std::vector<std::string>{});
}

TEST_F(ClientKeyTest, RestartRefreshesTheStoredKey) {
    {
        ClientRun first(profile_);
        ASSERT_TRUE(first.ok());
        connect(first, kDevKey, "Ключ подключён и защищён Windows");
        first.close();
    }
    ClientRun second(profile_);
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(waitForText(second.control(kInline), "Данные обновлены", std::chrono::seconds(20)));
    expectFullAccount(second, kDevKey);
    EXPECT_EQ(requests(), 2u);
    second.close();
}

TEST_F(ClientKeyTest, RefusedKeyLeavesTheStoredOneAndFailedRefreshClearsTheFigures) {
    {
        ClientRun first(profile_);
        ASSERT_TRUE(first.ok());
        connect(first, kDevKey, "Ключ подключён и защищён Windows");
        first.close();
    }
    const std::string stored = fileBytes();
    ASSERT_FALSE(stored.empty());

    profile_.setScenario("empty:401");
    ClientRun second(profile_);
    ASSERT_TRUE(second.ok());
    // The refresh at start-up fails.
    EXPECT_TRUE(waitForText(second.control(kInline), "неверный или отключённый ключ",
                            std::chrono::seconds(20)));
    EXPECT_EQ(second.textOf(kKeyState), "Проверка не выполнена");
    EXPECT_EQ(second.textOf(kKeyDetail), maskKey(kDevKey));
    for (size_t figure : {kBalance, kSpent, kLimit, kExpiry}) EXPECT_EQ(second.textOf(figure), "—");

    // A connect the gateway refuses.
    ASSERT_TRUE(setText(second.control(kInline), ""));
    connect(second, kOtherKey, "неверный или отключённый ключ");
    EXPECT_EQ(second.textOf(kKeyState), "Ключ не подключён");
    EXPECT_EQ(second.textOf(kKeyDetail), "Проверка не завершена");
    EXPECT_EQ(fileBytes(), stored);

    // The refresh button checks the key in the box.
    click(second.control(kRefresh));
    EXPECT_TRUE(waitForText(second.control(kKeyDetail), maskKey(kOtherKey)));
    EXPECT_TRUE(
        waitForText(second.control(kKeyState), "Проверка не выполнена", std::chrono::seconds(20)));
    second.close();
}

// Enter in the entry box connects; while the check runs the entry and its buttons
// are off, and the keyboard waits on the next control that can take it (Tab goes on
// from there), then comes back to the entry.
TEST_F(ClientKeyTest, TheKeyboardStaysInTheWindowWhileTheKeyIsChecked) {
    profile_.setScenario("hang:4");
    ClientRun run(profile_);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(setText(run.control(kKeyEdit), kDevKey));
    ASSERT_TRUE(focus(run.control(kKeyEdit)));
    pressKey(run.control(kKeyEdit), VK_RETURN);
    ASSERT_TRUE(waitUntil([&] { return !isEnabled(run.control(kKeyEdit)); }));
    EXPECT_EQ(run.focused(), run.control(kShowKey)) << text(run.focused());
    pressKey(run.focused(), VK_TAB);
    // «Подключить ключ» and «Обновить» are off: Tab passes them.
    EXPECT_TRUE(waitUntil([&] { return run.focused() == run.control(kTelegram); }))
        << "focus on " << text(run.focused());
    // The user has moved the keyboard meanwhile: it stays where the user put it.
    ASSERT_TRUE(
        waitUntil([&] { return isEnabled(run.control(kKeyEdit)); }, std::chrono::seconds(20)));
    EXPECT_EQ(run.focused(), run.control(kTelegram)) << text(run.focused());

    // Left where it was handed, it comes back to the entry.
    ASSERT_TRUE(focus(run.control(kKeyEdit)));
    pressKey(run.control(kKeyEdit), VK_RETURN);
    ASSERT_TRUE(waitUntil([&] { return !isEnabled(run.control(kKeyEdit)); }));
    EXPECT_EQ(run.focused(), run.control(kShowKey)) << text(run.focused());
    ASSERT_TRUE(
        waitUntil([&] { return isEnabled(run.control(kKeyEdit)); }, std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return run.focused() == run.control(kKeyEdit); }))
        << "focus on " << text(run.focused());
    run.close();
}

TEST_F(ClientKeyTest, ClosingWhileTheGatewayHangsEndsTheProgram) {
    profile_.setScenario("hang:25");
    ClientRun run(profile_);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(setText(run.control(kKeyEdit), kDevKey));
    click(run.control(kConnectKey));
    ASSERT_TRUE(waitForText(run.control(kKeyState), "Проверяю ключ…"));
    EXPECT_FALSE(isEnabled(run.control(kConnectKey)));
    ASSERT_TRUE(waitUntil([&] { return requests() == 1; }));
    // The query is abandoned: the program ends long before the gateway would answer.
    EXPECT_TRUE(run.close(std::chrono::seconds(10)).has_value());
    EXPECT_FALSE(std::filesystem::exists(profile_.keyFile()));
}

}  // namespace
}  // namespace tovi::uitest
