#include "platform/system_error.h"

#include <windows.h>
#include <winhttp.h>

#include "platform/handles.h"
#include "platform/utf16.h"

namespace tovi::platform {

namespace {

// The system's message table has no text for WinHTTP's codes (12001 to 12192):
// Windows keeps those in winhttp.dll's own table.
bool isWinHttpCode(std::uint32_t code) {
    return code > WINHTTP_ERROR_BASE && code <= WINHTTP_ERROR_BASE + 999;
}

// For a winhttp.dll without that table (Wine's has none): the codes a download or
// a status query can meet, in the user's language.
struct WinHttpText {
    std::uint32_t code;
    const char* text;
};
constexpr WinHttpText kWinHttpTexts[] = {
    {ERROR_WINHTTP_TIMEOUT, "время ожидания ответа сервера истекло"},
    {ERROR_WINHTTP_INVALID_URL, "неверный адрес"},
    {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, "адрес с неподдерживаемой схемой"},
    {ERROR_WINHTTP_NAME_NOT_RESOLVED, "имя сервера не найдено"},
    {ERROR_WINHTTP_OPERATION_CANCELLED, "операция отменена"},
    {ERROR_WINHTTP_CANNOT_CONNECT, "не удалось подключиться к серверу"},
    {ERROR_WINHTTP_CONNECTION_ERROR, "соединение с сервером прервано"},
    {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "сервер прислал неверный ответ"},
    {ERROR_WINHTTP_REDIRECT_FAILED, "не удалось пройти перенаправление"},
    {ERROR_WINHTTP_INVALID_HEADER, "недопустимый заголовок запроса"},
    {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, "ошибка защищённого соединения"},
    {ERROR_WINHTTP_SECURE_FAILURE, "сертификат сервера не прошёл проверку"},
    {ERROR_WINHTTP_SECURE_INVALID_CA, "сертификат сервера выдан неизвестным центром"},
    {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, "имя в сертификате сервера не совпадает с адресом"},
    {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, "срок действия сертификата сервера истёк"},
    {ERROR_WINHTTP_SECURE_INVALID_CERT, "сертификат сервера недействителен"},
    {ERROR_WINHTTP_SECURE_CERT_REVOKED, "сертификат сервера отозван"},
    {ERROR_WINHTTP_SECURE_CERT_REV_FAILED, "не удалось проверить, не отозван ли сертификат сервера"},
};

std::string winHttpFallbackText(std::uint32_t code) {
    for (const WinHttpText& known : kWinHttpTexts)
        if (known.code == code) return known.text;
    return {};
}

std::wstring formatMessage(DWORD source, HMODULE module, std::uint32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | source | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const unique_hlocal<wchar_t> owner(buffer);
    if (n == 0 || !buffer) return {};
    return std::wstring(buffer, n);
}

}  // namespace

std::string systemMessage(std::uint32_t code) {
    std::wstring text;
    if (isWinHttpCode(code)) {
        // Such a code comes from a WinHTTP call, so the library is loaded already.
        if (const HMODULE winhttp = GetModuleHandleW(L"winhttp.dll"))
            text = formatMessage(FORMAT_MESSAGE_FROM_HMODULE, winhttp, code);
    }
    if (text.empty()) text = formatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (!text.empty()) return utf8(text);
    if (std::string known = winHttpFallbackText(code); !known.empty()) return known;
    return "ошибка " + std::to_string(code);
}

Error systemError(std::uint32_t code) { return Error{systemMessage(code), code}; }

Error lastError() { return systemError(GetLastError()); }

}  // namespace tovi::platform
