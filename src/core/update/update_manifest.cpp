/*
 * Turns the served update document into an UpdateManifest, checking on the way that its signature
 * holds and that its fields make sense. readSignedUpdate bounds the document, takes the two base64
 * members from the envelope, verifies the decoded manifest bytes with the given SignatureCheck and
 * only then passes them to readUpdateManifest. readUpdateManifest requires each member, checks its
 * form and fills the struct. readUpdatePublicKey stands apart: it turns the build's base64 key
 * into the raw X || Y that the check takes.
 */
#include "core/update/update_manifest.h"

#include <charconv>

#include "core/base/base64.h"
#include "core/base/text.h"
#include "core/config/json_value.h"
#include "core/net/http_url.h"

namespace tovi {

namespace {

// SubjectPublicKeyInfo of an id-ecPublicKey on prime256v1, up to the uncompressed
// point's leading 0x04: every P-256 key in DER starts with exactly these bytes.
constexpr unsigned char kP256SpkiPrefix[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48,
                                             0xce, 0x3d, 0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48,
                                             0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00, 0x04};

Error unreadable() {
    return Error{kUpdateUnreadable};
}

// Null for a member that is missing or is not a string, so a member of the wrong kind is treated
// like an absent one.
const std::string* textMember(const JsonValue& object, std::string_view name) {
    const JsonValue* v = object.find(name);
    return v && v->isText() ? &v->asText() : nullptr;
}

// The notes as the band shows them: trimmed and cut after whole characters.
std::string bandNotes(std::string_view notes) {
    const std::string trimmed = trimSpace(notes);
    // Notes within the limit come back only trimmed; only longer ones get the ellipsis.
    if (trimmed.size() <= kMaxUpdateNotesBytes) return trimmed;
    std::string out;
    size_t i = 0;
    char32_t cp = 0;
    while (i < trimmed.size()) {
        const size_t start = i;
        // Room is left for the three bytes of "…".
        if (!decodeUtf8(trimmed, i, cp) || i > kMaxUpdateNotesBytes - 3) break;
        out.append(trimmed, start, i - start);
    }
    return out + "…";
}

}  // namespace

std::optional<std::string> readUpdatePublicKey(std::string_view base64Spki) {
    std::string compact;
    // White space is dropped before decoding because the key may be pasted across several lines.
    for (char c : base64Spki)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    const std::optional<std::string> der = decodeBase64(compact);
    constexpr size_t prefix = sizeof kP256SpkiPrefix;
    // Anything whose DER is not exactly the prefix plus 64 bytes is refused before any byte is
    // compared; the loop then refuses a key of that length whose header bytes differ.
    if (!der || der->size() != prefix + kEcdsaP256PublicKeyBytes) return std::nullopt;
    for (size_t i = 0; i < prefix; ++i)
        if (static_cast<unsigned char>((*der)[i]) != kP256SpkiPrefix[i]) return std::nullopt;
    // What follows the prefix is the point's X || Y.
    return der->substr(prefix);
}

Result<UpdateManifest> readSignedUpdate(std::string_view document, std::string_view publicKey,
                                        const SignatureCheck& verify) {
    // The size is checked before parsing, so an oversized body costs no JSON work.
    if (document.size() > kMaxUpdateDocumentBytes) return unreadable();
    Result<JsonValue> envelope = parseJsonObjectText(document);
    if (!envelope) return unreadable();
    const std::string* manifestText = textMember(*envelope, "manifest");
    const std::string* signatureText = textMember(*envelope, "signature");
    if (!manifestText || !signatureText) return unreadable();
    const std::optional<std::string> manifest = decodeBase64(*manifestText);
    if (!manifest) return unreadable();
    // A signature of any other length (the DER form among them) is no signature of
    // ours: it fails as one that does not match.
    const std::optional<std::string> signature = decodeBase64(*signatureText);
    // A public key that is not 64 bytes fails with the same text, so verify is only ever called
    // with lengths of the expected size.
    if (!signature || signature->size() != kEcdsaP256SignatureBytes ||
        publicKey.size() != kEcdsaP256PublicKeyBytes || !verify(publicKey, *manifest, *signature))
        return Error{kUpdateBadSignature};
    // Only bytes that passed verify are parsed for fields; the envelope's own JSON supplies
    // nothing but the two base64 texts.
    return readUpdateManifest(*manifest);
}

Result<UpdateManifest> readUpdateManifest(std::string_view manifestBytes) {
    // An empty text reads as an empty object, which lacks every member below.
    Result<JsonValue> parsed = parseJsonObjectText(manifestBytes);
    if (!parsed) return unreadable();
    const JsonValue& m = *parsed;
    const std::string* version = textMember(m, "version");
    const std::string* url = textMember(m, "url");
    const std::string* sha256 = textMember(m, "sha256");
    const std::string* notes = textMember(m, "notes");
    const JsonValue* size = m.find("size");
    // size must be a JSON number: a quoted "812345" is refused like a missing one.
    if (!version || !url || !sha256 || !notes || !size || size->kind() != JsonValue::Kind::number)
        return unreadable();

    UpdateManifest out;
    std::optional<ReleaseVersion> v = parseReleaseVersion(*version);
    if (!v) return unreadable();
    out.version = std::move(*v);

    const std::string& digits = size->numberText();
    // The number's text must be a whole unsigned integer: "812345" passes, while "812345.0" or
    // "1e5" stop early and "-1" fails; 0 and anything above 256 MiB are refused too.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out.size);
    if (ec != std::errc() || end != digits.data() + digits.size() || out.size == 0 ||
        out.size > kMaxUpdateSetupBytes)
        return unreadable();

    // Upper-case hex digits are accepted and stored lower-cased, as the struct's comment states.
    const std::string hex = asciiLower(*sha256);
    if (hex.size() != 64 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
        return unreadable();
    out.sha256 = hex;

    const std::optional<HttpUrl> address = parseHttpUrl(*url);
    if (!address) return unreadable();
    // An address that parses but is not https gets its own text, unlike the other refusals.
    if (!address->secure) return Error{kUpdateNotHttps};
    // The text as the manifest wrote it is stored, not anything rebuilt from address.
    out.url = *url;
    out.notes = bandNotes(*notes);
    return out;
}

}  // namespace tovi
