#include "installer/hidden_command.h"

#include "platform/process.h"

namespace tovi::installer {
namespace {

// The platform's runner: looked up on the search path, hidden, no input, run in the
// user's profile (never in the install folder, which the uninstaller removes).
Result<platform::PreparedCommand> hiddenPrepared(std::string_view program,
                                                 const std::vector<std::string>& args) {
    std::vector<std::string> argv{std::string(program)};
    argv.insert(argv.end(), args.begin(), args.end());
    return platform::commandContext(platform::CommandContext::withoutDeadline(), argv);
}

}  // namespace

Status hiddenCommand(std::string_view program, const std::vector<std::string>& args) {
    Result<platform::PreparedCommand> command = hiddenPrepared(program, args);
    if (!command) return command.error();
    return platform::runCommand(*command, platform::OutputMode::Merged).status;
}

Status startHidden(std::string_view program, const std::vector<std::string>& args) {
    Result<platform::PreparedCommand> command = hiddenPrepared(program, args);
    if (!command) return command.error();
    return platform::startDetached(*command);
}

Status startProgram(const std::string& path) {
    Result<platform::PreparedCommand> command = platform::plainCommand({path});
    if (!command) return command.error();
    return platform::startDetached(*command);
}

}  // namespace tovi::installer
