/*
 * Builds and reads the names of backup copies and absence records: the file name, the infix, a
 * local time stamp, a sequence number and an optional absence suffix. partsOf splits what follows
 * the file name and infix into stamp, sequence and absence flag. Every reader goes through partsOf
 * after isBackupNameOf has confirmed the prefix. Ordering, the next sequence number, the newest
 * and oldest names and the stamped time all come from that one split.
 */
#include "core/config/backup_names.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "core/base/text.h"

namespace tovi {

namespace {

// "YYYYMMDD-HHMMSS.mmm"
constexpr std::string_view kStampShape = "dddddddd-dddddd.ddd";
// More digits than this would not fit the counter; such a name is read as one without a number.
constexpr size_t kMostSequenceDigits = 18;

// Each position marked 'd' in kStampShape must be an ASCII digit, and every other position must
// equal the shape's own character.
bool hasStampShape(std::string_view text) {
    if (text.size() != kStampShape.size()) return false;
    for (size_t i = 0; i < kStampShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kStampShape[i] == 'd' ? !digit : text[i] != kStampShape[i]) return false;
    }
    return true;
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What a backup name says after the file's name and the infix.
struct NameParts {
    std::string_view stamp;  // the time stamp; the whole rest for a name of another shape
    std::optional<std::uint64_t> sequence;
    bool absent = false;
};

// Precondition: backupName starts with fileName and the infix, because the substr offset comes
// from their sizes. For a rest shaped "dddddddd-dddddd.ddd-12-absent", the suffix goes first, then
// "12" after the dash at offset 19 becomes the sequence, and the stamp keeps the first 19
// characters. A rest of any other shape keeps its whole text as the stamp and gets no sequence.
NameParts partsOf(std::string_view fileName, std::string_view backupName) {
    NameParts parts;
    std::string_view rest = backupName.substr(fileName.size() + kBackupInfix.size());
    parts.absent = isAbsentMarkerName(rest);
    if (parts.absent) rest.remove_suffix(kAbsentSuffix.size());
    parts.stamp = rest;
    const size_t stampEnd = kStampShape.size();
    if (rest.size() > stampEnd + 1 && rest[stampEnd] == '-' &&
        hasStampShape(rest.substr(0, stampEnd))) {
        const std::string_view digits = rest.substr(stampEnd + 1);
        // At most 18 digits keeps the value below 10^18, so the accumulation below stays within 64
        // bits.
        if (allDigits(digits) && digits.size() <= kMostSequenceDigits) {
            std::uint64_t value = 0;
            for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
            parts.sequence = value;
            parts.stamp = rest.substr(0, stampEnd);
        }
    }
    return parts;
}

// Numbered names after the others, by number; then by stamp; an absence record first.
auto orderOf(const NameParts& p) {
    // false sorts before true, so unnumbered names come first, with value_or(0) standing in for
    // their missing number. !absent is false for an absence record, which puts it before a copy
    // with the same number and stamp.
    return std::make_tuple(p.sequence.has_value(), p.sequence.value_or(0), p.stamp, !p.absent);
}

std::string stampText(const LocalTimestamp& at) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d.%03d", at.year, at.month, at.day,
                  at.hour, at.minute, at.second, at.millisecond);
    return stamp;
}

}  // namespace

std::string backupFileName(std::string_view path, const LocalTimestamp& at,
                           std::uint64_t sequence) {
    std::string name(path);
    name += kBackupInfix;
    name += stampText(at);
    name += '-';
    name += std::to_string(sequence);
    return name;
}

// Only the prefix is compared, with both sides lowered the same way. A candidate equal to the
// prefix with nothing after it still counts.
bool isBackupNameOf(std::string_view fileName, std::string_view candidate) {
    const size_t prefix = fileName.size() + kBackupInfix.size();
    if (candidate.size() < prefix) return false;
    std::string expected(fileName);
    expected += kBackupInfix;
    return unicodeLower(candidate.substr(0, prefix)) == unicodeLower(expected);
}

std::string absentMarkerName(std::string_view path, const LocalTimestamp& at,
                             std::uint64_t sequence) {
    return backupFileName(path, at, sequence) + std::string(kAbsentSuffix);
}

bool isAbsentMarkerName(std::string_view backupName) {
    return backupName.size() >= kAbsentSuffix.size() &&
           asciiLower(backupName.substr(backupName.size() - kAbsentSuffix.size())) == kAbsentSuffix;
}

std::vector<std::string> backupsOldestFirst(std::string_view fileName,
                                            const std::vector<std::string>& names) {
    std::vector<std::pair<NameParts, const std::string*>> found;
    for (const std::string& name : names)
        if (isBackupNameOf(fileName, name)) found.emplace_back(partsOf(fileName, name), &name);
    // stable_sort keeps the input order of names whose keys tie, such as two names differing only
    // in letter case. found points into names, so those pointers are valid only during this call.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return orderOf(a.first) < orderOf(b.first);
    });
    std::vector<std::string> ordered;
    for (const auto& entry : found) ordered.push_back(*entry.second);
    return ordered;
}

std::uint64_t nextBackupSequence(std::string_view fileName, const std::vector<std::string>& names) {
    std::uint64_t highest = 0;
    for (const std::string& name : names) {
        if (!isBackupNameOf(fileName, name)) continue;
        if (const auto sequence = partsOf(fileName, name).sequence)
            highest = std::max(highest, *sequence);
    }
    return highest + 1;
}

std::optional<std::uint64_t> backupSequence(std::string_view fileName,
                                            std::string_view backupName) {
    if (!isBackupNameOf(fileName, backupName)) return std::nullopt;
    return partsOf(fileName, backupName).sequence;
}

std::string newestBackupName(std::string_view fileName, const std::vector<std::string>& names) {
    const std::vector<std::string> ordered = backupsOldestFirst(fileName, names);
    // Walks from the newest end and skips absence records. When every backup is an absence record,
    // the result is empty.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        if (!isAbsentMarkerName(*it)) return *it;
    return {};
}

std::string oldestBackupName(std::string_view fileName, const std::vector<std::string>& names) {
    const std::vector<std::string> ordered = backupsOldestFirst(fileName, names);
    return ordered.empty() ? std::string() : ordered.front();
}

std::optional<LocalTimestamp> backupTimestamp(std::string_view fileName, std::string_view backupName) {
    if (!isBackupNameOf(fileName, backupName)) return std::nullopt;
    const std::string_view stamp = partsOf(fileName, backupName).stamp;
    if (!hasStampShape(stamp)) return std::nullopt;
    const auto number = [&](size_t at, size_t n) {
        int value = 0;
        for (size_t i = at; i < at + n; ++i) value = value * 10 + (stamp[i] - '0');
        return value;
    };
    // The offsets follow the stamp's shape: digits at 0, 4 and 6, then at 9, 11 and 13 after the
    // '-', and at 16 after the '.'.
    const LocalTimestamp t{number(0, 4),  number(4, 2),  number(6, 2), number(9, 2),
                           number(11, 2), number(13, 2), number(16, 3)};
    // Each field is checked against its own range only. The day is not matched against the month,
    // and the year and millisecond are not checked.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59)
        return std::nullopt;
    return t;
}

}  // namespace tovi
