/*
 * Turns a gateway key-status reply into the key panel's texts: a title-cased Russian status line
 * with its tone, the name with the masked key, the money figures and a local expiry time.
 * accountView drives the rest: russianStatus then titleCase build the state, statusTone picks its
 * colour, hasSpendingLimit chooses between money text and the unlimited text, and formatExpiry
 * formats the end. formatExpiry relies on parseRfc3339 and daysFromCivil to reach seconds since
 * the epoch before the caller's converter turns them into local time. Both status functions
 * compare through one trimmed, lower-cased key, so the word and the colour cannot disagree.
 */
#include "core/account/account_view.h"

#include <cstdio>

#include "core/account/personal_key.h"
#include "core/base/text.h"

namespace tovi {

namespace {

// Reads exactly count ASCII digits at i. On failure i stays where it was; on success it moves past
// them, e.g. "2030-" with count 4 gives 2030 and i = 4.
bool readDigits(std::string_view s, size_t& i, size_t count, int& out) {
    if (i + count > s.size()) return false;
    int v = 0;
    for (size_t k = 0; k < count; ++k) {
        const char c = s[i + k];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    i += count;
    return true;
}

// Consumes one character equal to a, or to b when b is given; b = 0 means no alternative, which is
// how both 'T' and 't' are accepted.
bool expect(std::string_view s, size_t& i, char a, char b = 0) {
    if (i >= s.size() || (s[i] != a && (b == 0 || s[i] != b))) return false;
    ++i;
    return true;
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Indexing with m - 1 needs m in 1..12; parseRfc3339 tests the month range before it reaches
    // this call.
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// Simple title-case mapping of the bicameral scripts that unicodeLower lowers.
char32_t titleChar(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
    if (c == 0xB5) return 0x39C;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // In these blocks the code keeps or steps c down by one according to its parity; the two
    // subranges on the next lines use the opposite parity.
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        if (c == 0x138 || c == 0x149) return c;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
        return (c & 1) ? c - 1 : c;
    }
    // Each group of three code points maps to its middle member, e.g. c = 0x1C6 gives 0x1C5 + (2 /
    // 3) * 3 = 0x1C5.
    if (c >= 0x1C4 && c <= 0x1CC) return 0x1C5 + (c - 0x1C4) / 3 * 3;
    if (c >= 0x1F1 && c <= 0x1F3) return 0x1F2;
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB) return c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if ((c >= 0x461 && c <= 0x481) || (c >= 0x48B && c <= 0x4BF) || (c >= 0x4D1 && c <= 0x52F))
        return (c & 1) ? c - 1 : c;
    if (c == 0x4CF) return 0x4C0;
    if (c >= 0x4C2 && c <= 0x4CE) return (c & 1) ? c : c - 1;
    if (c >= 0x561 && c <= 0x586) return c - 0x30;
    if ((c >= 0x1E01 && c <= 0x1E95) || (c >= 0x1EA1 && c <= 0x1EFF)) return (c & 1) ? c - 1 : c;
    if (c >= 0x2170 && c <= 0x217F) return c - 0x10;
    if (c >= 0x24D0 && c <= 0x24E9) return c - 0x1A;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

// Non-ASCII characters end a word only when they are white space, so non-ASCII punctuation does
// not start a new word.
bool separatesWords(char32_t c) {
    if (c >= 0x80) return isUnicodeSpace(c);
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return !letterOrDigit && c != '_';
}

// The form in which statuses are compared.
std::string statusKey(std::string_view status) { return unicodeLower(trimSpaceView(status)); }

}  // namespace

// Counts years from March so the leap day falls last, and uses floor division into 400-year eras
// of 146097 days. E.g. 1970-01-01 gives y = 1969, era 4, doe 135080, and 4 * 146097 + 135080 -
// 719468 = 0.
std::int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Day of the March-based year: (153 * n + 2) / 5 gives the days before month n, e.g. January
    // is n = 10, giving 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

std::optional<std::int64_t> parseRfc3339(std::string_view s) {
    size_t i = 0;
    int year, month, day, hour, minute, second;
    if (!readDigits(s, i, 4, year) || !expect(s, i, '-') || !readDigits(s, i, 2, month) ||
        !expect(s, i, '-') || !readDigits(s, i, 2, day) || !expect(s, i, 'T', 't') ||
        !readDigits(s, i, 2, hour) || !expect(s, i, ':') || !readDigits(s, i, 2, minute) ||
        !expect(s, i, ':') || !readDigits(s, i, 2, second))
        return std::nullopt;
    // A point must be followed by at least one digit; the digits are skipped, so the result
    // truncates to whole seconds and never rounds.
    if (i < s.size() && s[i] == '.') {
        const size_t first = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == first) return std::nullopt;
    }
    // Checked only after every field is read; fields cannot be negative because readDigits accepts
    // digits only, and second 60 is let through for a leap second.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 60)
        return std::nullopt;
    int offset = 0;
    if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
        ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        const int sign = s[i] == '-' ? -1 : 1;
        ++i;
        int oh, om;
        if (!readDigits(s, i, 2, oh) || !expect(s, i, ':') || !readDigits(s, i, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        // E.g. "+03:00" gives 10800, which is subtracted below to reach UTC.
        offset = sign * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    // Any text left after the offset rejects the whole string.
    if (i != s.size()) return std::nullopt;
    // A leap second stays in its own minute.
    if (second == 60) second = 59;
    // E.g. "1970-01-01T03:00:00+03:00" gives 0 * 86400 + 10800 - 10800 = 0.
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
}

std::string formatExpiry(std::string_view text, const ToLocalTime& toLocal) {
    if (trimSpaceView(text).empty()) return kNoExpiryText;
    const auto instant = parseRfc3339(text);
    if (!instant || !toLocal) return std::string(text);
    const auto local = toLocal(*instant);
    if (!local) return std::string(text);
    // E.g. a local time of 2030-01-02 03:04 prints "02.01.2030 03:04".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", local->day, local->month, local->year,
                  local->hour, local->minute);
    return buf;
}

std::string russianStatus(std::string_view status) {
    // Only the raw text is tested here, so a status of spaces alone is not empty: its key matches
    // nothing and it comes back unchanged.
    if (status.empty()) return "подключено";
    const std::string key = statusKey(status);
    if (key == "active") return "активен";
    if (key == "expired") return "срок действия истёк";
    if (key == "inactive") return "отключён";
    if (key == "quota_exhausted") return "лимит исчерпан";
    return std::string(status);
}

std::string titleCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool wordStart = true;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        char32_t cp;
        // A byte that is not valid UTF-8 is copied as is and counts as part of a word, so the
        // character after it is not raised.
        if (!decodeUtf8(text, i, cp)) {
            out += text[start];
            i = start + 1;
            wordStart = false;
            continue;
        }
        appendUtf8(out, wordStart ? titleChar(cp) : cp);
        // E.g. "срок действия истёк" becomes "Срок Действия Истёк", since the ASCII space
        // separates words.
        wordStart = separatesWords(cp);
    }
    return out;
}

std::string moneyText(double amount) {
    // The first call only measures; the buffer gets one more byte for the terminator, which the
    // resize below drops again.
    const int size = std::snprintf(nullptr, 0, "%.2f", amount);
    if (size <= 0) return "$";
    std::string digits(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(digits.data(), digits.size(), "%.2f", amount);
    digits.resize(static_cast<size_t>(size));
    // An amount such as -0.001 prints as "-0.00" and is rewritten without the sign.
    if (digits == "-0.00") digits = "0.00";
    return "$" + digits;
}

std::string fallbackDash(std::string_view text) {
    return trimSpaceView(text).empty() ? std::string(kDash) : std::string(text);
}

PanelTone statusTone(std::string_view status) {
    const std::string key = statusKey(status);
    // Any other status, including an empty or unknown one, gets the success tone.
    const bool bad = key == "inactive" || key == "expired" || key == "quota_exhausted";
    return bad ? PanelTone::error : PanelTone::success;
}

StateLine connectFailedStateLine() { return {kKeyNotConnectedText, PanelTone::error}; }

StateLine refreshFailedStateLine() { return {kCheckFailedText, PanelTone::error}; }

// "Unlimited" outweighs any quota, and a zero or negative quota also means no limit.
bool hasSpendingLimit(const keyStatusResponse& reply) { return !reply.Unlimited && reply.Quota > 0; }

AccountView accountView(const keyStatusResponse& reply, std::string_view key, const ToLocalTime& toLocal) {
    AccountView v;
    v.state = {titleCase(russianStatus(reply.Status)), statusTone(reply.Status)};
    const std::string name = fallbackDash(reply.Name);
    const std::string masked = maskKey(key);
    // A blank name, or one that is exactly the dash, leaves the masked key alone without the
    // separator.
    v.detail = name == kDash ? masked : name + kDetailSeparator + masked;
    const bool unlimited = !hasSpendingLimit(reply);
    // Without a limit the balance also reads the unlimited text even when the reply carries an
    // amount; accountCard replaces it when the warning is about the balance.
    v.balance = unlimited ? std::string(kUnlimitedText) : moneyText(reply.Available);
    v.limit = unlimited ? std::string(kUnlimitedText) : moneyText(reply.Quota);
    v.spent = moneyText(reply.QuotaUsed);
    v.expiry = formatExpiry(reply.ExpiresAt, toLocal);
    return v;
}

}  // namespace tovi
