#include "update/authenticode.h"

#include <windows.h>
// After windows.h, which defines their types.
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/utf16.h"

namespace tovi::update {

namespace {

struct StoreCloser {
    void operator()(HCERTSTORE s) const {
        if (s) CertCloseStore(s, 0);
    }
};
struct MessageCloser {
    void operator()(HCRYPTMSG m) const {
        if (m) CryptMsgClose(m);
    }
};
struct CertFreer {
    void operator()(PCCERT_CONTEXT c) const {
        if (c) CertFreeCertificateContext(c);
    }
};

std::string nameText(const CERT_NAME_BLOB& name) {
    CERT_NAME_BLOB copy = name;
    const DWORD type = CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG;
    const DWORD size = CertNameToStrW(X509_ASN_ENCODING, &copy, type, nullptr, 0);
    if (size <= 1) return {};
    std::wstring text(size, L'\0');
    CertNameToStrW(X509_ASN_ENCODING, &copy, type, text.data(), size);
    text.resize(size - 1);
    return platform::utf8(text);
}

// The signer's certificate, found in the signature's own certificates by the issuer
// and serial number its signer information names.
void readSignerNames(const std::wstring& path, FileSignature& out) {
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(),
                          CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED, CERT_QUERY_FORMAT_FLAG_BINARY,
                          0, nullptr, nullptr, nullptr, &store, &message, nullptr))
        return;
    const std::unique_ptr<void, StoreCloser> ownedStore(store);
    const std::unique_ptr<void, MessageCloser> ownedMessage(message);
    DWORD size = 0;
    if (!CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) || size == 0) return;
    std::vector<unsigned char> buffer(size);
    if (!CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) return;
    const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
    CERT_INFO wanted{};
    wanted.Issuer = signer->Issuer;
    wanted.SerialNumber = signer->SerialNumber;
    const std::unique_ptr<const CERT_CONTEXT, CertFreer> cert(
        CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                   CERT_FIND_SUBJECT_CERT, &wanted, nullptr));
    if (!cert) return;
    out.subject = nameText(cert->pCertInfo->Subject);
    out.issuer = nameText(cert->pCertInfo->Issuer);
}

LONG verifyTrust(const std::wstring& path) {
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return result;
}

}  // namespace

SignatureReport authenticodeOf(std::string_view path) {
    const std::wstring wide = platform::utf16(path);
    SignatureReport report;
    report.trustResult = verifyTrust(wide);
    switch (static_cast<HRESULT>(report.trustResult)) {
        case ERROR_SUCCESS:
            report.signature.verdict = SignatureVerdict::valid;
            break;
        case TRUST_E_NOSIGNATURE:
        case TRUST_E_SUBJECT_FORM_UNKNOWN:
        case TRUST_E_PROVIDER_UNKNOWN:
            report.signature.verdict = SignatureVerdict::none;
            break;
        default:
            report.signature.verdict = SignatureVerdict::invalid;
            break;
    }
    if (report.signature.verdict != SignatureVerdict::none) readSignerNames(wide, report.signature);
    return report;
}

SignatureReport ownAuthenticode() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return authenticodeOf(platform::utf8(path));
}

}  // namespace tovi::update
