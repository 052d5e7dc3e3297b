/*
 * Builds, recognises and orders backup names: the path, the infix, a stamp, and for an absence
 * record a suffix. Recognition compares the prefix without letter case. Ordering compares only the
 * stamp text, which sorts by time because its fields have fixed widths. The newest and oldest
 * lookups hold a pointer into the given listing and return a copy of the chosen name.
 */
#include "core/backup_names.h"

#include <cstdio>

#include "core/text.h"

namespace tovi {

std::string backupFileName(std::string_view path, const LocalTimestamp& at) {
    char stamp[32];
    // Fixed zero-padded widths make text order follow time order: month 3, hour 9 and millisecond
    // 4 are written 03, 09 and 004, as long as the year has four digits.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d.%03d", at.year, at.month, at.day,
                  at.hour, at.minute, at.second, at.millisecond);
    std::string name(path);
    name += kBackupInfix;
    name += stamp;
    return name;
}

bool isBackupNameOf(std::string_view fileName, std::string_view candidate) {
    // Only the prefix is checked here; whether the rest is a well-formed stamp is left to
    // backupTimestamp.
    const size_t prefix = fileName.size() + kBackupInfix.size();
    if (candidate.size() < prefix) return false;
    std::string expected(fileName);
    expected += kBackupInfix;
    // Both sides are lowered, so a name beginning "Settings.JSON.TOVIHUB-BACKUP-" counts as a
    // backup of "settings.json".
    return unicodeLower(candidate.substr(0, prefix)) == unicodeLower(expected);
}

std::string absentMarkerName(std::string_view path, const LocalTimestamp& at) {
    return backupFileName(path, at) + std::string(kAbsentSuffix);
}

bool isAbsentMarkerName(std::string_view backupName) {
    // The suffix ignores ASCII letter case only, unlike the Unicode folding of the prefix.
    return backupName.size() >= kAbsentSuffix.size() &&
           asciiLower(backupName.substr(backupName.size() - kAbsentSuffix.size())) == kAbsentSuffix;
}

namespace {

// The time stamp of a backup name without the absence suffix: names are ordered
// by it alone, so a name spelled in another letter case does not jump ahead.
std::string_view stampOf(std::string_view fileName, std::string_view backupName) {
    // Requires a name that passed isBackupNameOf; std::string_view::substr throws when the
    // position lies past a shorter name's end.
    std::string_view stamp = backupName.substr(fileName.size() + kBackupInfix.size());
    if (isAbsentMarkerName(stamp)) stamp.remove_suffix(kAbsentSuffix.size());
    return stamp;
}

}  // namespace

std::string newestBackupName(std::string_view fileName, const std::vector<std::string>& names) {
    const std::string* newest = nullptr;
    for (const auto& name : names) {
        if (!isBackupNameOf(fileName, name) || isAbsentMarkerName(name)) continue;
        // A strictly greater stamp is required, so among equal stamps the first in the listing
        // stays.
        if (!newest || stampOf(fileName, name) > stampOf(fileName, *newest)) newest = &name;
    }
    return newest ? *newest : std::string();
}

std::string oldestBackupName(std::string_view fileName, const std::vector<std::string>& names) {
    const std::string* oldest = nullptr;
    for (const auto& name : names) {
        if (!isBackupNameOf(fileName, name)) continue;
        if (!oldest) {
            oldest = &name;
            continue;
        }
        const std::string_view stamp = stampOf(fileName, name);
        const std::string_view best = stampOf(fileName, *oldest);
        // On equal stamps an absence record beats a copy; any other tie keeps whichever came first
        // in the listing.
        if (stamp < best || (stamp == best && isAbsentMarkerName(name) && !isAbsentMarkerName(*oldest)))
            oldest = &name;
    }
    return oldest ? *oldest : std::string();
}

std::optional<LocalTimestamp> backupTimestamp(std::string_view fileName, std::string_view backupName) {
    if (!isBackupNameOf(fileName, backupName)) return std::nullopt;
    const std::string_view stamp = stampOf(fileName, backupName);
    // YYYYMMDD-HHMMSS.mmm
    constexpr std::string_view kShape = "dddddddd-dddddd.ddd";
    // The stamp must be exactly 19 characters, with digits and the '-' and '.' separators each at
    // their fixed positions; a sign or a space fails.
    if (stamp.size() != kShape.size()) return std::nullopt;
    for (size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if (kShape[i] == 'd' ? !digit : stamp[i] != kShape[i]) return std::nullopt;
    }
    const auto number = [&](size_t at, size_t n) {
        int value = 0;
        // Every position was checked as a digit above, so no value exceeds 9999.
        for (size_t i = at; i < at + n; ++i) value = value * 10 + (stamp[i] - '0');
        return value;
    };
    const LocalTimestamp t{number(0, 4),  number(4, 2),  number(6, 2), number(9, 2),
                           number(11, 2), number(13, 2), number(16, 3)};
    // The day is bounded by 31 for every month; the year and milliseconds are limited only by
    // their digit counts.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59)
        return std::nullopt;
    return t;
}

}  // namespace tovi
