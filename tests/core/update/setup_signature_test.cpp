/*
 * Checks setupSignatureRefusal, which compares the running client's own FileSignature with a
 * downloaded setup's and returns either a refusal text or nothing. The FileSignature values
 * (verdict, subject, issuer) are paired up row by row. The rows show the rule. A broken setup
 * signature is refused whether or not the client is signed. An unsigned client accepts an unsigned
 * setup or any valid one. A signed client, even one whose own verdict is invalid, needs a valid
 * setup whose subject and issuer both equal its own.
 */
#include "core/update/setup_signature.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

TEST(SetupSignatureTest, OnlyTheClientsOwnPublisherMayUpdateASignedClient) {
    using V = SignatureVerdict;
    const FileSignature unsignedFile{V::none, "", ""};
    const FileSignature ours{V::valid, "CN=tovi.hub", "CN=Vendor CA"};
    // renewed is equal to ours field for field, so a separately signed setup matches only through
    // equal subject and issuer strings.
    const FileSignature renewed{V::valid, "CN=tovi.hub", "CN=Vendor CA"};
    const FileSignature otherSubject{V::valid, "CN=someone else", "CN=Vendor CA"};
    const FileSignature otherIssuer{V::valid, "CN=tovi.hub", "CN=Another CA"};
    const FileSignature broken{V::invalid, "CN=tovi.hub", "CN=Vendor CA"};
    // This has the same fields as broken. As the client's signature it still lets a matching setup
    // run, so only the setup's verdict is required to be valid.
    const FileSignature oursExpired{V::invalid, "CN=tovi.hub", "CN=Vendor CA"};
    // A valid verdict with empty names does not count as a match for a signed client; it is
    // refused as another publisher.
    const FileSignature noNames{V::valid, "", ""};
    struct Case {
        const char* what;
        FileSignature client, setup;
        const char* refusal;  // nullptr: runs
    };
    const Case cases[] = {
        {"signed by us", ours, renewed, nullptr},
        {"another subject", ours, otherSubject, kSetupOtherPublisher},
        {"the same name from another authority", ours, otherIssuer, kSetupOtherPublisher},
        {"unsigned setup", ours, unsignedFile, kSetupUnsigned},
        {"broken setup signature", ours, broken, kSetupSignatureBroken},
        {"a setup whose names could not be read", ours, noNames, kSetupOtherPublisher},
        {"the Client's own signature lapsed", oursExpired, renewed, nullptr},
        {"development build, unsigned setup", unsignedFile, unsignedFile, nullptr},
        {"development build, any valid signature", unsignedFile, otherSubject, nullptr},
        {"development build, broken signature", unsignedFile, broken, kSetupSignatureBroken},
    };
    for (const Case& c : cases) {
        const auto refusal = setupSignatureRefusal(c.client, c.setup);
        if (c.refusal) {
            ASSERT_TRUE(refusal) << c.what;
            EXPECT_EQ(*refusal, c.refusal) << c.what;
        } else {
            // value_or("") prints the unexpected refusal text, if one was returned, in the failure
            // message.
            EXPECT_FALSE(refusal) << c.what << ": " << refusal.value_or("");
        }
    }
}

}  // namespace
}  // namespace tovi
