#pragma once
// One way to call the Win32 functions that copy text into the caller's buffer and
// answer "too small" with the size they need (environment variables, full paths,
// the temporary folder, module file names, registry values, window texts, HTTP
// headers): try a buffer on the stack, then one on the heap that grows for as long
// as the needed size keeps changing (a value may grow between two calls).
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/base/error.h"
#include "platform/system_error.h"

namespace tovi::platform {

// Beyond this many characters a call is taken to be lying about its needs.
inline constexpr std::size_t kLargestBufferText = 32 * 1024 * 1024;

// fill(buffer, capacity) gets room for capacity wide characters, terminator
// included, and returns the length of the text when it fitted (below capacity);
// otherwise a number not below capacity: the capacity it needs when the function
// says so, or capacity itself when it only says the text was cut. Or an error.
template <class Fill>
Result<std::wstring> readGrowingText(Fill fill) {
    wchar_t onStack[260];
    Result<std::size_t> n = fill(onStack, std::size(onStack));
    if (!n) return n.error();
    if (*n < std::size(onStack)) return std::wstring(onStack, *n);
    std::wstring text;
    std::size_t capacity = std::max(*n + 1, 2 * std::size(onStack));
    while (capacity <= kLargestBufferText) {
        text.resize(capacity);
        n = fill(text.data(), capacity);
        if (!n) return n.error();
        if (*n < capacity) {
            text.resize(*n);
            return text;
        }
        capacity = std::max(*n + 1, 2 * capacity);
    }
    return systemError(ERROR_INSUFFICIENT_BUFFER);
}

// The same capacity as the DWORD that most of these functions take.
inline DWORD capacityOf(std::size_t capacity) {
    return static_cast<DWORD>(std::min<std::size_t>(capacity, MAXDWORD));
}

}  // namespace tovi::platform
