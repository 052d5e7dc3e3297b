#pragma once
// What an agent's row shows for a detection result, and which detection results
// are still worth showing.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/connection/held_keys.h"

namespace tovi {

// Text colours of a row's state line, named by meaning.
enum class RowTone { muted, text, success, warning, error };

struct AgentRowView {
    std::string state;  // "Подключено  ·  1.2.3" and the like
    RowTone tone = RowTone::muted;
    std::string installCaption;  // "Обновить" for an installed agent, else "Установить"
    bool launchable = false;  // installed; the window also keeps it off while busy
};

// A connected row says whether its agent sends the stored key (see rowKey).
AgentRowView agentRowView(bool installed, bool configured, std::string_view version,
                          RowKey key = RowKey::unknown);

// Orders row updates against the one detection of all agents that starts with the
// window. Detecting seven agents takes seconds; connecting one takes milliseconds.
// A row whose action started after that detection began already shows something
// newer than the detection's result for it.
class RowFreshness {
  public:
    // Call when the detection of all agents starts.
    void detectionStarted() { detectionStamp_ = ++clock_; }
    // Call when an action on the agent starts.
    void actionStarted(std::string_view agentID) {
        lastActionStamp_ = ++clock_;
        actionStamps_[std::string(agentID)] = lastActionStamp_;
    }
    // Whether the detection's result for the agent may replace what its row shows.
    bool detectionStillFresh(std::string_view agentID) const;
    // Whether the detection's summary may replace the activity line: not once an
    // action has started since, whose busy text or outcome the user is reading.
    bool summaryStillFresh() const { return lastActionStamp_ < detectionStamp_; }

  private:
    std::uint64_t clock_ = 0;
    std::uint64_t detectionStamp_ = 0;
    std::uint64_t lastActionStamp_ = 0;
    std::map<std::string, std::uint64_t, std::less<>> actionStamps_;
};

}  // namespace tovi
