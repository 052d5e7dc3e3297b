#pragma once
// Watching one started command: reading its output pipe, waiting for its process
// and killing its tree when the deadline passes. Used by runCommand only.
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/base/error.h"
#include "core/programs/command_output.h"
#include "platform/handles.h"

namespace tovi::platform {

// The decoded output, of which only the last kKeptOutputBytes are kept: what a
// failure shows is the last line, and a command that floods its output must not
// fill the Client's memory.
inline constexpr std::size_t kKeptOutputBytes = 1024 * 1024;

class OutputTail {
  public:
    void add(std::string_view bytes);
    std::string finish();

  private:
    void append(std::string_view text);
    void keepTail();
    Utf8ChunkDecoder decoder_;
    std::string text_;
};

class CommandWatch {
  public:
    using Clock = std::chrono::steady_clock;

    // pipe: the overlapped reading end of the output; job may be null.
    CommandWatch(HANDLE pipe, HANDLE process, HANDLE job,
                 std::optional<Clock::time_point> deadline);
    CommandWatch(const CommandWatch&) = delete;
    CommandWatch& operator=(const CommandWatch&) = delete;
    ~CommandWatch();

    // Reads until the output ends and the process has exited, or gives up after a
    // grace period once the process is gone (a grandchild may hold the pipe). The
    // deadline is checked after every read, so output that is always ready cannot
    // keep the command alive past it. An error only when waiting itself fails.
    Status run();
    bool timedOut() const { return killed_; }
    bool exited() const { return exited_; }
    std::string takeOutput() { return output_.finish(); }

  private:
    Status follow();
    bool startRead();  // true when the read completed at once
    void readFinished();
    void processExited();
    void enforceDeadline();
    DWORD waitLimit() const;
    void cancelRead();

    HANDLE pipe_;
    HANDLE process_;
    HANDLE job_;
    std::optional<Clock::time_point> deadline_;
    std::optional<Clock::time_point> giveUpAt_;
    unique_handle readDone_;
    OVERLAPPED overlapped_{};
    char buffer_[16384];
    OutputTail output_;
    bool reading_ = false;
    bool ended_ = false;
    bool exited_ = false;
    bool killed_ = false;
};

}  // namespace tovi::platform
