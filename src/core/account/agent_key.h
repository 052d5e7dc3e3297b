#pragma once
// The key «Подключить» writes into an agent: the stored key, and only while the
// gateway's last answer about it was not a refusal. A key the user merely typed,
// or one the gateway refused, never reaches an agent's files.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/account/key_status.h"
#include "core/base/error.h"

namespace tovi {

// No well-formed key in the box or the store, or the box holds another than the stored one.
inline constexpr char kConnectKeyFirstText[] = "Сначала подключите ключ доступа";
// Followed by the gateway's own words.
inline constexpr char kGatewayRefusedKeyText[] = "Шлюз отклонил этот ключ: ";

// The gateway's words for every key whose last answer refused it, as heard in this run.
class KeyRefusals {
  public:
    // A refusal is kept with its words and an acceptance forgets it; an exchange that
    // brought no answer about the key (no connection, a server failure) changes nothing.
    void note(std::string_view key, const KeyAnswer& answer);
    // The refusal's words, or nullptr when the last answer for the key was no refusal.
    const std::string* wordsFor(std::string_view key) const;

  private:
    std::map<std::string, std::string, std::less<>> words_;
};

// The key agents are connected with: the box's text, trimmed, or the stored key when
// the box is blank. Else the text the user sees: the gateway's refusal when its last
// answer for that key refused it, or "Сначала подключите ключ доступа" when it is
// not a well-formed key or not the stored one.
Result<std::string> keyForAgents(std::string_view boxText, std::string_view storedKey,
                                 const KeyRefusals& refusals);

}  // namespace tovi
