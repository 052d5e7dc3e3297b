// The updater end to end, run by tests/tools/check_update.py: an installed signed
// Client of this version, the test gateway offering a signed setup of a higher
// version (and faulty ones), the band, the download, the setup started once the
// Client has closed, and the new Client running. Each refusal leaves the installed
// Client as it was.
//
// The check program passes the setup to install first in TOVI_UPDATE_OLD_SETUP and
// serves, through the gateway's "release" scenarios, new.exe (the higher version,
// signed as the Client is), other.exe (the same setup signed by another certificate)
// and old.exe (this version again).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "../installer/setup_world.h"
#include "../support/scoped_registry_value.h"
#include "client_fixture.h"
#include "platform/environment.h"
#include "test_gateway.h"

namespace tovi::uitest {
namespace {

namespace gw = testing_gateway;
using std::chrono::seconds;

constexpr char kOldVersion[] = "2.1.0";
constexpr char kNewVersion[] = "2.2.0";

std::string releaseRoot(const std::string& tag, const std::string& scenario) {
    return gw::root("https", gw::httpsPort(), tag, scenario);
}

// The download folders in the temporary folder this test shares with the Client.
std::vector<std::filesystem::path> downloadFolders() {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec))
        if (entry.path().filename().wstring().rfind(L"tovi.hub-update-", 0) == 0)
            found.push_back(entry.path());
    return found;
}

class UpdateJourney : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gw::available()) << "run through tools/with-test-gateway.sh";
        ASSERT_TRUE(gw::trustTestCa());
        // Read as UTF-16: the setup's name is Cyrillic.
        const std::string setup = platform::getEnv("TOVI_UPDATE_OLD_SETUP");
        ASSERT_FALSE(setup.empty()) << "TOVI_UPDATE_OLD_SETUP names the setup to install first";
        oldSetup_ = platform::utf16(setup);
        profile_.onPath({"powershell"});
    }

    std::filesystem::path installedClient() const {
        return profile_.localAppData() / "Programs" / "tovi.hub" / "tovi.hub.exe";
    }
    std::string installedVersion() const {
        return platform::utf8(testing::uninstallValue(L"DisplayVersion").value_or(L""));
    }

    void installOld() {
        LaunchSpec spec;
        spec.program = oldSetup_;
        spec.arguments = {"/S"};
        spec.environment = profile_.environment();
        auto setup = Process::start(spec);
        ASSERT_TRUE(setup) << setup.error().text;
        EXPECT_EQ(setup->waitForExit(seconds(120)), 0u);
        ASSERT_TRUE(std::filesystem::exists(installedClient()));
        EXPECT_EQ(installedVersion(), kOldVersion);
    }

    // The installed Client against a gateway root of the test's choosing.
    std::unique_ptr<ClientRun> start(const std::string& root) {
        profile_.setGatewayRoot(root);
        auto run = std::make_unique<ClientRun>(profile_, installedClient());
        EXPECT_TRUE(run->ok()) << "the installed Client's window";
        return run;
    }

    // «Проверить обновления» and the band's answer.
    static bool checkAndWait(ClientRun& run, const std::string& text) {
        if (!isVisible(run.control(kCheckUpdates))) return false;
        click(run.control(kCheckUpdates));
        return waitForText(run.control(kUpdateText), text, seconds(60));
    }

    ClientProfile profile_;
    std::filesystem::path oldSetup_;
};

TEST_F(UpdateJourney, RefusesEveryFaultThenUpdates) {
    ASSERT_NO_FATAL_FAILURE(installOld());
    const std::string offered = std::string("Доступна версия ") + kNewVersion;

    // Checks the user asks for always answer, with the reason when they fail.
    const struct {
        const char* what;
        std::string root;
        std::string band;
    } checks[] = {
        {"equal version", releaseRoot(gw::freshTag(), "release:old.exe,2.1.0"),
         std::string("Установлена последняя версия ") + kOldVersion},
        {"wrong manifest signature", releaseRoot(gw::freshTag(), "release:new.exe,2.2.0,badsig"),
         "Не удалось проверить обновления: сведения об обновлении не подписаны издателем tovi.hub"},
        {"address on http", releaseRoot(gw::freshTag(), "release:new.exe,2.2.0,http"),
         "Не удалось проверить обновления: адрес загрузки обновления не защищён (не https)"},
        {"no gateway", "https://localhost:1/nothing",
         "Не удалось проверить обновления: сервер обновлений недоступен"},
    };
    for (const auto& c : checks) {
        auto run = start(c.root);
        ASSERT_TRUE(run->ok()) << c.what;
        EXPECT_TRUE(checkAndWait(*run, c.band)) << c.what << ": " << run->textOf(kUpdateText);
        EXPECT_EQ(run->close(seconds(20)), 0u) << c.what;
    }

    // Offers whose setup must never run: the band says why and offers to try again.
    const struct {
        const char* what;
        const char* scenario;
        const char* reason;
    } refusals[] = {
        {"flipped byte", "release:new.exe,2.2.0,flip",
         "контрольная сумма загруженного обновления не совпадает"},
        {"another certificate", "release:other.exe,2.2.0",
         "установщик обновления подписан другим издателем"},
        {"larger than announced", "release:new.exe,2.2.0,big",
         "сервер прислал больше, чем объявлено"},
    };
    for (const auto& r : refusals) {
        auto run = start(releaseRoot(gw::freshTag(), r.scenario));
        ASSERT_TRUE(run->ok()) << r.what;
        ASSERT_TRUE(checkAndWait(*run, offered)) << r.what << ": " << run->textOf(kUpdateText);
        click(run->control(kUpdateAction));
        EXPECT_TRUE(waitForText(run->control(kUpdateText),
                                std::string("Не удалось обновить: ") + r.reason, seconds(120)))
            << r.what << ": " << run->textOf(kUpdateText);
        EXPECT_EQ(run->textOf(kUpdateAction), "Повторить") << r.what;
        if (r.scenario == refusals[0].scenario) {
            EXPECT_TRUE(
                saveScreenshot(run->window(), screenshotFolder() / "update-refused.bmp").ok());
        }
        EXPECT_EQ(run->close(seconds(20)), 0u) << r.what;
        EXPECT_EQ(installedVersion(), kOldVersion) << r.what;
        // The refused file is gone with its folder.
        EXPECT_EQ(downloadFolders(), std::vector<std::filesystem::path>{}) << r.what;
    }

    // Automatic checks turned off by the user, or by the administrator's policy
    // whatever the user chose: no request at all, while a manual check still works.
    profile_.setVariable("TOVIHUB_UPDATE_FIRST_CHECK_SECONDS", "1");
    {
        testing_support::ScopedRegistryValue user(HKEY_CURRENT_USER, L"Software\\tovi.hub",
                                                  L"AutoUpdate");
        testing_support::ScopedRegistryValue policy(
            HKEY_LOCAL_MACHINE, L"Software\\Policies\\tovi.hub", L"DisableAutoUpdate");
        for (const bool byPolicy : {false, true}) {
            user.setDword(byPolicy ? 1 : 0);
            if (byPolicy) policy.setDword(1);
            const std::string tag = gw::freshTag();
            auto run = start(releaseRoot(tag, "release:new.exe,2.2.0"));
            ASSERT_TRUE(run->ok());
            EXPECT_FALSE(waitUntil([&] { return !gw::received(tag).empty(); }, seconds(5)))
                << (byPolicy ? "policy" : "user");
            EXPECT_TRUE(checkAndWait(*run, offered)) << run->textOf(kUpdateText);
            EXPECT_EQ(run->close(seconds(20)), 0u);
        }
    }

    // An automatic check that fails shows nothing at all: one refused for its
    // signature (the request seen arriving), one to a gateway that does not answer.
    for (const bool answers : {true, false}) {
        const std::string tag = gw::freshTag();
        auto run = start(answers ? releaseRoot(tag, "release:new.exe,2.2.0,badsig")
                                 : "https://localhost:1/nothing");
        ASSERT_TRUE(run->ok());
        if (answers) {
            ASSERT_TRUE(waitUntil([&] { return !gw::received(tag).empty(); }, seconds(60)))
                << "no automatic check";
        }
        // An absence can only be watched for a while: either failure comes within a
        // second of the check.
        EXPECT_FALSE(waitUntil([&] { return isVisible(run->control(kUpdateText)); }, seconds(5)))
            << run->textOf(kUpdateText);
        EXPECT_EQ(run->close(seconds(20)), 0u);
    }

    // The automatic check finds the new version; the server stops sending half way
    // (the band counts 50 %), then drops the connection, and the download is resumed;
    // the Client closes, the setup installs and starts the new Client.
    const std::string tag = gw::freshTag();
    auto run = start(releaseRoot(tag, "release:new.exe,2.2.0,stall"));
    ASSERT_TRUE(run->ok());
    ASSERT_TRUE(waitForText(run->control(kUpdateText), offered, seconds(60)))
        << run->textOf(kUpdateText);
    EXPECT_EQ(run->textOf(kUpdateNotes), "Тестовое обновление");
    EXPECT_EQ(run->textOf(kUpdateAction), "Обновить");
    EXPECT_TRUE(saveScreenshot(run->window(), screenshotFolder() / "update-available.bmp").ok());
    click(run->control(kUpdateAction));
    EXPECT_TRUE(waitForText(run->control(kUpdateText), "Загружаю обновление… 50 %", seconds(20)))
        << run->textOf(kUpdateText);
    EXPECT_EQ(run->process().waitForExit(seconds(180)), 0u) << run->textOf(kUpdateText);
    HWND window = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto ids = testing::processesOf(installedClient());
            if (ids.size() != 1) return false;
            window = waitForWindow(ids.front(), kWindowClass, seconds(1));
            return window != nullptr && isVisible(window);
        },
        seconds(180)))
        << "the new Client did not start";
    const std::vector<HWND> controls = childControls(window);
    ASSERT_GT(controls.size(), kVersion);
    EXPECT_EQ(text(controls[kVersion]), std::string("DESKTOP  ·  v") + kNewVersion);
    EXPECT_EQ(installedVersion(), kNewVersion);
    // The download resumed where the connection broke.
    const auto requests = gw::received(tag);
    int fileRequests = 0;
    bool resumed = false;
    for (const auto& r : requests) {
        if (r["path"].get<std::string>().find("/tovihub/update/setup.exe") == std::string::npos)
            continue;
        ++fileRequests;
        resumed = resumed || gw::header(r, "Range").rfind("bytes=", 0) == 0;
    }
    EXPECT_EQ(fileRequests, 2);
    EXPECT_TRUE(resumed);
    // The new Client removes the folder the setup ran from.
    EXPECT_TRUE(waitUntil([] { return downloadFolders().empty(); }, seconds(30)));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(
        waitUntil([&] { return testing::processesOf(installedClient()).empty(); }, seconds(30)));
}

}  // namespace
}  // namespace tovi::uitest
