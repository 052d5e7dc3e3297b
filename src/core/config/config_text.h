#pragma once
// Line handling shared by the TOML and YAML writers: they do not parse their
// formats, they filter the user's text line by line and add their own block.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/error.h"

namespace tovi {

// A readable file that a writer leaves as it is, because its settings cannot be
// added line by line without changing or breaking the user's: the error carries a
// short Russian reason ("в файле есть маркер конца документа «...»"), which the
// file rewriter shows as "<file> не изменён: <reason>". The code is an
// application-defined one (bit 29 set), so no system error is taken for it.
inline constexpr std::uint32_t kFileKeptCode = 0x20000001;
inline Error fileKept(std::string reason) { return Error{std::move(reason), kFileKeptCode}; }
inline bool isFileKept(const Error& error) { return error.code == kFileKeptCode; }

// The comment each writer puts in front of its own block. It is kept on the next
// connect, so the marker lines accumulate.
inline constexpr std::string_view kMarkerComment = "# Добавлено программой tovi.hub";

// The text of a configuration file split into lines: a leading UTF-8 byte-order
// mark dropped (so the first line is recognised and no mark lands mid-file),
// "\r\n" turned into "\n", split at "\n". A lone "\r" stays in its line; an empty
// text gives one empty line. The views point into `normalized`.
class ConfigLines {
public:
    explicit ConfigLines(std::string_view text);
    ConfigLines(const ConfigLines&) = delete;
    ConfigLines& operator=(const ConfigLines&) = delete;

    const std::vector<std::string_view>& lines() const { return lines_; }

private:
    std::string normalized_;
    std::vector<std::string_view> lines_;
};

// The kept lines joined with line feeds, white space trimmed at both ends of the whole.
std::string keptBody(const std::vector<std::string_view>& keptLines);

// The user's kept text followed by one empty line, or nothing when it is empty.
std::string keptBodyBlock(const std::string& body);

// A double-quoted string with backslash escapes: printable characters as they are,
// \a \b \f \n \r \t \v, other controls and invalid bytes as \xNN, other non-printable
// characters as \uNNNN or \UNNNNNNNN. The values written (a checked key, an https
// address, fixed names) are printable, so TOML readers, which lack \a \v \x, read them too.
std::string quotedString(std::string_view s);

}  // namespace tovi
