#pragma once
// The gateway's status reply for one key, and how a reply becomes a record or an error.
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi {

// Error texts of the gateway path (shown to the user as they are).
inline constexpr char kNoConnectionText[] = "нет соединения с сервером";
inline constexpr char kBodyUnreadableText[] = "не удалось получить данные сервера";
inline constexpr char kUnknownReplyText[] = "сервер вернул неизвестный формат ответа";
inline constexpr char kKeyRefusedText[] = "неверный или отключённый ключ";

// The largest reply body that is read; the rest is left unread.
inline constexpr size_t kMaxStatusReplyBytes = 2 * 1024 * 1024;

struct keyStatusResponse {
    bool OK = false;
    std::string Name;
    std::string Status;
    double Quota = 0;
    double QuotaUsed = 0;
    double Available = 0;
    // The reply carried a balance: an absent or null "available" reads 0 like the
    // others, but must not pass for a used-up balance.
    bool AvailableGiven = false;
    bool Unlimited = false;
    std::string ExpiresAt;
    std::string Message;
};

// Decodes a JSON object. Member names match without regard to letter case, an
// exact match winning; absent and null members stay zero; a member of the wrong
// type, or anything that is not one JSON object, fails the whole reply.
Result<keyStatusResponse> decodeKeyStatus(std::string_view body);

// What one exchange with the gateway says about a key.
struct KeyAnswer {
    Result<keyStatusResponse> reply;  // the record of an accepted key, or the text the user sees
    // The gateway read the key and declined it: 401 or 403, or a 2xx reply whose "ok"
    // is false; reply holds the gateway's words. No answer, a reply that cannot be
    // read and any other failure code say nothing about the key itself.
    bool refused = false;
};

// The outcome of a reply with this status code and body: the record for a 2xx
// reply that says "ok", else the error the user sees.
KeyAnswer keyAnswerFromReply(int statusCode, std::string_view body);

}  // namespace tovi
