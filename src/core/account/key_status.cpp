#include "core/account/key_status.h"

#include <charconv>
#include <iterator>
#include <utility>
#include <variant>

#include "core/base/text.h"
#include "core/config/json_value.h"

namespace tovi {

namespace {

using Field = std::variant<bool keyStatusResponse::*, std::string keyStatusResponse::*,
                           double keyStatusResponse::*>;

struct Member {
    const char* name;
    Field field;
};

const Member kMembers[] = {
    {"ok", &keyStatusResponse::OK},
    {"name", &keyStatusResponse::Name},
    {"status", &keyStatusResponse::Status},
    {"quota", &keyStatusResponse::Quota},
    {"quota_used", &keyStatusResponse::QuotaUsed},
    {"available", &keyStatusResponse::Available},
    {"unlimited", &keyStatusResponse::Unlimited},
    {"expires_at", &keyStatusResponse::ExpiresAt},
    {"message", &keyStatusResponse::Message},
};
constexpr size_t kMemberCount = std::size(kMembers);

// The record field a JSON member name refers to, or -1; exact tells how it matched.
int findMember(const std::string& name, bool& exact) {
    for (size_t i = 0; i < kMemberCount; ++i) {
        if (name == kMembers[i].name) {
            exact = true;
            return static_cast<int>(i);
        }
    }
    const std::string folded = unicodeLower(name);
    for (size_t i = 0; i < kMemberCount; ++i) {
        if (folded == kMembers[i].name) {
            exact = false;
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool assign(const Field& field, const JsonValue& v, keyStatusResponse& r) {
    if (auto* b = std::get_if<bool keyStatusResponse::*>(&field)) {
        if (v.kind() != JsonValue::Kind::boolean) return false;
        r.**b = v.asBool();
    } else if (auto* s = std::get_if<std::string keyStatusResponse::*>(&field)) {
        if (!v.isText()) return false;
        r.**s = v.asText();
    } else {
        if (v.kind() != JsonValue::Kind::number) return false;
        const std::string& text = v.numberText();
        double number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size()) return false;
        r.*std::get<double keyStatusResponse::*>(field) = number;
    }
    return true;
}

// JSON's own white space, the only kind allowed around a value.
std::string_view trimJsonSpace(std::string_view s) {
    const size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}

}  // namespace

Result<keyStatusResponse> decodeKeyStatus(std::string_view body) {
    // The reply must be an object: an empty body or null is no reply.
    const std::string_view trimmed = trimJsonSpace(body);
    if (trimmed.empty() || trimmed == "null") return Error{kUnknownReplyText};
    const Result<JsonValue> doc = parseJsonObjectText(body);
    if (!doc) return Error{kUnknownReplyText};

    keyStatusResponse record;
    bool setExactly[kMemberCount] = {};
    // Members come in byte order of their names; of several that differ only in
    // letter case and none exact, the last in that order wins.
    for (const auto& [name, value] : doc->asObject()) {
        bool exact = false;
        const int index = findMember(name, exact);
        if (index < 0 || value.isNull()) continue;
        keyStatusResponse scratch;
        keyStatusResponse& target = (exact || !setExactly[index]) ? record : scratch;
        // Every matching member is type-checked, even one that an exact match overrides.
        if (!assign(kMembers[index].field, value, target)) return Error{kUnknownReplyText};
        if (kMembers[index].field == Field(&keyStatusResponse::Available)) target.AvailableGiven = true;
        if (exact) setExactly[index] = true;
    }
    return record;
}

KeyAnswer keyAnswerFromReply(int statusCode, std::string_view body) {
    auto decoded = decodeKeyStatus(body);
    // Unreadable, even with 401: a proxy or a login page may stand in the gateway's place.
    if (!decoded) return {std::move(decoded)};
    keyStatusResponse& reply = *decoded;
    if (statusCode == 401 || statusCode == 403) {
        return {Error{reply.Message.empty() ? std::string(kKeyRefusedText) : reply.Message}, true};
    }
    const bool success = statusCode >= 200 && statusCode <= 299;
    if (success && reply.OK) return {std::move(decoded)};
    std::string text = !reply.Message.empty()
                           ? reply.Message
                           : "сервер вернул ошибку " + std::to_string(statusCode);
    // A server failure says nothing about the key; a success that says "not ok" does.
    return {Error{std::move(text)}, success};
}

}  // namespace tovi
