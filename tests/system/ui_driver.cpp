/*
 * Drives other programs' windows from a test: starts processes with a chosen environment and
 * folder, finds their top-level windows and child controls, reads and sets text, clicks, posts
 * keys and menu choices, answers message boxes, drops files and captures the screen. The waits
 * here, apart from Process::waitForExit, poll through waitUntil, so callers pass a condition and a
 * timeout instead of sleeping. Messages that need an answer go through sendWithTimeout so a hung
 * target cannot stall the test, while clicks and keys are posted and their effect is awaited
 * afterwards. Process owns the child's handle and, when asked, a job object that ends the whole
 * tree with it.
 */
#include "ui_driver.h"

#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <thread>

#include "core/programs/command_line.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::uitest {

namespace {

constexpr milliseconds kPollInterval{10};

// Uppercases in place for the case-insensitive comparison of variable names; empty stays empty.
std::wstring upperName(std::wstring_view name) {
    std::wstring out(name);
    if (!out.empty()) CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

// The driver's environment with the overrides applied, as a sorted UTF-16 block.
std::wstring environmentBlock(const std::vector<EnvVar>& overrides) {
    std::vector<std::wstring> entries;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) entries.emplace_back(p);
        FreeEnvironmentStringsW(block);
    }
    const auto nameOf = [](const std::wstring& entry) {
        // Entries such as "=C:=C:\" keep their leading '=' as part of the name.
        const size_t eq = entry.find(L'=', 1);
        return upperName(std::wstring_view(entry).substr(0, eq));
    };
    // An override replaces every inherited entry with the same name in any case, so PATH replaces
    // Path, and keeps the override's own spelling.
    for (const EnvVar& v : overrides) {
        const std::wstring name = platform::utf16(v.name);
        const std::wstring key = upperName(name);
        std::erase_if(entries, [&](const std::wstring& e) { return nameOf(e) == key; });
        entries.push_back(name + L"=" + platform::utf16(v.value));
    }
    // CreateProcessW expects entries sorted by name regardless of case, hence the comparison of
    // uppercased names.
    std::sort(entries.begin(), entries.end(),
              [&](const std::wstring& a, const std::wstring& b) { return nameOf(a) < nameOf(b); });
    std::wstring out;
    for (const std::wstring& e : entries) {
        out += e;
        out += L'\0';
    }
    // Each entry ends in NUL, and one more NUL ends the block.
    out += L'\0';
    return out;
}

// Search state handed to the enumeration callback through LPARAM; an empty className accepts every
// class.
struct WindowSearch {
    DWORD processId;
    std::wstring className;
    std::vector<HWND> found;
};

BOOL CALLBACK collectTopWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->processId) return TRUE;
    if (!search->className.empty()) {
        wchar_t cls[256];
        if (!GetClassNameW(window, cls, 256) || search->className != cls) return TRUE;
    }
    search->found.push_back(window);
    return TRUE;
}

struct ChildSearch {
    HWND parent;
    std::vector<HWND> found;
};

BOOL CALLBACK collectChild(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ChildSearch*>(param);
    // EnumChildWindows visits all descendants; only the direct children of parent are kept.
    if (GetAncestor(window, GA_PARENT) == search->parent) search->found.push_back(window);
    return TRUE;
}

HWND firstVisible(const std::vector<HWND>& windows) {
    for (HWND w : windows)
        if (IsWindowVisible(w)) return w;
    return nullptr;
}

void postKey(HWND window, UINT virtualKey) {
    // lParam holds a repeat count of 1 and the scan code in bits 16 to 23; the key-up form also
    // sets bits 30 and 31, previous state down and key being released.
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    const LPARAM down = static_cast<LPARAM>(1 | (scan << 16));
    const LPARAM up = static_cast<LPARAM>(static_cast<std::uint64_t>(down) | 0xC0000000u);
    PostMessageW(window, WM_KEYDOWN, virtualKey, down);
    PostMessageW(window, WM_KEYUP, virtualKey, up);
}

}  // namespace

// The condition runs at least once even with a zero timeout, and again after each 10 ms sleep
// until the deadline passes.
bool waitUntil(const std::function<bool()>& condition, milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::filesystem::path testProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A result equal to the buffer size means the path was cut off, so the buffer doubles and
        // the call repeats.
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

std::filesystem::path buildFolder() {
    // The nearest folder above the program that CMake configured.
    std::error_code ec;
    // Climbs to the root, where has_relative_path turns false; with no CMakeCache.txt found, the
    // folder above the program's own is used.
    for (std::filesystem::path p = testProgramFolder(); p.has_relative_path(); p = p.parent_path())
        if (std::filesystem::exists(p / "CMakeCache.txt", ec)) return p;
    return testProgramFolder().parent_path();
}

std::filesystem::path clientExecutable() { return buildFolder() / "bin" / "tovi.hub.exe"; }

std::filesystem::path screenshotFolder() {
    const std::filesystem::path folder = buildFolder() / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// Creates the roaming and local folders so a program started with these variables finds them.
std::vector<EnvVar> profileVariables(const std::filesystem::path& root) {
    const std::filesystem::path home = root / "home";
    const std::filesystem::path roaming = home / "AppData" / "Roaming";
    const std::filesystem::path local = home / "AppData" / "Local";
    std::error_code ec;
    std::filesystem::create_directories(roaming, ec);
    std::filesystem::create_directories(local, ec);
    return {{"USERPROFILE", platform::utf8(home.wstring())},
            {"APPDATA", platform::utf8(roaming.wstring())},
            {"LOCALAPPDATA", platform::utf8(local.wstring())}};
}

Result<Process> Process::start(const LaunchSpec& spec) {
    std::vector<std::string> argv{platform::utf8(spec.program.wstring())};
    argv.insert(argv.end(), spec.arguments.begin(), spec.arguments.end());
    // The program path is argv[0], quoted together with the arguments by windowsCommandLine.
    std::wstring commandLine = platform::utf16(windowsCommandLine(argv));
    std::wstring environment = environmentBlock(spec.environment);
    const std::wstring folder = spec.workingFolder.wstring();

    Process p;
    if (spec.endTreeWithProcess) {
        // With endTreeWithProcess, a job set to kill on close ties every process the child starts
        // to this Process's job handle.
        p.job_.reset(CreateJobObjectW(nullptr, nullptr));
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!p.job_ ||
            !SetInformationJobObject(p.job_.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits))
            return platform::lastError();
    }
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const std::wstring program = spec.program.wstring();
    // A job-bound child starts suspended so it cannot start anything before it is in the job; it
    // resumes only after AssignProcessToJobObject.
    const DWORD flags = CREATE_UNICODE_ENVIRONMENT | (p.job_ ? CREATE_SUSPENDED : 0);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &si, &pi))
        return platform::lastError();
    platform::unique_handle thread(pi.hThread);
    p.process_.reset(pi.hProcess);
    p.id_ = pi.dwProcessId;
    if (p.job_) {
        if (!AssignProcessToJobObject(p.job_.get(), pi.hProcess)) {
            const Error error = platform::lastError();
            // A child that cannot join the job is ended rather than left running outside it.
            TerminateProcess(pi.hProcess, 1);
            return error;
        }
        ResumeThread(thread.get());
    }
    return p;
}

// A Process that goes out of scope ends its process, or its whole job.
Process::~Process() {
    if (running()) terminate();
}

bool Process::running() const {
    return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

// 0 when there is no process or the query fails.
size_t Process::peakWorkingSet() const {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!process_ || !GetProcessMemoryInfo(process_.get(), &counters, sizeof counters)) return 0;
    return counters.PeakWorkingSetSize;
}

// nullopt on timeout, on failure or for an empty Process; otherwise the exit code.
std::optional<DWORD> Process::waitForExit(milliseconds timeout) const {
    if (!process_) return std::nullopt;
    if (WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
}

void Process::terminate() {
    if (!process_) return;
    if (job_) {
        TerminateJobObject(job_.get(), 1);
    } else {
        TerminateProcess(process_.get(), 1);
    }
    // Waits up to 5 s so that, in the usual case, the process is gone when this returns.
    WaitForSingleObject(process_.get(), 5000);
}

std::vector<HWND> topWindows(DWORD processId, std::string_view cls) {
    WindowSearch search{processId, platform::utf16(cls), {}};
    EnumWindows(collectTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND waitForWindow(DWORD processId, std::string_view cls, milliseconds timeout) {
    HWND found = nullptr;
    // found keeps the last value the lambda set, nullptr on timeout.
    waitUntil([&] { return (found = firstVisible(topWindows(processId, cls))) != nullptr; }, timeout);
    return found;
}

std::vector<HWND> childControls(HWND parent) {
    ChildSearch search{parent, {}};
    EnumChildWindows(parent, collectChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> childControlsOfClass(HWND parent, std::string_view cls) {
    std::vector<HWND> out;
    // Class names compare case-insensitively, so edit matches EDIT.
    for (HWND child : childControls(parent))
        if (_wcsicmp(platform::utf16(className(child)).c_str(), platform::utf16(cls).c_str()) == 0)
            out.push_back(child);
    return out;
}

HWND controlById(HWND parent, int id) { return GetDlgItem(parent, id); }

std::string className(HWND window) {
    wchar_t cls[256];
    const int n = GetClassNameW(window, cls, 256);
    return n > 0 ? platform::utf8(std::wstring_view(cls, static_cast<size_t>(n))) : std::string();
}

std::optional<LRESULT> sendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       milliseconds timeout) {
    DWORD_PTR result = 0;
    // SMTO_ABORTIFHUNG returns early when the target is hung, so a frozen program makes the call
    // fail instead of stalling the test.
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG,
                             static_cast<UINT>(timeout.count()), &result))
        return std::nullopt;
    return static_cast<LRESULT>(result);
}

std::string text(HWND window) {
    const auto length = sendWithTimeout(window, WM_GETTEXTLENGTH, 0, 0);
    if (!length || *length <= 0) return {};
    // One extra character for the NUL that WM_GETTEXT writes.
    std::wstring buffer(static_cast<size_t>(*length) + 1, L'\0');
    const auto copied =
        sendWithTimeout(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    if (!copied) return {};
    // Clamped to the buffer so a count larger than it cannot be used.
    buffer.resize(std::min(static_cast<size_t>(*copied), buffer.size() - 1));
    return platform::utf8(buffer);
}

bool setText(HWND window, std::string_view value) {
    const std::wstring wide = platform::utf16(value);
    const auto r = sendWithTimeout(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    // WM_SETTEXT returns nonzero on success; a timeout also gives false.
    return r && *r;
}

bool isEnabled(HWND window) { return IsWindowEnabled(window) != FALSE; }

bool isVisible(HWND window) { return IsWindowVisible(window) != FALSE; }

RECT windowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

RECT clientRectOnScreen(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    // Maps the client rectangle's two corners to screen coordinates.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool waitForText(HWND window, std::string_view expected, milliseconds timeout) {
    return waitUntil([&] { return text(window) == expected; }, timeout);
}

// Posted, not sent: the call returns at once and callers wait for the effect.
void click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void pressKey(HWND window, UINT virtualKey) { postKey(window, virtualKey); }

bool focus(HWND control) {
    // SetFocus works only inside the caller's input queue: join the target's for the call.
    const DWORD target = GetWindowThreadProcessId(control, nullptr);
    const DWORD self = GetCurrentThreadId();
    const bool attached = AttachThreadInput(self, target, TRUE) != FALSE;
    SetFocus(control);
    const bool ok = GetFocus() == control;
    if (attached) AttachThreadInput(self, target, FALSE);
    return ok;
}

HWND waitForPopupMenu(DWORD processId, milliseconds timeout) { return waitForWindow(processId, "#32768", timeout); }

bool chooseMenuItem(DWORD processId, int index, milliseconds timeout) {
    HWND menu = waitForPopupMenu(processId, timeout);
    if (!menu) return false;
    // With no item highlighted, the first Down highlights the first item, so index 0 takes one
    // press and index 1 two.
    for (int i = 0; i <= index; ++i) postKey(menu, VK_DOWN);
    postKey(menu, VK_RETURN);
    // Done when the menu window is destroyed or hidden.
    return waitUntil([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, timeout);
}

HWND highlightMenuItem(DWORD processId, int index, milliseconds timeout) {
    HWND menu = waitForPopupMenu(processId, timeout);
    if (!menu) return nullptr;
    for (int i = 0; i <= index; ++i) postKey(menu, VK_DOWN);
    return menu;
}

bool dismissMenu(DWORD processId, milliseconds timeout) {
    HWND menu = waitForPopupMenu(processId, timeout);
    if (!menu) return false;
    postKey(menu, VK_ESCAPE);
    return waitUntil([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, timeout);
}

bool dropFiles(HWND window, POINT clientPoint, const std::vector<std::filesystem::path>& files) {
    // DROPFILES, then the names one after another, each ending in NUL, and one more NUL.
    std::wstring names;
    for (const auto& file : files) {
        names += file.wstring();
        names.push_back(L'\0');
    }
    names.push_back(L'\0');
    std::vector<char> block(sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    DROPFILES header{};
    // pFiles is the offset of the names from the start of the block, right after the header; fWide
    // marks them as UTF-16.
    header.pFiles = sizeof(DROPFILES);
    header.pt = clientPoint;
    header.fNC = FALSE;
    header.fWide = TRUE;
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, names.data(), names.size() * sizeof(wchar_t));
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const platform::unique_handle process(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId));
    if (!process) return false;
    // Memory of that process's own, at an address that its GlobalLock takes for a
    // fixed block (a handle of GlobalAlloc(GMEM_FIXED) is the block's address).
    void* remote = VirtualAllocEx(process.get(), nullptr, block.size(), MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    if (!remote) return false;
    if (!WriteProcessMemory(process.get(), remote, block.data(), block.size(), nullptr))
        return false;
    return PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0) != FALSE;
}

HWND waitForMessageBox(DWORD processId, std::string_view caption, milliseconds timeout) {
    HWND found = nullptr;
    waitUntil(
        [&] {
            // #32770 is the dialog class message boxes use; the caption must match the window text
            // exactly.
            for (HWND box : topWindows(processId, "#32770"))
                if (IsWindowVisible(box) && text(box) == caption) return (found = box) != nullptr;
            return false;
        },
        timeout);
    return found;
}

std::string messageBoxText(HWND box) {
    // The message text sits in a static control with this fixed ID in a standard message box;
    // empty when there is none.
    HWND label = GetDlgItem(box, 0xFFFF);
    return label ? text(label) : std::string();
}

bool answerMessageBox(HWND box, int button) {
    HWND b = GetDlgItem(box, button);
    if (!b) return false;
    click(b);
    // The click is posted, so success means the box window is gone.
    return waitUntil([&] { return !IsWindow(box); });
}

COLORREF Picture::at(int x, int y) const {
    // Rows are padded to a multiple of 4 bytes: width 10 gives 30 bytes, padded to 32.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    // Rows are stored bottom-up, so y = 0 reads the last row; each pixel's bytes run blue, green,
    // red.
    const size_t i = stride * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(pixels[i + k]); };
    return RGB(byte(2), byte(1), byte(0));
}

Result<Picture> captureScreenArea(const RECT& r) {
    Picture p;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    // An empty or inverted rectangle is refused before any GDI object is made.
    if (p.width <= 0 || p.height <= 0) return Error{"the window has no area on the screen"};

    platform::WindowDC screen(nullptr);
    if (!screen.get()) return platform::lastError();
    HDC memory = CreateCompatibleDC(screen.get());
    if (!memory) return platform::lastError();
    platform::unique_hbitmap bitmap(CreateCompatibleBitmap(screen.get(), p.width, p.height));
    if (!bitmap) {
        DeleteDC(memory);
        return platform::lastError();
    }
    HGDIOBJ old = SelectObject(memory, bitmap.get());
    const BOOL copied = BitBlt(memory, 0, 0, p.width, p.height, screen.get(), r.left, r.top, SRCCOPY);
    // The bitmap is taken out of the memory DC before GetDIBits, which needs it selected into no
    // DC.
    SelectObject(memory, old);
    DeleteDC(memory);
    if (!copied) return platform::lastError();

    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = p.width;
    // A positive height asks for bottom-up rows, the order Picture::at and writeBmp assume.
    info.biHeight = p.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const size_t stride = (static_cast<size_t>(p.width) * 3 + 3) & ~static_cast<size_t>(3);
    p.pixels.resize(stride * static_cast<size_t>(p.height));
    if (!GetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(p.height), p.pixels.data(),
                   reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS))
        return platform::lastError();
    return p;
}

namespace {

Status writeBmp(const Picture& p, const std::filesystem::path& file) {
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = p.width;
    info.biHeight = p.height;  // bottom-up, as the rows are stored
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(p.pixels.size());
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof header + sizeof info;
    // File size is both headers plus the pixel bytes.
    header.bfSize = static_cast<DWORD>(header.bfOffBits + p.pixels.size());
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(p.pixels.data(), static_cast<std::streamsize>(p.pixels.size()));
    out.close();
    if (!out) return Error{"cannot write " + platform::utf8(file.wstring())};
    return {};
}

}  // namespace

Status saveScreenshot(HWND window, const std::filesystem::path& file) {
    return saveScreenArea(windowRect(window), file);
}

Status saveScreenArea(const RECT& area, const std::filesystem::path& file) {
    // Under Wine a window's paint reaches the display a little later, and in
    // pieces: wait until several captures in a row agree.
    constexpr int kAgreeingCaptures = 5;
    Result<Picture> last = Error{};
    int agreeing = 0;
    waitUntil(
        [&] {
            Result<Picture> now = captureScreenArea(area);
            if (!now) {
                last = std::move(now);
                agreeing = 0;
                return false;
            }
            // A capture equal to the previous one adds to the run; any difference or size change
            // starts a new run at 1.
            agreeing = last && last->pixels == now->pixels && last->width == now->width ? agreeing + 1 : 1;
            last = std::move(now);
            return agreeing >= kAgreeingCaptures;
        },
        milliseconds(5000));
    // After 5 s without agreement the latest capture is written anyway; only a failed last capture
    // returns an error.
    if (!last) return last.status();
    return writeBmp(*last, file);
}

}  // namespace tovi::uitest
