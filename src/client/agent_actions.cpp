// An agent action runs on a worker of its own; the row stays busy until it ends.
#include <optional>
#include <utility>
#include <vector>

#include "account/status_query.h"
#include "agents/backup.h"
#include "agents/configure.h"
#include "agents/connection_check.h"
#include "agents/detection.h"
#include "agents/disconnect.h"
#include "agents/install.h"
#include "agents/launch.h"
#include "agents/settings_folder.h"
#include "client/background.h"
#include "client/main_window.h"
#include "client/ui_queue.h"
#include "client/window_text.h"
#include "core/account/agent_key.h"
#include "core/connection/connection_report.h"
#include "core/programs/agent_catalogue.h"
#include "core/window/action_texts.h"

namespace tovi::client {

namespace {

constexpr char kCouldNotStartText[] = "не удалось запустить операцию";

struct ActionJob {
    std::string agentID;
    AgentAction action;
    std::string key;  // only for connecting and for the connection check
    Agent record;
    // Disconnecting: the keys connect may have written, the stored one and those the
    // agent's files send to the gateway (an earlier key, before the user moved the
    // agents to a new one). The gateway root is read on the worker.
    std::vector<std::string> ourKeys;
    std::string folder;  // launching: the folder the user chose; empty: the profile's
};

// The activity line an action ends with.
struct ActionOutcome {
    std::string text;
    bool error = false;
    std::optional<std::string> failure;  // a failed action's own words, without the name
};

// Actions that change which agents' files lead to the gateway with which key.
// Codex CLI and ChatGPT share their files, so the other rows are read again too.
bool changesConnections(AgentAction action) {
    return action == AgentAction::configure || action == AgentAction::disconnect ||
           action == AgentAction::restore || action == AgentAction::restoreOriginal;
}

// The check's answer is the report's line; anything but a working connection is a fault.
ActionOutcome checkConnection(const ActionJob& job) {
    const Result<ConnectionReport> report =
        agents::checkAgentConnection(job.agentID, job.key, account::effectiveServerRoot());
    if (!report) return {actionErrorText(job.record.Name, report.error().text), true};
    return {connectionReportText(job.record.Name, *report),
            report->outcome != ConnectionOutcome::works};
}

Status runAction(const ActionJob& job) {
    switch (job.action) {
        case AgentAction::configure:
            return agents::configureAgent(job.agentID, job.key, account::effectiveServerRoot());
        case AgentAction::launch:
        case AgentAction::launchInFolder:
            return agents::launchAgent(job.agentID, "");
        case AgentAction::install: {
            const bool update = agents::detectOneAgentMustUpdate(job.agentID);
            return agents::installOrUpdateAgent(job.agentID, update);
        }
        case AgentAction::backup:
            return agents::backupAgentFiles(job.record).status();
        case AgentAction::restore:
            return agents::restoreAgentFiles(job.record);
        case AgentAction::disconnect:
            return agents::disconnectAgent(job.agentID,
                                           OurSettings{{account::effectiveServerRoot()}, job.ourKeys});
        case AgentAction::restoreOriginal:
            return agents::restoreOriginalSettings(job.agentID);
        case AgentAction::checkConnection:
        case AgentAction::more:
        case AgentAction::openSettingsFolder:
            break;  // the check is not a Status (see finishAction); "more" opens the row's menu
    }
    return Error{kUnknownAgentText};
}

// A launch in a folder and the settings folder may fail with a line of their own
// ("Папка не найдена: …"), said without the agent's name before it.
ActionOutcome folderOutcome(const ActionJob& job, const agents::FolderLaunch& done) {
    if (done.status) return {actionSuccessText(job.action, job.record.Name), false, std::nullopt};
    const std::string& text = done.status.text();
    return {done.ownLine ? text : actionErrorText(job.record.Name, text), true, text};
}

ActionOutcome finishAction(const ActionJob& job) {
    if (job.action == AgentAction::checkConnection) return checkConnection(job);
    if (job.action == AgentAction::openSettingsFolder)
        return folderOutcome(job, agents::openSettingsFolder(job.agentID));
    if (job.action == AgentAction::launch && !job.folder.empty())
        return folderOutcome(job, agents::launchAgentInFolder(job.agentID, job.folder));
    const Status outcome = runAction(job);
    if (!outcome) return {actionErrorText(job.record.Name, outcome.text()), true, outcome.text()};
    return {actionSuccessText(job.action, job.record.Name), false, std::nullopt};
}

}  // namespace

void MainWindow::startAgentAction(const std::string& agentID, AgentAction action) {
    // A closed window starts nothing more (a row menu may have been open meanwhile).
    if (closing_ || agentBusy(agentID)) return;
    std::optional<Agent> record = agentByID(agentID);
    if (!record) return;
    // The box asks first; the state it names is read on a worker.
    if (action == AgentAction::restoreOriginal) {
        askRestoreOriginal(std::move(*record));
        return;
    }
    if ((action == AgentAction::launch || action == AgentAction::launchInFolder) &&
        isCommandLineAgent(*record)) {
        launchFromRow(*record, action == AgentAction::launchInFolder);
        return;
    }
    beginAgentAction(*record, action);
}

void MainWindow::beginAgentAction(const Agent& record, AgentAction action, const std::string* key,
                                  const std::string& folder) {
    const std::string agentID = record.ID;
    ActionJob job{agentID, action, {}, record, {}, folder};
    if (action == AgentAction::disconnect) {
        if (!storedKey_.empty()) job.ourKeys.push_back(storedKey_);
        if (const AgentRow* row = findRow(agentID)) {
            for (const std::string& held : row->held.keys)
                if (!held.empty() && held != storedKey_) job.ourKeys.push_back(held);
        }
    }
    if (key) {
        job.key = *key;
    } else if (action == AgentAction::configure || action == AgentAction::checkConnection) {
        // Only the stored key the gateway has not refused; the box may hold anything.
        // The check compares the agent's files with the key connecting would write.
        Result<std::string> chosen = keyForAgents(getText(keyEdit_), storedKey_, keyRefusals_);
        if (!chosen) {
            showActivity(chosen.error().text, true);
            return;
        }
        job.key = std::move(*chosen);
    }
    setAgentBusy(agentID, true);
    runningActions_[agentID] = RunningAction{action, job.record.Name};
    rowFreshness_.actionStarted(agentID);
    showActivity(actionBusyText(action, job.record.Name), false);
    if (const AgentRow* row = findRow(agentID)) setText(row->status, kActionRunningText);
    const std::string name = job.record.Name;

    const bool started = startTask(TaskKind::finishBeforeExit, [this, job = std::move(job)] {
        ActionOutcome outcome = finishAction(job);
        agents::AgentState state = agents::detectOneAgent(job.record);
        std::vector<agents::AgentConnection> connections;
        if (changesConnections(job.action)) connections = agents::detectAllConnections();
        postUI(
            [this, agentID = job.agentID, outcome = std::move(outcome), state = std::move(state),
             connections = std::move(connections)] {
                runningActions_.erase(agentID);
                setAgentBusy(agentID, false);
                updateAgentRow(state);
                updateConnections(connections);
                returnFocusToRow(agentID);
                noteKeyUpdateOutcome(agentID, state.Agent.Name, outcome.failure);
                // A closed window shows what it still waits for, and goes with the last one.
                if (closing_) {
                    closeWhenActionsEnd();
                } else {
                    showActivity(outcome.text, outcome.error);
                }
            });
    });
    if (!started) {
        runningActions_.erase(agentID);
        setAgentBusy(agentID, false);
        returnFocusToRow(agentID);
        showActivity(actionErrorText(name, kCouldNotStartText), true);
        noteKeyUpdateOutcome(agentID, name, std::string(kCouldNotStartText));
    }
}

}  // namespace tovi::client
