#pragma once
// The new setup downloaded into a folder only the current user can reach.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi::update {

// A folder in the user's temporary folder, made for one download, with an access
// list that gives the current user (and the system) alone any access; removed with
// everything in it when the owner ends, unless kept.
class DownloadFolder {
  public:
    static Result<DownloadFolder> create();
    DownloadFolder(DownloadFolder&& other) noexcept;
    DownloadFolder& operator=(DownloadFolder&&) = delete;
    ~DownloadFolder();
    const std::string& path() const { return path_; }
    // Left for the next start of the Client to remove (the setup still runs from it).
    void keep() { path_.clear(); }

  private:
    explicit DownloadFolder(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// The prefix of every download folder's name; a start of the Client removes those
// that a finished update left.
inline constexpr char kDownloadFolderPrefix[] = "tovi.hub-update-";
void removeLeftoverDownloads();

struct DownloadRequest {
    std::string url;
    std::uint64_t size = 0;  // what the manifest announced: more is refused
    std::string userAgent;
    // How long the server may send nothing before the connection counts as broken.
    std::chrono::milliseconds stallTimeout{30000};
    // With the bytes received so far; called on a worker, possibly another thread.
    std::function<void(std::uint64_t received)> progress;
};

inline constexpr char kDownloadTooLarge[] = "сервер прислал больше, чем объявлено";
inline constexpr char kDownloadIncomplete[] = "загрузка прервалась";

// Downloads to path (a new file) over the status query's HTTP layer: TLS verified,
// redirects only to https, the proxy as configured. A broken connection is resumed
// from the bytes already there (Range), or started again when the server answers
// with the whole file; a server that sends nothing for a while counts as broken.
// Gives up after a few tries. On failure the file may hold part of the setup.
Status downloadSetup(const DownloadRequest& request, std::string_view path);

}  // namespace tovi::update
