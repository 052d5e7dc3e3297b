#pragma once
// The product's facts that several places spell out: one home, so that a model
// name or a file name changes in one place only.
#include <array>
#include <cstdint>
#include <string_view>

namespace tovi {

// The model the gateway serves to the OpenAI-style agents (Codex, Grok, OpenClaw,
// Hermes).
inline constexpr std::string_view kGatewayModel = "gpt-5.6-sol";
// The models Claude Desktop's gateway profile offers in its picker.
inline constexpr std::array<std::string_view, 4> kClaudeDesktopModels = {
    "claude-sonnet-4-6", "claude-opus-4-7", "claude-haiku-4-5", "claude-opus-4-6"};

// The per-user environment variable that carries the key for the agents that read
// it by name, and whose mention marks a configuration as connected.
inline constexpr std::string_view kKeyVariable = "TOVIHUB_API_KEY";

// Claude Desktop keeps each saved third-party configuration as <id>.json in its
// configuration library, %LOCALAPPDATA%\Claude-3p\configLibrary, and records the
// applied one in the library's _meta.json.
inline constexpr std::string_view kClaudeDesktopLibraryFolder = "Claude-3p\\configLibrary";
inline constexpr std::string_view kClaudeDesktopProfileID = "00000000-0000-4000-8000-000000f0a001";
inline constexpr std::string_view kClaudeDesktopProfileFile =
    "00000000-0000-4000-8000-000000f0a001.json";
inline constexpr std::string_view kClaudeDesktopLibraryMetaFile = "_meta.json";
// The name the profile carries in the library's list of saved configurations.
inline constexpr std::string_view kClaudeDesktopProfileName = "tovi.hub";

// When the account card warns that the key may stop: a balance at or below this
// share of the personal limit, or at or below this amount when there is no limit,
// is low; a key valid for less than this much longer ends soon.
inline constexpr int kLowBalancePercentOfLimit = 15;
inline constexpr std::int64_t kLowBalanceCentsWithoutLimit = 200;  // $2.00
inline constexpr std::int64_t kEndsSoonSeconds = 3 * 24 * 60 * 60;

// The answer to an agent id that is not in the catalogue.
inline constexpr char kUnknownAgentText[] = "неизвестное приложение";

}  // namespace tovi
