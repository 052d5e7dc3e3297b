// The account warning and the figures kept fresh, through the real Client against
// the local test gateway: the warning of each kind above the key card with its
// button, an automatic refresh that brings a warning, one that fails and keeps the
// figures, and the user's refresh waiting for an automatic one.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "client_fixture.h"
#include "test_gateway.h"

namespace tovi::uitest {
namespace {

using std::chrono::seconds;

constexpr char kConnected[] = "Ключ подключён и защищён Windows";

RECT childRect(HWND parent, HWND child) {
    RECT r = windowRect(child);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class ClientWarningTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing_gateway::available())
            << "the test gateway is not running (tools/with-test-gateway.sh)";
    }
    size_t requests() const { return testing_gateway::received(profile_.tag()).size(); }

    static void connect(ClientRun& run) {
        ASSERT_TRUE(setText(run.control(kKeyEdit), kDevKey));
        click(run.control(kConnectKey));
        ASSERT_TRUE(waitForText(run.control(kInline), kConnected, seconds(20)))
            << run.textOf(kInline);
    }

    // The warning is shown as text, above the key card, inside the unscrolled
    // client area, with its button beside it.
    static void expectWarning(ClientRun& run, const std::string& text, const std::string& action) {
        EXPECT_TRUE(waitForText(run.control(kWarningText), text, seconds(10)))
            << run.textOf(kWarningText);
        EXPECT_TRUE(isVisible(run.control(kWarningText)));
        EXPECT_TRUE(isVisible(run.control(kWarningAction)));
        EXPECT_EQ(run.textOf(kWarningAction), action);
        RECT client{};
        GetClientRect(run.window(), &client);
        const RECT label = childRect(run.window(), run.control(kWarningText));
        const RECT button = childRect(run.window(), run.control(kWarningAction));
        const RECT keyTitle = childRect(run.window(), run.control(kKeyTitle));
        EXPECT_GE(label.top, 0);
        EXPECT_LE(label.bottom, keyTitle.top);
        EXPECT_LE(button.bottom, keyTitle.top);
        EXPECT_LT(label.right, button.left);
        EXPECT_LE(button.right, client.right);
    }

    ClientProfile profile_;
};

TEST_F(ClientWarningTest, EachWarningStandsAboveTheKeyCardBesideItsButton) {
    struct Case {
        const char* scenario;
        const char* warning;
        const char* action;
        const char* balance;
        const char* limit;
    };
    const Case cases[] = {
        {"low", "Баланс почти исчерпан: осталось $1.20", "Пополнить баланс", "$1.20", "$50.00"},
        {"usedup", "Баланс исчерпан", "Пополнить баланс", "$0.00", "$50.00"},
        // No personal limit: the card shows the amount the warning speaks of.
        {"nolimitlow", "Баланс почти исчерпан: осталось $1.50", "Пополнить баланс", "$1.50",
         "Без ограничения"},
        {"soon", "Действует ещё 2 дня", "Продлить ключ", "$37.50", "$50.00"},
        {"expired", "Срок действия ключа истёк", "Продлить ключ", "$37.50", "$50.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        profile_.setScenario(c.scenario);
        ClientRun run(profile_);
        ASSERT_TRUE(run.ok());
        EXPECT_FALSE(isVisible(run.control(kWarningText)));
        connect(run);
        expectWarning(run, c.warning, c.action);
        EXPECT_EQ(run.textOf(kBalance), c.balance);
        EXPECT_EQ(run.textOf(kLimit), c.limit);
        EXPECT_FALSE(isVisible(run.control(kStaleNote)));
        EXPECT_TRUE(saveScreenshot(
                        run.window(),
                        screenshotFolder() / ("client-warning-" + std::string(c.scenario) + ".bmp"))
                        .ok());
        run.close();
    }
}

TEST_F(ClientWarningTest, AnAllWellAccountShowsNoWarning) {
    ClientRun run(profile_);
    ASSERT_TRUE(run.ok());
    connect(run);
    EXPECT_EQ(run.textOf(kBalance), "$37.50");
    EXPECT_FALSE(isVisible(run.control(kWarningText)));
    EXPECT_FALSE(isVisible(run.control(kWarningAction)));
    run.close();
}

// Tab follows the page from the top. From the window itself (no control has the
// keyboard, as while the key panel is busy) the band's button comes first, above
// the key card; without a warning the key entry does, as it always did.
TEST_F(ClientWarningTest, TabReachesTheWarningButtonBeforeTheKeyCard) {
    struct Case {
        const char* scenario;
        bool warned;
        std::vector<size_t> order;  // of the focus, one Tab each
    };
    const Case cases[] = {
        {"low", true, {kWarningAction, kKeyEdit, kShowKey}},
        {"full", false, {kKeyEdit, kShowKey}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        profile_.setScenario(c.scenario);
        ClientRun run(profile_);
        ASSERT_TRUE(run.ok());
        connect(run);
        EXPECT_EQ(isVisible(run.control(kWarningAction)), c.warned);
        ASSERT_TRUE(focus(run.window()));
        for (size_t expected : c.order) {
            pressKey(run.focused(), VK_TAB);
            EXPECT_TRUE(waitUntil([&] { return run.focused() == run.control(expected); }))
                << "expected " << run.textOf(expected) << ", focus on " << text(run.focused());
        }
        run.close();
    }
}

// The interval shortened to 2 s for the test (a developer run's variable).
class ClientAutoRefreshTest : public ClientWarningTest {
  protected:
    void SetUp() override {
        ClientWarningTest::SetUp();
        profile_.setVariable("TOVIHUB_STATUS_REFRESH_SECONDS", "2");
    }
};

TEST_F(ClientAutoRefreshTest, ARefreshThatBringsAWarningShowsIt) {
    profile_.setScenario("seq:full|low");
    ClientRun run(profile_);
    ASSERT_TRUE(run.ok());
    connect(run);
    EXPECT_EQ(run.textOf(kBalance), "$37.50");
    expectWarning(run, "Баланс почти исчерпан: осталось $1.20", "Пополнить баланс");
    EXPECT_EQ(run.textOf(kBalance), "$1.20");
    EXPECT_GE(requests(), 2u);
    run.close();
}

TEST_F(ClientAutoRefreshTest, AFailedRefreshKeepsTheFiguresAndTheUsersOwnClearsThem) {
    profile_.setScenario("seq:low|message:503,шлюз на обслуживании");
    ClientRun run(profile_);
    ASSERT_TRUE(run.ok());
    connect(run);
    ASSERT_TRUE(waitUntil([&] { return isVisible(run.control(kStaleNote)); }, seconds(20)));
    EXPECT_TRUE(std::regex_match(
        run.textOf(kStaleNote),
        std::regex(R"(обновлено в \d\d:\d\d · обновить не удалось, показаны прежние данные)")))
        << run.textOf(kStaleNote);
    EXPECT_EQ(run.textOf(kInline), "Не удалось обновить данные: шлюз на обслуживании");
    EXPECT_EQ(run.textOf(kBalance), "$1.20");
    EXPECT_EQ(run.textOf(kLimit), "$50.00");
    EXPECT_EQ(run.textOf(kKeyState), "Активен");
    EXPECT_EQ(run.textOf(kWarningText), "Баланс почти исчерпан: осталось $1.20");
    EXPECT_TRUE(saveScreenshot(run.window(), screenshotFolder() / "client-stale-figures.bmp").ok());
    // Later failures keep them too.
    const size_t failed = requests();
    ASSERT_TRUE(waitUntil([&] { return requests() > failed; }, seconds(20)));
    EXPECT_EQ(run.textOf(kBalance), "$1.20");

    // «Обновить» keeps its own way: a failure clears the figures and the warning.
    ASSERT_TRUE(waitUntil([&] { return isEnabled(run.control(kRefresh)); }));
    click(run.control(kRefresh));
    ASSERT_TRUE(waitForText(run.control(kKeyState), "Проверка не выполнена", seconds(20)));
    for (size_t figure : {kBalance, kSpent, kLimit, kExpiry}) EXPECT_EQ(run.textOf(figure), "—");
    EXPECT_FALSE(isVisible(run.control(kWarningText)));
    EXPECT_FALSE(isVisible(run.control(kStaleNote)));
    run.close();
}

// Never two queries at once: «Обновить» pressed while an automatic query hangs
// waits for it, then asks on its own.
TEST_F(ClientAutoRefreshTest, TheUsersRefreshWaitsForTheAutomaticOne) {
    profile_.setScenario("seq:full|hang:6|full");
    ClientRun run(profile_);
    ASSERT_TRUE(run.ok());
    connect(run);
    ASSERT_TRUE(waitUntil([&] { return requests() == 2; }, seconds(20)));
    click(run.control(kRefresh));
    EXPECT_TRUE(waitUntil([&] { return !isEnabled(run.control(kRefresh)); }, seconds(5)));
    std::this_thread::sleep_for(seconds(2));
    EXPECT_EQ(requests(), 2u);
    ASSERT_TRUE(waitForText(run.control(kInline), "Данные обновлены", seconds(30)))
        << run.textOf(kInline);
    EXPECT_GE(requests(), 3u);
    EXPECT_EQ(run.textOf(kBalance), "$37.50");
    EXPECT_FALSE(isVisible(run.control(kStaleNote)));
    run.close();
}

// A refresh that ends the warning hides its button; a keyboard user who was on it
// goes on to the key entry below, and Tab goes on from there.
TEST_F(ClientAutoRefreshTest, AWarningButtonThatGoesHandsTheKeyboardOn) {
    profile_.setScenario("seq:low|low|low|full");
    ClientRun run(profile_);
    ASSERT_TRUE(run.ok());
    connect(run);
    ASSERT_TRUE(isVisible(run.control(kWarningAction)));
    ASSERT_TRUE(focus(run.control(kWarningAction)));
    ASSERT_TRUE(waitUntil([&] { return !isVisible(run.control(kWarningAction)); }, seconds(20)));
    EXPECT_EQ(run.focused(), run.control(kKeyEdit)) << text(run.focused());
    pressKey(run.focused(), VK_TAB);
    EXPECT_TRUE(waitUntil([&] { return run.focused() == run.control(kShowKey); }))
        << "focus on " << text(run.focused());
    run.close();
}

// While every refresh fails, the kept figures' reply still ages: the end of validity
// it names comes and the band says so, although no reply since has said it.
TEST_F(ClientAutoRefreshTest, TheWarningFollowsTheClockWhileRefreshesFail) {
    profile_.setScenario("seq:endsin:15|message:503,шлюз на обслуживании");
    ClientRun run(profile_);
    ASSERT_TRUE(run.ok());
    connect(run);
    EXPECT_TRUE(std::regex_match(run.textOf(kWarningText),
                                 std::regex(R"(Истекает (сегодня|завтра) в \d\d:\d\d)")))
        << run.textOf(kWarningText);
    ASSERT_TRUE(waitUntil([&] { return isVisible(run.control(kStaleNote)); }, seconds(20)));
    EXPECT_TRUE(waitForText(run.control(kWarningText), "Срок действия ключа истёк", seconds(40)))
        << run.textOf(kWarningText);
    expectWarning(run, "Срок действия ключа истёк", "Продлить ключ");
    EXPECT_EQ(run.textOf(kKeyState), "Срок Действия Истёк");
    // Still the old reply's figures, greyed: no refresh has succeeded.
    EXPECT_TRUE(isVisible(run.control(kStaleNote)));
    EXPECT_EQ(run.textOf(kBalance), "$37.50");
    EXPECT_TRUE(saveScreenshot(run.window(), screenshotFolder() / "client-warning-aged.bmp").ok());
    run.close();
}

TEST_F(ClientWarningTest, Screenshots) {
    profile_.setScenario("nolimitlow");
    ClientRun run(profile_);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.waitForDetection());
    connect(run);
    expectWarning(run, "Баланс почти исчерпан: осталось $1.50", "Пополнить баланс");
    struct Shot {
        const char* name;
        unsigned dpi;
        int width, height;
    };
    for (const Shot& shot :
         {Shot{"client-warning-96", 96, 1120, 840}, Shot{"client-warning-144", 144, 1366, 728}}) {
        ASSERT_TRUE(
            sendWithTimeout(run.window(), WM_DPICHANGED, MAKEWPARAM(shot.dpi, shot.dpi), 0));
        ASSERT_TRUE(
            SetWindowPos(run.window(), nullptr, 0, 0, shot.width, shot.height, SWP_NOZORDER));
        const Status saved =
            saveScreenshot(run.window(), screenshotFolder() / (std::string(shot.name) + ".bmp"));
        EXPECT_TRUE(saved.ok()) << shot.name << ": " << saved.text();
    }
    run.close();
}

}  // namespace
}  // namespace tovi::uitest
