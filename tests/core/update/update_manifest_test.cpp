/*
 * Exercises readSignedUpdate, which takes an envelope JSON whose "manifest" and "signature" fields
 * are base64 strings. It checks the signature over the decoded manifest bytes using the given raw
 * public key and SignatureCheck, then parses the manifest. readUpdateManifest and
 * readUpdatePublicKey are also tested directly. Signatures come from fakeSign, and the Verifier's
 * recorded messages show whether verification ran and on which bytes. The tests cover a good
 * manifest, signature refusals (kUpdateBadSignature), broken envelopes that fail before any
 * verification (kUpdateUnreadable), signed but unusable manifests, notes truncation and reading
 * the build's key.
 */
#include "core/update/update_manifest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/base/base64.h"

namespace tovi {
namespace {

// A stand-in for ECDSA that still binds a signature to its key and to every byte
// of its message, and records what it was asked.
std::string fakeSign(std::string_view key, std::string_view message) {
    // The result is exactly kEcdsaP256SignatureBytes long, so only signatures of the correct
    // length can ever compare equal.
    std::string sig(kEcdsaP256SignatureBytes, '\0');
    // A 64-bit multiply-xor hash runs over the key, a "|" separator and the message. Changing any
    // byte of either the key or the message changes h.
    std::uint64_t h = 1469598103934665603ull;
    for (std::string_view part : {key, std::string_view("|"), message}) {
        for (char c : part) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
    }
    // The hash's eight bytes repeat across the signature, and adding i makes the repeats differ
    // from one another.
    for (size_t i = 0; i < sig.size(); ++i) sig[i] = static_cast<char>((h >> (8 * (i % 8))) + i);
    return sig;
}

// Both keys have the correct length. Different fill bytes make their signatures of the same
// message differ.
const std::string kKey(kEcdsaP256PublicKeyBytes, 'K');
const std::string kOtherKey(kEcdsaP256PublicKeyBytes, 'O');

// check() returns a lambda that captures this, so the Verifier must outlive every call of the
// check. Each call appends the exact message it was asked to verify.
struct Verifier {
    std::vector<std::string> messages;
    SignatureCheck check() {
        return [this](std::string_view key, std::string_view message, std::string_view sig) {
            messages.emplace_back(message);
            // A signature is accepted only if it equals fakeSign recomputed over the same key and
            // message.
            return fakeSign(key, message) == sig;
        };
    }
};

// The hash is upper-case and the notes have two spaces on each side. ReadsASignedManifest expects
// both to be normalized.
const char kManifest[] =
    R"({"version": "2.2.0", "url": "https://downloads.example/tovi.hub-setup.exe", "size": 812345,)"
    R"( "sha256": "8F434346648F6B96DF89DDA901C5176B10A6D83961DD3C1AC88B59B2DC327AA4",)"
    R"( "notes": "  Быстрее проверка подключения.  "})";

// The JSON is built by hand, so the base64 text lands exactly as encoded, with no escaping.
std::string envelope(std::string_view manifest, std::string_view signature) {
    return R"({"manifest": ")" + encodeBase64(manifest) + R"(", "signature": ")" +
           encodeBase64(signature) + R"("})";
}

TEST(UpdateManifestTest, ReadsASignedManifest) {
    Verifier v;
    const auto m =
        readSignedUpdate(envelope(kManifest, fakeSign(kKey, kManifest)), kKey, v.check());
    ASSERT_TRUE(m) << m.error().text;
    EXPECT_EQ(m->version.text, "2.2.0");
    EXPECT_EQ(m->url, "https://downloads.example/tovi.hub-setup.exe");
    EXPECT_EQ(m->size, 812345u);
    // The upper-case hex from the manifest comes back lower-cased.
    EXPECT_EQ(m->sha256, "8f434346648f6b96df89dda901c5176b10a6d83961dd3c1ac88b59b2dc327aa4");
    // The leading and trailing spaces of the notes are trimmed.
    EXPECT_EQ(m->notes, "Быстрее проверка подключения.");
    // Exactly the manifest's bytes were verified, once.
    EXPECT_EQ(v.messages, std::vector<std::string>{kManifest});
}

struct SignatureCase {
    const char* what;
    std::string document;
};

TEST(UpdateManifestTest, RefusesWhatTheKeyDidNotSign) {
    const std::string good = fakeSign(kKey, kManifest);
    std::string flipped = good;
    // Flipping the lowest bit of byte 10 leaves the length intact, so only the content comparison
    // can catch it.
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    // The same manifest with one more space: other bytes, although the same JSON.
    const std::string respelt = std::string(kManifest) + " ";
    // A DER-encoded ECDSA signature (SEQUENCE of two INTEGERs): 70 to 72 bytes.
    const std::string der = "\x30\x44\x02\x20" + good.substr(0, 32) + "\x02\x20" + good.substr(32);
    const SignatureCase cases[] = {
        {"flipped bit", envelope(kManifest, flipped)},
        {"signature of other bytes", envelope(respelt, good)},
        {"another key's signature", envelope(kManifest, fakeSign(kOtherKey, kManifest))},
        {"DER form", envelope(kManifest, der)},
        {"short", envelope(kManifest, good.substr(0, 63))},
        {"empty", envelope(kManifest, "")},
    };
    for (const SignatureCase& c : cases) {
        Verifier v;
        const auto m = readSignedUpdate(c.document, kKey, v.check());
        ASSERT_FALSE(m) << c.what;
        EXPECT_EQ(m.error().text, kUpdateBadSignature) << c.what;
    }
    // A build's key of the wrong length verifies nothing.
    Verifier v;
    // The empty string is a key of the wrong length. It is refused before the check is ever
    // called, as the empty message list shows.
    EXPECT_FALSE(readSignedUpdate(envelope(kManifest, good), "", v.check()));
    EXPECT_TRUE(v.messages.empty());
}

TEST(UpdateManifestTest, RefusesABrokenEnvelope) {
    const std::string sig = encodeBase64(fakeSign(kKey, kManifest));
    const std::string man = encodeBase64(kManifest);
    // The rows are: empty, not JSON, an array, the signature missing, the manifest missing, a
    // manifest that is not a string, base64 with its first character dropped, an object left
    // unclosed, and an oversized document. Each must fail as unreadable without reaching the
    // verifier.
    const std::string cases[] = {
        "",
        "not json",
        "[]",
        R"({"manifest": ")" + man + "\"}",
        R"({"signature": ")" + sig + "\"}",
        R"({"manifest": 1, "signature": ")" + sig + "\"}",
        R"({"manifest": ")" + man.substr(1) + R"(", "signature": ")" + sig + "\"}",
        R"({"manifest": ")" + man + R"(", "signature": ")" + sig + "\"",
        // Longer than any manifest, before anything is read.
        R"({"manifest": ")" + man + R"(", "signature": ")" + sig + R"(", "pad": ")" +
            std::string(kMaxUpdateDocumentBytes, 'x') + "\"}",
    };
    for (const std::string& document : cases) {
        Verifier v;
        const auto m = readSignedUpdate(document, kKey, v.check());
        ASSERT_FALSE(m) << document.substr(0, 80);
        EXPECT_EQ(m.error().text, kUpdateUnreadable) << document.substr(0, 80);
        EXPECT_TRUE(v.messages.empty()) << document.substr(0, 80);
    }
}

// Signed correctly, but not a manifest the Client can act on.
TEST(UpdateManifestTest, RefusesASignedManifestItCannotUse) {
    struct Case {
        const char* manifest;
        const char* error;
    };
    const char* hash = "8f434346648f6b96df89dda901c5176b10a6d83961dd3c1ac88b59b2dc327aa4";
    // with splices raw JSON fragments, so each argument carries its own quotes. This lets rows
    // pass a number where a string belongs, or null.
    auto with = [&](std::string version, std::string url, std::string size, std::string sha,
                    std::string notes) {
        return R"({"version": )" + version + R"(, "url": )" + url + R"(, "size": )" + size +
               R"(, "sha256": )" + sha + R"(, "notes": )" + notes + "}";
    };
    const std::string url = "\"https://d.example/s.exe\"";
    const std::string h = std::string("\"") + hash + "\"";
    // Rules shown by the rows. The version must be a string in full release form. An http URL in
    // any letter case gives kUpdateNotHttps, while other schemes and relative paths are
    // unreadable. The size must be a positive integer no larger than kMaxUpdateSetupBytes. sha256
    // must be 64 hex digits. Notes must be a string.
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"", kUpdateUnreadable},
        {"{}", kUpdateUnreadable},
        {"{\"version\": \"2.2.0\"", kUpdateUnreadable},
        {R"({"url": "https://d.example/s.exe", "size": 1, "sha256": ")" + std::string(hash) +
             R"(", "notes": ""})",
         kUpdateUnreadable},
        {with("\"2.2\"", url, "1", h, "\"\""), kUpdateUnreadable},
        {with("2.2", url, "1", h, "\"\""), kUpdateUnreadable},
        {with("\"2.2.0\"", "\"http://d.example/s.exe\"", "1", h, "\"\""), kUpdateNotHttps},
        {with("\"2.2.0\"", "\"HTTP://d.example/s.exe\"", "1", h, "\"\""), kUpdateNotHttps},
        {with("\"2.2.0\"", "\"ftp://d.example/s.exe\"", "1", h, "\"\""), kUpdateUnreadable},
        {with("\"2.2.0\"", "\"/s.exe\"", "1", h, "\"\""), kUpdateUnreadable},
        {with("\"2.2.0\"", url, "0", h, "\"\""), kUpdateUnreadable},
        {with("\"2.2.0\"", url, "-5", h, "\"\""), kUpdateUnreadable},
        {with("\"2.2.0\"", url, "1.5", h, "\"\""), kUpdateUnreadable},
        {with("\"2.2.0\"", url, "\"100\"", h, "\"\""), kUpdateUnreadable},
        {with("\"2.2.0\"", url, std::to_string(kMaxUpdateSetupBytes + 1), h, "\"\""),
         kUpdateUnreadable},
        {with("\"2.2.0\"", url, "1", "\"abc\"", "\"\""), kUpdateUnreadable},
        {with("\"2.2.0\"", url, "1", std::string("\"") + std::string(63, 'a') + "g\"", "\"\""),
         kUpdateUnreadable},
        {with("\"2.2.0\"", url, "1", h, "null"), kUpdateUnreadable},
    };
    for (const auto& [manifest, error] : cases) {
        Verifier v;
        const auto m =
            readSignedUpdate(envelope(manifest, fakeSign(kKey, manifest)), kKey, v.check());
        ASSERT_FALSE(m) << manifest;
        EXPECT_EQ(m.error().text, error) << manifest;
    }
    // Exactly kMaxUpdateSetupBytes is accepted while one byte more is refused, so the bound is
    // inclusive. readUpdateManifest parses a manifest with no envelope.
    const auto largest =
        readUpdateManifest(with("\"2.2.0\"", url, std::to_string(kMaxUpdateSetupBytes), h, "\"\""));
    EXPECT_TRUE(largest) << "the largest size believed";
}

TEST(UpdateManifestTest, CutsLongNotesAfterAWholeCharacter) {
    // Both notes are 800 bytes: 800 ASCII letters, or 400 letters of two bytes each.
    const std::string notes(400, 'x');
    std::string russian;
    for (int i = 0; i < 400; ++i) russian += "ы";  // two bytes each
    for (const std::string& n : {notes + notes, russian}) {
        const auto m = readUpdateManifest(
            R"({"version": "2.2.0", "url": "https://d.example/s", "size": 1, "sha256": ")" +
            std::string(64, 'a') + R"(", "notes": ")" + n + "\"}");
        ASSERT_TRUE(m);
        // The cut text ends in "…", which is three bytes in UTF-8. Allowing up to 4 bytes below
        // the limit leaves room to drop one more byte rather than split a two-byte letter.
        EXPECT_LE(m->notes.size(), kMaxUpdateNotesBytes);
        EXPECT_GE(m->notes.size(), kMaxUpdateNotesBytes - 4);
        EXPECT_EQ(m->notes.substr(m->notes.size() - 3), "…");
        // The text before the ellipsis must be an unchanged prefix of the original notes.
        EXPECT_EQ(m->notes.substr(0, m->notes.size() - 3), n.substr(0, m->notes.size() - 3));
    }
}

TEST(UpdateManifestTest, ReadsTheBuildsPublicKey) {
    // A throwaway P-256 key, as `openssl ec -pubout -outform DER | base64` prints it.
    const char spki[] =
        "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE6YOhl0wyU3gc3ScVpTdkGjBjNXEoH1uD0M/2QoUP"
        "T2Uv/yO8iqGzc6y7yqSNjcmER6qJkg8lL2ont6J9dEGjsg==";
    // readUpdatePublicKey takes the base64 of a DER public key and returns
    // kEcdsaP256PublicKeyBytes raw bytes. The first and last bytes pin down which part of the DER
    // it returns.
    const auto key = readUpdatePublicKey(spki);
    ASSERT_TRUE(key);
    ASSERT_EQ(key->size(), kEcdsaP256PublicKeyBytes);
    EXPECT_EQ(static_cast<unsigned char>((*key)[0]), 0xe9);
    EXPECT_EQ(static_cast<unsigned char>((*key)[63]), 0xb2);
    // As the body of a PEM file, broken into lines.
    EXPECT_EQ(readUpdatePublicKey(std::string(spki).insert(64, "\r\n")), key);

    // The PEM header line by itself is refused, so callers pass only the base64 body. A compressed
    // point and a P-384 key are refused even though both are well-formed keys.
    const char* refused[] = {
        "",
        "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE",  // cut short
        // The same point compressed.
        "MDkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDIgAC6YOhl0wyU3gc3ScVpTdkGjBjNXEoH1uD0M/2QoUPT2U=",
        // A P-384 key.
        "MHYwEAYHKoZIzj0CAQYFK4EEACIDYgAE6mEeNttJLtw3cPi/6g2JJB3HdH/"
        "k0uBnPhcI8OeYG+e3NWpuzXq8PTtet4Eg"
        "ig/MNSN6qWLbOzNjkt53dRXFq94wx73I2FDoa/gmN1uKN/fhb2zX3apL9zt+9HDfh0Cb",
        "-----BEGIN PUBLIC KEY-----",
    };
    for (const char* text : refused) EXPECT_FALSE(readUpdatePublicKey(text)) << text;
}

}  // namespace
}  // namespace tovi
