#include "platform/command_watch.h"

#include <algorithm>

#include "platform/system_error.h"

namespace tovi::platform {

namespace {

// After the process exits, a grandchild may still hold the output open; it gets
// this long to finish writing before the Client stops reading (it is not killed).
constexpr std::chrono::milliseconds kAfterExitGrace{2000};
// After a kill the tree is gone and the pipe ends at once; this only bounds the wait
// when the system refused the job and a grandchild survived.
constexpr std::chrono::milliseconds kAfterKillGrace{2000};
constexpr UINT kKilledExitCode = 1;

DWORD millisecondsUntil(CommandWatch::Clock::time_point when) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(when - CommandWatch::Clock::now());
    if (left.count() <= 0) return 0;
    return static_cast<DWORD>(std::min<long long>(left.count(), INFINITE - 1));
}

}  // namespace

void OutputTail::add(std::string_view bytes) {
    append(decoder_.feed(bytes));
}

std::string OutputTail::finish() {
    append(decoder_.finish());
    if (text_.size() > kKeptOutputBytes) keepTail();
    return std::move(text_);
}

void OutputTail::append(std::string_view text) {
    text_ += text;
    // Cut only now and then, so a flood costs one copy per megabyte, not per read.
    if (text_.size() > 2 * kKeptOutputBytes) keepTail();
}

void OutputTail::keepTail() {
    size_t cut = text_.size() - kKeptOutputBytes;
    // Never in the middle of a character: skip its continuation bytes.
    while (cut < text_.size() && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) ++cut;
    text_.erase(0, cut);
}

CommandWatch::CommandWatch(HANDLE pipe, HANDLE process, HANDLE job,
                           std::optional<Clock::time_point> deadline)
    : pipe_(pipe),
      process_(process),
      job_(job),
      deadline_(deadline),
      readDone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    overlapped_.hEvent = readDone_.get();
}

CommandWatch::~CommandWatch() {
    cancelRead();
}

Status CommandWatch::run() {
    const Status watched = follow();
    cancelRead();
    return watched;
}

Status CommandWatch::follow() {
    if (!readDone_) return lastError();
    for (;;) {
        enforceDeadline();
        if (ended_ && exited_) return {};
        if (giveUpAt_ && Clock::now() >= *giveUpAt_) return {};
        if (!ended_ && !reading_ && startRead()) continue;

        HANDLE waitFor[2];
        DWORD count = 0;
        if (reading_) waitFor[count++] = readDone_.get();
        if (!exited_) waitFor[count++] = process_;
        if (count == 0) return {};
        const DWORD woke = WaitForMultipleObjects(count, waitFor, FALSE, waitLimit());
        if (woke == WAIT_TIMEOUT) continue;
        if (woke >= WAIT_OBJECT_0 + count) return lastError();
        if (waitFor[woke - WAIT_OBJECT_0] == readDone_.get()) {
            readFinished();
        } else {
            processExited();
        }
    }
}

bool CommandWatch::startRead() {
    ResetEvent(readDone_.get());
    DWORD got = 0;
    if (ReadFile(pipe_, buffer_, sizeof buffer_, &got, &overlapped_) ||
        GetLastError() == ERROR_MORE_DATA) {
        GetOverlappedResult(pipe_, &overlapped_, &got, TRUE);
        output_.add(std::string_view(buffer_, got));
        return true;
    }
    if (GetLastError() == ERROR_IO_PENDING) {
        reading_ = true;
    } else {
        ended_ = true;  // broken pipe: every writer has closed it
    }
    return false;
}

void CommandWatch::readFinished() {
    reading_ = false;
    DWORD got = 0;
    if (GetOverlappedResult(pipe_, &overlapped_, &got, FALSE) ||
        GetLastError() == ERROR_MORE_DATA) {
        output_.add(std::string_view(buffer_, got));
    } else {
        ended_ = true;
    }
}

void CommandWatch::processExited() {
    exited_ = true;
    if (!giveUpAt_) giveUpAt_ = Clock::now() + kAfterExitGrace;
}

void CommandWatch::enforceDeadline() {
    if (!deadline_ || killed_ || exited_ || Clock::now() < *deadline_) return;
    killed_ = true;
    if (job_) {
        TerminateJobObject(job_, kKilledExitCode);
    } else {
        TerminateProcess(process_, kKilledExitCode);
    }
    giveUpAt_ = Clock::now() + kAfterKillGrace;
}

DWORD CommandWatch::waitLimit() const {
    DWORD limit = INFINITE;
    if (deadline_ && !killed_ && !exited_) limit = millisecondsUntil(*deadline_);
    if (giveUpAt_) limit = std::min(limit, millisecondsUntil(*giveUpAt_));
    return limit;
}

void CommandWatch::cancelRead() {
    if (!reading_) return;
    CancelIoEx(pipe_, &overlapped_);
    DWORD got = 0;
    if (GetOverlappedResult(pipe_, &overlapped_, &got, TRUE))
        output_.add(std::string_view(buffer_, got));
    reading_ = false;
}

}  // namespace tovi::platform
