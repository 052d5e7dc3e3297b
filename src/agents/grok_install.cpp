#include "agents/grok_install.h"

#include <windows.h>

#include <atomic>
#include <chrono>

#include "core/base/hex.h"
#include "core/base/text.h"
#include "platform/http_client.h"
#include "platform/sealed_file.h"
#include "platform/sha256.h"
#include "platform/temp_folder.h"

namespace tovi::agents {
namespace {

constexpr std::chrono::seconds kDownloadLimit{120};
constexpr std::size_t kLargestScript = 4 * 1024 * 1024;

const char kDownloadFailed[] = "не удалось загрузить установочный скрипт Grok: ";

std::string scriptPath() {
    static std::atomic<unsigned> counter{0};
    return platform::temporaryFolder() + "\\tovi.hub-grok-install-" +
           std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + "-" +
           std::to_string(++counter) + ".ps1";
}

}  // namespace

Status installGrokFromScript(const GrokScriptSource& source, const CommandRunner& run) {
    const bool https = startsWithIgnoringAsciiCase(source.url, "https://");
    const bool plainAllowed = source.plainHttpAllowed && startsWithIgnoringAsciiCase(source.url, "http://");
    if (!https && !plainAllowed)
        return Error{"установка Grok недоступна: адрес установочного скрипта должен начинаться с "
                     "https://"};

    platform::HttpGetRequest request;
    request.url = source.url;
    request.timeout = kDownloadLimit;
    request.maxBodyBytes = kLargestScript + 1;
    const platform::HttpResponse response = platform::httpGet(request);
    if (response.outcome != platform::HttpOutcome::reply)
        return Error{kDownloadFailed + response.error.text, response.error.code};
    if (response.status != 200)
        return Error{kDownloadFailed + std::string("сервер ответил ") + std::to_string(response.status)};
    if (response.body.size() > kLargestScript)
        return Error{kDownloadFailed + std::string("скрипт слишком велик")};

    if (!trimSpace(source.sha256).empty()) {
        Result<std::string> digest = platform::sha256(response.body);
        if (!digest) return digest.error();
        if (!matchesSha256Hex(source.sha256, hexLower(*digest)))
            return Error{"установочный скрипт Grok не прошёл проверку: его контрольная сумма не "
                         "совпадает с заданной в сборке; скрипт не запущен"};
    }

    Result<platform::SealedFile> file = platform::SealedFile::create(scriptPath(), response.body);
    if (!file) return Error{"не удалось сохранить установочный скрипт Grok: " + file.error().text,
                            file.error().code};
    return run({"powershell.exe", "-NoProfile", "-ExecutionPolicy", "Bypass", "-File", file->path()});
}

}  // namespace tovi::agents
