/*
 * Remembers the gateway's words for keys it refused during this run, and chooses the key agents
 * may be connected with: the box text or the stored key, accepted only when it is well formed, not
 * refused and equal to the stored key.
 */
#include "core/account/agent_key.h"

#include "core/account/personal_key.h"
#include "core/base/text.h"

namespace tovi {

void KeyRefusals::note(std::string_view key, const KeyAnswer& answer) {
    // Only a failed reply marked as a refusal is recorded; any successful reply forgets the key;
    // other failures leave the entry unchanged.
    if (answer.refused && !answer.reply.ok()) {
        words_.insert_or_assign(std::string(key), answer.reply.error().text);
    } else if (answer.reply.ok()) {
        if (const auto found = words_.find(key); found != words_.end()) words_.erase(found);
    }
}

const std::string* KeyRefusals::wordsFor(std::string_view key) const {
    const auto found = words_.find(key);
    return found == words_.end() ? nullptr : &found->second;
}

Result<std::string> keyForAgents(std::string_view boxText, std::string_view storedKey,
                                 const KeyRefusals& refusals) {
    const std::string stored = trimSpace(storedKey);
    std::string key = trimSpace(boxText);
    if (key.empty()) key = stored;
    if (!validatePersonalKey(key).ok()) return Error{kConnectKeyFirstText};
    // The refusal first: it tells the user more than "connect it first" would.
    if (const std::string* words = refusals.wordsFor(key)) {
        return Error{kGatewayRefusedKeyText + *words};
    }
    if (key != stored) return Error{kConnectKeyFirstText};
    return key;
}

}  // namespace tovi
