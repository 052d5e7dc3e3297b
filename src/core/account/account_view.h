#pragma once
// What the key panel shows for a gateway status reply: the state line with its
// colour, the detail line and the four figures. Text in, text out; the window
// only copies the results into its labels.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/account/key_status.h"
#include "core/config/backup_names.h"

namespace tovi {

inline constexpr char kDash[] = "—";
inline constexpr char kNoExpiryText[] = "без срока";
inline constexpr char kUnlimitedText[] = "Без ограничения";
// Between the account's name and the masked key in the detail line.
inline constexpr char kDetailSeparator[] = "  ·  ";
inline constexpr char kKeyNotConnectedText[] = "Ключ не подключён";
inline constexpr char kCheckNotFinishedText[] = "Проверка не завершена";
inline constexpr char kKeyConnectedText[] = "Ключ подключён и защищён Windows";
inline constexpr char kCheckFailedText[] = "Проверка не выполнена";

// Converts an instant (seconds since 1970-01-01 00:00:00 UTC) to the machine's
// local wall-clock time; nothing when the instant is out of the converter's range.
using ToLocalTime = std::function<std::optional<LocalTimestamp>(std::int64_t utcSeconds)>;

// The instant of an RFC 3339 date and time ("2030-01-02T03:04:05.25+03:00", "Z"
// or a numeric offset, fractions allowed) in whole seconds since the epoch, the
// fraction dropped; nothing when the text is not exactly that form or names a
// day or time that does not exist.
std::optional<std::int64_t> parseRfc3339(std::string_view text);

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(int year, int month, int day);

// "без срока" for blank text; the local time as "DD.MM.YYYY HH:MM" for an RFC 3339
// instant; any other text (or an instant the converter refuses) as received.
std::string formatExpiry(std::string_view text, const ToLocalTime& toLocal);

// The Russian word for a status, compared trimmed and in lower case; the empty
// status reads "подключено"; an unknown status comes back as received.
std::string russianStatus(std::string_view status);

// Raises the first character of every word to its capital; a word starts at the
// beginning or after an ASCII character other than a letter, digit or underscore,
// or after non-ASCII white space.
std::string titleCase(std::string_view text);

// "$%.2f": a point, two decimals, no grouping, "$-" before a negative amount.
// An amount that rounds to zero reads "$0.00", never "$-0.00".
std::string moneyText(double amount);

// "—" when the text is blank, else the text exactly as received.
std::string fallbackDash(std::string_view text);

// Colours of the key panel's texts, named by meaning; the window maps them to its palette.
enum class PanelTone { success, error };

// The state line's colour for a status: the error colour for a status that reads
// "inactive", "expired" or "quota_exhausted" once trimmed and lowered, so that the
// colour always agrees with the text beside it.
PanelTone statusTone(std::string_view status);

struct StateLine {
    std::string text;
    PanelTone tone = PanelTone::success;
};

// State lines after a failed connect and a failed refresh. Both are failures and
// are shown in the error colour, whatever colour an earlier status had left.
StateLine connectFailedStateLine();
StateLine refreshFailedStateLine();

struct AccountView {
    StateLine state;        // title-case Russian status and its colour
    std::string detail;     // "name  ·  masked key", or the masked key alone
    std::string balance;    // money form, or "Без ограничения"
    std::string spent;      // money form
    std::string limit;      // money form, or "Без ограничения"
    std::string expiry;     // formatExpiry
};

// Whether the key has a personal limit: a positive "quota" and not "unlimited".
bool hasSpendingLimit(const keyStatusResponse& reply);

// Everything the panel shows for an accepted reply about key.
AccountView accountView(const keyStatusResponse& reply, std::string_view key, const ToLocalTime& toLocal);

}  // namespace tovi
