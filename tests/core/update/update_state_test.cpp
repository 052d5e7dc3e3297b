/*
 * Tests the update flow's pure state logic. isNewerRelease compares an offer with the installed
 * version text, and afterCheck moves an UpdateState on after a check. updateBand turns a state
 * into the band's text, notes and action, and checkMayStart says whether a new check may begin.
 * downloadPercent turns byte counts into a percentage, and automaticChecksEnabled merges the
 * user's setting with policy. offer builds a well-formed UpdateManifest so that cases vary only
 * the version, and states are built by setting their fields directly against the installed version
 * "2.1.0".
 */
#include "core/update/update_state.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

// parseReleaseVersion is dereferenced without a check, so every caller passes a valid version
// string.
UpdateManifest offer(const char* version) {
    UpdateManifest m;
    m.version = *parseReleaseVersion(version);
    m.url = "https://d.example/s.exe";
    m.size = 100;
    m.sha256 = std::string(64, 'a');
    m.notes = "Новое";
    return m;
}

TEST(UpdateStateTest, OffersOnlyANewerVersion) {
    struct Case {
        const char* offered;
        const char* installed;
        bool newer;
    };
    // A pre-release of the installed version is older, and a release is newer than its own rc. A
    // version differing only in build metadata is not newer. Installed text that does not parse
    // ("unknown") makes no offer newer, so nothing is offered.
    const Case cases[] = {
        {"2.2.0", "2.1.0", true},       {"2.1.1", "2.1.0", true},
        {"2.1.0", "2.1.0", false},      {"2.0.9", "2.1.0", false},
        {"2.1.0-rc.1", "2.1.0", false}, {"2.2.0-rc.1", "2.1.0", true},
        {"2.1.0", "2.1.0-rc.2", true},  {"2.1.0+other", "2.1.0", false},
        {"9.9.9", "unknown", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNewerRelease(offer(c.offered), c.installed), c.newer)
            << c.offered << " over " << c.installed;
}

// Each check's outcome from each starting band: an automatic check shows only an
// offer, never an error or "nothing new"; a manual one always answers.
TEST(UpdateStateTest, ACheckMovesTheBandOn) {
    const Result<UpdateManifest> newer = offer("2.2.0"), same = offer("2.1.0");
    const Result<UpdateManifest> failed = Error{"сервер обновлений недоступен"};
    UpdateState shownOffer;
    shownOffer.phase = UpdatePhase::available;
    shownOffer.offer = offer("2.1.5");
    UpdateState checking;
    checking.phase = UpdatePhase::checking;
    struct Case {
        const char* what;
        UpdateState before;
        CheckOrigin origin;
        const Result<UpdateManifest>* outcome;
        UpdatePhase after;
        const char* version;  // the offer after, or "" for none
    };
    // An automatic check that fails keeps the offer already shown (2.1.5), and a newer result
    // replaces an older offer. A manual check always ends in available, upToDate or checkFailed.
    const Case cases[] = {
        {"auto, newer", {}, CheckOrigin::automatic, &newer, UpdatePhase::available, "2.2.0"},
        {"auto, same", {}, CheckOrigin::automatic, &same, UpdatePhase::none, ""},
        {"auto, failed", {}, CheckOrigin::automatic, &failed, UpdatePhase::none, ""},
        {"auto, failed over an offer", shownOffer, CheckOrigin::automatic, &failed,
         UpdatePhase::available, "2.1.5"},
        {"auto, newer over an older offer", shownOffer, CheckOrigin::automatic, &newer,
         UpdatePhase::available, "2.2.0"},
        {"manual, newer", checking, CheckOrigin::manual, &newer, UpdatePhase::available, "2.2.0"},
        {"manual, same", checking, CheckOrigin::manual, &same, UpdatePhase::upToDate, ""},
        {"manual, failed", checking, CheckOrigin::manual, &failed, UpdatePhase::checkFailed, ""},
    };
    for (const Case& c : cases) {
        const UpdateState s = afterCheck(c.before, c.origin, *c.outcome, "2.1.0");
        EXPECT_EQ(s.phase, c.after) << c.what;
        EXPECT_EQ(s.offer ? s.offer->version.text : "", c.version) << c.what;
    }
    // The error's text becomes reason, which the checkFailed band quotes after its colon.
    EXPECT_EQ(afterCheck(checking, CheckOrigin::manual, failed, "2.1.0").reason,
              "сервер обновлений недоступен");
}

TEST(UpdateStateTest, TheBandSaysEachStep) {
    struct Case {
        UpdatePhase phase;
        int percent;
        const char* reason;
        UpdateBand band;
    };
    // Only the none phase hides the band. checkFailed and failed offer "Повторить" (retry), and
    // available shows the notes with "Обновить" (update). The downloading text puts a space before
    // %. installing names the offered version, while upToDate names the installed one.
    const Case cases[] = {
        {UpdatePhase::none, 0, "", {}},
        {UpdatePhase::checking, 0, "", {true, "Проверяю обновления…", "", ""}},
        {UpdatePhase::upToDate, 0, "", {true, "Установлена последняя версия 2.1.0", "", ""}},
        {UpdatePhase::checkFailed,
         0,
         "нет соединения с сервером",
         {true, "Не удалось проверить обновления: нет соединения с сервером", "", "Повторить"}},
        {UpdatePhase::available, 0, "", {true, "Доступна версия 2.2.0", "Новое", "Обновить"}},
        {UpdatePhase::downloading, 45, "", {true, "Загружаю обновление… 45 %", "", ""}},
        {UpdatePhase::verifying, 100, "", {true, "Проверяю загруженное обновление…", "", ""}},
        {UpdatePhase::installing, 100, "", {true, "Устанавливаю версию 2.2.0…", "", ""}},
        {UpdatePhase::failed,
         0,
         "контрольная сумма не совпадает",
         {true, "Не удалось обновить: контрольная сумма не совпадает", "", "Повторить"}},
    };
    for (const Case& c : cases) {
        UpdateState s;
        s.phase = c.phase;
        s.percent = c.percent;
        s.reason = c.reason;
        // Phases that speak of the offer get one. checking, upToDate and checkFailed are left
        // without one to show that their text does not need it.
        if (c.phase != UpdatePhase::checkFailed && c.phase != UpdatePhase::upToDate &&
            c.phase != UpdatePhase::checking)
            s.offer = offer("2.2.0");
        const UpdateBand b = updateBand(s, "2.1.0");
        EXPECT_EQ(b.shown, c.band.shown) << c.band.text;
        EXPECT_EQ(b.text, c.band.text);
        EXPECT_EQ(b.notes, c.band.notes) << c.band.text;
        EXPECT_EQ(b.action, c.band.action) << c.band.text;
        // A check may start from a band that waits for the user, not during one.
        const bool busy = c.phase == UpdatePhase::checking || c.phase == UpdatePhase::downloading ||
                          c.phase == UpdatePhase::verifying || c.phase == UpdatePhase::installing;
        // A check is refused only in the four busy phases; every phase that waits for the user
        // allows one.
        EXPECT_EQ(checkMayStart(s), !busy) << c.band.text;
    }
}

TEST(UpdateStateTest, DownloadPercent) {
    // A total of zero gives 0 instead of dividing by zero.
    EXPECT_EQ(downloadPercent(0, 0), 0);
    EXPECT_EQ(downloadPercent(0, 200), 0);
    // 89 of 200 is 44.5, which is truncated to 44. Likewise 199 of 200 gives 99, so 100 appears
    // only when every byte has arrived.
    EXPECT_EQ(downloadPercent(89, 200), 44);  // never ahead of the bytes
    EXPECT_EQ(downloadPercent(199, 200), 99);
    EXPECT_EQ(downloadPercent(200, 200), 100);
    // A count beyond the total is capped at 100.
    EXPECT_EQ(downloadPercent(300, 200), 100);
    // A count near the size limit still gives 99, so multiplying it by 100 does not overflow.
    EXPECT_EQ(downloadPercent(kMaxUpdateSetupBytes - 1, kMaxUpdateSetupBytes), 99);
}

TEST(UpdateStateTest, ThePolicyWinsOverTheUsersChoice) {
    using V = std::optional<std::uint32_t>;
    struct Case {
        V user, policy;
        bool enabled;
    };
    // A policy of 1 turns checks off whatever the user chose. Any other policy value defers to the
    // user. The user's 0 turns checks off, while no setting, 1 or 5 leaves them on.
    const Case cases[] = {
        {{}, {}, true},  {0u, {}, false}, {1u, {}, true},  {5u, {}, true}, {{}, 1u, false},
        {1u, 1u, false}, {1u, 0u, true},  {0u, 0u, false}, {{}, 2u, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(automaticChecksEnabled(c.user, c.policy), c.enabled)
            << (c.user ? std::to_string(*c.user) : "-") << " "
            << (c.policy ? std::to_string(*c.policy) : "-");
}

}  // namespace
}  // namespace tovi
