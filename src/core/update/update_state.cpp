/*
 * Maps each update phase to the band's words and works out the state after a check; the other
 * helpers answer whether a check may start, the download percentage and whether automatic checks
 * run. afterCheck relies on isNewerRelease to choose between an offer and the outcomes only a
 * manual check reports.
 */
#include "core/update/update_state.h"

namespace tovi {

UpdateBand updateBand(const UpdateState& s, std::string_view installedVersion) {
    // Empty when there is no offer, so a phase that names the version without one shows only its
    // lead text.
    const std::string version = s.offer ? s.offer->version.text : std::string();
    switch (s.phase) {
        case UpdatePhase::none:
            return {};
        case UpdatePhase::checking:
            return {true, "Проверяю обновления…", "", ""};
        case UpdatePhase::upToDate:
            return {true, "Установлена последняя версия " + std::string(installedVersion), "", ""};
        case UpdatePhase::checkFailed:
            return {true, "Не удалось проверить обновления: " + s.reason, "", "Повторить"};
        case UpdatePhase::available:
            return {true, "Доступна версия " + version, s.offer ? s.offer->notes : "", "Обновить"};
        case UpdatePhase::downloading:
            return {true, "Загружаю обновление… " + std::to_string(s.percent) + " %", "", ""};
        case UpdatePhase::verifying:
            return {true, "Проверяю загруженное обновление…", "", ""};
        case UpdatePhase::installing:
            return {true, "Устанавливаю версию " + version + "…", "", ""};
        case UpdatePhase::failed:
            return {true, "Не удалось обновить: " + s.reason, "", "Повторить"};
    }
    return {};
}

bool isNewerRelease(const UpdateManifest& offer, std::string_view installedVersion) {
    const std::optional<ReleaseVersion> installed = parseReleaseVersion(installedVersion);
    return installed && compareReleaseVersions(offer.version, *installed) > 0;
}

UpdateState afterCheck(const UpdateState& now, CheckOrigin origin,
                       const Result<UpdateManifest>& outcome, std::string_view installedVersion) {
    // A newer offer replaces the whole state whatever now.phase is, which resets percent and
    // clears reason.
    if (outcome && isNewerRelease(*outcome, installedVersion)) {
        UpdateState s;
        s.phase = UpdatePhase::available;
        s.offer = *outcome;
        return s;
    }
    // An automatic check that fails or finds nothing newer returns now unchanged, keeping any band
    // already shown.
    if (origin == CheckOrigin::automatic) return now;
    UpdateState s;
    if (outcome) {
        s.phase = UpdatePhase::upToDate;
    } else {
        s.phase = UpdatePhase::checkFailed;
        s.reason = outcome.error().text;
    }
    return s;
}

bool checkMayStart(const UpdateState& now) {
    switch (now.phase) {
        case UpdatePhase::checking:
        case UpdatePhase::downloading:
        case UpdatePhase::verifying:
        case UpdatePhase::installing:
            return false;
        default:
            return true;
    }
}

int downloadPercent(std::uint64_t received, std::uint64_t total) {
    if (total == 0) return 0;
    if (received >= total) return 100;
    // Example: 405000 of 812345 gives 40500000 / 812345 = 49. Truncation keeps any value below
    // total under 100.
    return static_cast<int>(received * 100 / total);
}

bool automaticChecksEnabled(std::optional<std::uint32_t> userAutoUpdate,
                            std::optional<std::uint32_t> policyDisableAutoUpdate) {
    // An absent policy value is unequal to 1 and an absent user value unequal to 0, so with
    // nothing set the checks run; a policy value other than 1 leaves the choice to the user.
    if (policyDisableAutoUpdate == 1u) return false;
    return userAutoUpdate != 0u;
}

}  // namespace tovi
