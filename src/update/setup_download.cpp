#include "update/setup_download.h"

#include <windows.h>
// After windows.h, which defines its types.
#include <sddl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/handles.h"
#include "platform/http_client.h"
#include "platform/system_error.h"
#include "platform/temp_folder.h"
#include "platform/utf16.h"

namespace tovi::update {

namespace {

constexpr int kTries = 5;
constexpr std::chrono::minutes kWholeTry{30};

// "D:P" protected from inheritance: full access for the user and the system, none
// for anybody else, passed on to the file inside.
Result<std::wstring> privateAccessList() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return platform::lastError();
    const platform::unique_handle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return platform::lastError();
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    LPWSTR sid = nullptr;
    if (!ConvertSidToStringSidW(user->User.Sid, &sid)) return platform::lastError();
    const platform::unique_hlocal<wchar_t> ownedSid(sid);
    return L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")(A;OICI;FA;;;SY)";
}

std::string newFolderPath() {
    static std::atomic<unsigned> counter{0};
    return platform::temporaryFolder() + "\\" + kDownloadFolderPrefix +
           std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + "-" +
           std::to_string(++counter);
}

void removeFolder(const std::string& path) {
    const std::wstring wide = platform::utf16(path);
    WIN32_FIND_DATAW found{};
    const platform::unique_find search(FindFirstFileW((wide + L"\\*").c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            DeleteFileW((wide + L"\\" + name).c_str());
        } while (FindNextFileW(search.get(), &found));
    }
    RemoveDirectoryW(wide.c_str());
}

// What one try's body went to, shared with the exchange's thread, which may outlive
// the try.
struct Sink {
    std::mutex mutex;
    HANDLE file = nullptr;
    std::uint64_t received = 0;
    std::uint64_t limit = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    int refusedStatus = 0;  // a reply that is not the file
    bool abandoned = false;
    bool firstPiece = true;
    std::function<void(std::uint64_t)> progress;
};

bool take(Sink& sink, int status, std::string_view piece) {
    std::lock_guard lock(sink.mutex);
    if (sink.abandoned) return false;
    if (sink.firstPiece) {
        sink.firstPiece = false;
        if (status != 200 && status != 206) {
            sink.refusedStatus = status;
            return false;
        }
        // The whole file again (the server ignored the range): from the start.
        if (status == 200 && sink.received != 0) {
            LARGE_INTEGER zero{};
            if (!SetFilePointerEx(sink.file, zero, nullptr, FILE_BEGIN) ||
                !SetEndOfFile(sink.file)) {
                sink.writeFailed = true;
                return false;
            }
            sink.received = 0;
        }
    }
    if (sink.received + piece.size() > sink.limit) {
        sink.tooLarge = true;
        return false;
    }
    DWORD written = 0;
    if (!WriteFile(sink.file, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr) ||
        written != piece.size()) {
        sink.writeFailed = true;
        return false;
    }
    sink.received += written;
    if (sink.progress) sink.progress(sink.received);
    return true;
}

}  // namespace

Result<DownloadFolder> DownloadFolder::create() {
    Result<std::wstring> acl = privateAccessList();
    if (!acl) return acl.error();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(acl->c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return platform::lastError();
    const platform::unique_hlocal<void> owned(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const std::string path = newFolderPath();
    // A new folder only: one that exists already may have been made by someone else.
    if (!CreateDirectoryW(platform::utf16(path).c_str(), &attributes)) return platform::lastError();
    return DownloadFolder(path);
}

DownloadFolder::DownloadFolder(DownloadFolder&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

DownloadFolder::~DownloadFolder() {
    if (!path_.empty()) removeFolder(path_);
}

void removeLeftoverDownloads() {
    const std::string temp = platform::temporaryFolder();
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = platform::utf16(temp + "\\" + kDownloadFolderPrefix + "*");
    const platform::unique_find search(FindFirstFileW(pattern.c_str(), &found));
    if (!search) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            removeFolder(temp + "\\" + platform::utf8(found.cFileName));
    } while (FindNextFileW(search.get(), &found));
}

Status downloadSetup(const DownloadRequest& request, std::string_view path) {
    const platform::unique_handle file(CreateFileW(platform::utf16(path).c_str(), GENERIC_WRITE,
                                                   FILE_SHARE_READ, nullptr, CREATE_NEW,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return platform::lastError();
    std::uint64_t received = 0;
    for (int attempt = 0; attempt < kTries && received < request.size; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::seconds(attempt));
        auto sink = std::make_shared<Sink>();
        sink->file = file.get();
        sink->received = received;
        sink->limit = request.size;
        sink->progress = request.progress;

        platform::HttpGetRequest get;
        get.url = request.url;
        get.timeout = kWholeTry;
        get.stallTimeout = request.stallTimeout;
        // The sink counts against the announced size; one byte past it, even of a
        // reply that starts again from the beginning, shows a server that sends more.
        get.maxBodyBytes = static_cast<std::size_t>(request.size + 1);
        get.headers.push_back({"User-Agent", request.userAgent});
        get.headers.push_back({"Accept", "application/octet-stream"});
        if (received > 0)
            get.headers.push_back({"Range", "bytes=" + std::to_string(received) + "-"});
        get.onBody = [sink](int status, std::string_view piece) {
            return take(*sink, status, piece);
        };
        const platform::HttpResponse response = platform::httpGet(get);

        std::lock_guard lock(sink->mutex);
        sink->abandoned = true;  // the exchange's thread writes no more from here on
        received = sink->received;
        if (sink->tooLarge) return Error{kDownloadTooLarge};
        if (sink->writeFailed) return Error{"не удалось записать обновление на диск"};
        if (response.outcome == platform::HttpOutcome::badAddress) return response.error;
        const int status = sink->refusedStatus != 0                           ? sink->refusedStatus
                           : response.outcome == platform::HttpOutcome::reply ? response.status
                                                                              : 200;
        if (status != 200 && status != 206)
            return Error{"сервер обновлений ответил ошибкой " + std::to_string(status)};
        // Otherwise the connection broke, or the reply ended short: the next try resumes.
    }
    if (received < request.size) return Error{kDownloadIncomplete};
    if (!FlushFileBuffers(file.get())) return platform::lastError();
    return {};
}

}  // namespace tovi::update
