// «Подключить» on an agent row writes only the stored key, and never one the gateway
// refused: a key disabled by the seller, a new key refused or never connected, a key
// accepted again, and a refresh that got no answer at all.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "test_gateway.h"

namespace tovi::uitest {
namespace {

using std::chrono::seconds;

constexpr char kOtherKey[] = "tovi-other-key-0002";
constexpr char kDisabled[] = "message:401,ключ отключён продавцом";
constexpr char kDisabledThenAccepted[] = "seq:message:401,ключ отключён продавцом|full";
constexpr char kAcceptedThenDisabled[] = "seq:full|message:401,ключ отключён продавцом";
constexpr char kNobodyListens[] = "http://127.0.0.1:1";
constexpr char kRefusedActivity[] = "Шлюз отклонил этот ключ: ключ отключён продавцом";
constexpr char kConnectKeyFirst[] = "Сначала подключите ключ доступа";
constexpr char kConnected[] = "Claude Code подключён";
constexpr char kOriginalSettings[] = "{\"theme\": \"dark\"}\n";

enum class KeyButton { none, connectKey, refresh };

struct AgentKeyCase {
    const char* name;
    bool keyStored;           // an earlier run connected kDevKey
    const char* gateway;      // this run's scenario, or a root of its own ("http…")
    const char* startInline;  // the start-up refresh's outcome; nullptr without a stored key
    const char* typed;        // the box before the click; nullptr: as start-up left it
    KeyButton press;          // pressed before the click, with the outcome pressInline
    const char* pressInline;
    const char* activity;  // after «Подключить» on Claude Code
    const char* written;   // the key settings.json holds then; nullptr: the file is untouched
};

void PrintTo(const AgentKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class ClientAgentKeyTest : public testing::TestWithParam<AgentKeyCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing_gateway::available())
            << "the test gateway is not running (tools/with-test-gateway.sh)";
        std::filesystem::create_directories(claudeFolder());
        std::ofstream(settingsFile(), std::ios::binary) << kOriginalSettings;
    }
    std::filesystem::path claudeFolder() const { return profile_.home() / ".claude"; }
    std::filesystem::path settingsFile() const { return claudeFolder() / "settings.json"; }
    size_t filesBesideSettings() const {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(claudeFolder())) {
            if (entry.path().filename() != "settings.json") ++count;
        }
        return count;
    }
    // Connects kDevKey in a run of its own, so that the next run starts with it stored.
    void storeDevKey() {
        ClientRun first(profile_);
        ASSERT_TRUE(first.ok());
        ASSERT_TRUE(setText(first.control(kKeyEdit), kDevKey));
        click(first.control(kConnectKey));
        ASSERT_TRUE(
            waitForText(first.control(kInline), "Ключ подключён и защищён Windows", seconds(20)))
            << first.textOf(kInline);
        first.close();
    }

    ClientProfile profile_;
};

TEST_P(ClientAgentKeyTest, WritesOnlyTheStoredKeyTheGatewayHasNotRefused) {
    const AgentKeyCase& c = GetParam();
    if (c.keyStored) {
        ASSERT_NO_FATAL_FAILURE(storeDevKey());
    }
    if (std::string_view(c.gateway).rfind("http", 0) == 0) {
        profile_.setGatewayRoot(c.gateway);
    } else {
        profile_.setScenario(c.gateway);
    }

    ClientRun run(profile_);
    ASSERT_TRUE(run.ok());
    // The detection's count must not overwrite the words under test.
    ASSERT_TRUE(run.waitForDetection());
    if (c.startInline) {
        ASSERT_TRUE(waitForText(run.control(kInline), c.startInline, seconds(20)))
            << run.textOf(kInline);
    }
    if (c.typed) {
        ASSERT_TRUE(setText(run.control(kKeyEdit), c.typed));
    }
    if (c.press != KeyButton::none) {
        click(run.control(c.press == KeyButton::connectKey ? kConnectKey : kRefresh));
        ASSERT_TRUE(waitForText(run.control(kInline), c.pressInline, seconds(20)))
            << run.textOf(kInline);
    }

    click(run.row(kClaudeCode, kRowConnect));
    EXPECT_TRUE(waitForText(run.control(kActivity), c.activity, seconds(30)))
        << run.textOf(kActivity);
    const std::string settings = readText(settingsFile());
    if (c.written) {
        EXPECT_NE(settings.find(c.written), std::string::npos) << settings;
    } else {
        EXPECT_EQ(settings, kOriginalSettings);
        EXPECT_EQ(filesBesideSettings(), 0u);  // not even a backup
        EXPECT_TRUE(isEnabled(run.row(kClaudeCode, kRowConnect)));
    }
    run.close();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ClientAgentKeyTest,
    testing::Values(AgentKeyCase{"StoredKeyDisabledBySeller", true, kDisabled,
                                 "ключ отключён продавцом", nullptr, KeyButton::none, nullptr,
                                 kRefusedActivity, nullptr},
                    AgentKeyCase{"StoredKeyDisabledAndBoxEmptied", true, kDisabled,
                                 "ключ отключён продавцом", "", KeyButton::none, nullptr,
                                 kRefusedActivity, nullptr},
                    AgentKeyCase{"StoredKeyRefreshGotNoAnswer", true, kNobodyListens,
                                 "нет соединения с сервером", nullptr, KeyButton::none, nullptr,
                                 kConnected, kDevKey},
                    AgentKeyCase{"NewKeyRefusedByConnectKey", true, kAcceptedThenDisabled,
                                 "Данные обновлены", kOtherKey, KeyButton::connectKey,
                                 "ключ отключён продавцом", kRefusedActivity, nullptr},
                    AgentKeyCase{"NewKeyNeverConnected", true, "full", "Данные обновлены",
                                 kOtherKey, KeyButton::none, nullptr, kConnectKeyFirst, nullptr},
                    AgentKeyCase{"StoredKeyAcceptedAgainByRefresh", true, kDisabledThenAccepted,
                                 "ключ отключён продавцом", nullptr, KeyButton::refresh,
                                 "Данные обновлены", kConnected, kDevKey},
                    AgentKeyCase{"StoredKeyAcceptedAgainByConnectKey", true, kDisabledThenAccepted,
                                 "ключ отключён продавцом", nullptr, KeyButton::connectKey,
                                 "Ключ подключён и защищён Windows", kConnected, kDevKey},
                    AgentKeyCase{"EmptyBoxUsesTheStoredKey", true, "full", "Данные обновлены", "",
                                 KeyButton::none, nullptr, kConnected, kDevKey},
                    AgentKeyCase{"NoKeyAnywhere", false, "full", nullptr, "", KeyButton::none,
                                 nullptr, kConnectKeyFirst, nullptr}),
    [](const testing::TestParamInfo<AgentKeyCase>& tested) {
        return std::string(tested.param.name);
    });

}  // namespace
}  // namespace tovi::uitest
