#pragma once
// What the update band says at each step of a check, a download and an install,
// and how a check's outcome moves it on. The window holds one UpdateState and shows
// updateBand() of it.
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/error.h"
#include "core/update/update_manifest.h"

namespace tovi {

enum class UpdatePhase {
    none,         // no band
    checking,     // a check the user asked for runs
    upToDate,     // the user's check found nothing newer
    checkFailed,  // the user's check failed; its button checks again
    available,    // a newer version is offered; its button updates
    downloading,
    verifying,
    installing,  // the setup runs; the Client closes
    failed,      // the update failed; the installed Client is as it was; its button tries again
};

struct UpdateState {
    UpdatePhase phase = UpdatePhase::none;
    std::optional<UpdateManifest> offer;  // from available on
    int percent = 0;                      // downloading
    std::string reason;                   // checkFailed, failed
};

enum class CheckOrigin { automatic, manual };

// The band's words and its button's caption (empty: no button).
struct UpdateBand {
    bool shown = false;
    std::string text;
    std::string notes;
    std::string action;
};

UpdateBand updateBand(const UpdateState& state, std::string_view installedVersion);

// Whether an offer is newer than the running version. A version that does not read
// is never newer.
bool isNewerRelease(const UpdateManifest& offer, std::string_view installedVersion);

// The state after a check. An automatic check only ever brings an offer: its
// failure, and its finding nothing newer, leave the band as it was. A manual one
// always says how it went.
UpdateState afterCheck(const UpdateState& now, CheckOrigin origin,
                       const Result<UpdateManifest>& outcome, std::string_view installedVersion);

// Whether a check may start now: never while one runs or an update is under way.
bool checkMayStart(const UpdateState& now);

// Whole per cent of received out of total, 0 to 100.
int downloadPercent(std::uint64_t received, std::uint64_t total);

// Whether automatic checks run: the administrator's policy DisableAutoUpdate = 1
// turns them off whatever the user chose; otherwise the user's AutoUpdate = 0
// does. Values absent, or of another kind, count as not set.
bool automaticChecksEnabled(std::optional<std::uint32_t> userAutoUpdate,
                            std::optional<std::uint32_t> policyDisableAutoUpdate);

}  // namespace tovi
