/*
 * Turns one agent's detection result into the text, colour and button state of its row.
 * RowFreshness compares the stamps of one shared counter to decide whether a detection result may
 * still replace what a row shows.
 */
#include "core/window/agent_row_view.h"

namespace tovi {

AgentRowView agentRowView(bool installed, bool configured, std::string_view version,
                          RowKey key) {
    AgentRowView v;
    v.state = "Не установлено";
    v.tone = RowTone::muted;
    if (installed) {
        v.state = "Установлено";
        v.tone = RowTone::text;
    }
    // Connected wins even when the program itself is not found.
    if (configured) {
        // unknown is shown like current, so a row whose key was not compared still reads as
        // plainly connected.
        switch (key) {
            case RowKey::unknown:
            case RowKey::current:
                v.state = "Подключено";
                v.tone = RowTone::success;
                break;
            case RowKey::other:
                v.state = "Подключено с другим ключом";
                v.tone = RowTone::warning;
                break;
            case RowKey::refused:
                v.state = "Подключено с отклонённым ключом";
                v.tone = RowTone::error;
                break;
        }
    }
    if (!version.empty()) {
        v.state += "  ·  ";
        v.state += version;
    }
    v.installCaption = installed ? "Обновить" : "Установить";
    v.launchable = installed;
    return v;
}

bool RowFreshness::detectionStillFresh(std::string_view agentID) const {
    const auto it = actionStamps_.find(agentID);
    // All stamps come from one counter and never tie. An agent with no action on record is always
    // fresh; one whose action started after detectionStarted is not.
    return it == actionStamps_.end() || it->second < detectionStamp_;
}

}  // namespace tovi
