#include "core/window/shortened_text.h"

#include <vector>

#include "core/base/text.h"

namespace tovi {

namespace {

constexpr char kEllipsis[] = "…";

// The byte offsets where the characters of s begin, and its end.
std::vector<size_t> characterStarts(std::string_view s) {
    std::vector<size_t> starts;
    size_t i = 0;
    while (i < s.size()) {
        starts.push_back(i);
        char32_t cp = 0;
        if (!decodeUtf8(s, i, cp)) ++i;  // a stray byte counts as one character
    }
    starts.push_back(s.size());
    return starts;
}

}  // namespace

std::string shortenedToFit(std::string_view text, std::string_view separator,
                           const std::function<bool(std::string_view)>& fits) {
    if (fits(text)) return std::string(text);
    const size_t at = separator.empty() ? std::string_view::npos : text.rfind(separator);
    const std::string_view head = at == std::string_view::npos ? text : text.substr(0, at);
    const std::string_view rest =
        at == std::string_view::npos ? std::string_view{} : text.substr(at);
    const std::vector<size_t> starts = characterStarts(head);
    const auto candidate = [&](size_t kept) {
        std::string out(trimSpaceView(head.substr(0, starts[kept])));
        out += kEllipsis;
        out += rest;
        return out;
    };
    // The most characters of head that still fit; head itself did not.
    size_t lo = 0;
    size_t hi = starts.size() - 1;
    while (lo + 1 < hi) {
        const size_t mid = (lo + hi) / 2;
        if (fits(candidate(mid))) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return candidate(lo);
}

std::string middleShortened(std::string_view text, size_t maxCharacters) {
    const std::vector<size_t> starts = characterStarts(text);
    const size_t count = starts.size() - 1;
    if (count <= maxCharacters || maxCharacters < 3) return std::string(text);
    const size_t room = maxCharacters - 1;  // the ellipsis takes one
    const size_t head = room / 3;
    const size_t tail = room - head;
    std::string out(text.substr(0, starts[head]));
    out += kEllipsis;
    out += text.substr(starts[count - tail]);
    return out;
}

}  // namespace tovi
