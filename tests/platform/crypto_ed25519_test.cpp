/*
 * Signs a message with a freshly generated key, checks it through a verifier read from the public
 * PEM, then changes the message, the signature or the key in turn to see each refused. Key loading
 * gets a round trip and three unsuitable inputs.
 */
#include "platform/crypto/ed25519.h"

#include <gtest/gtest.h>

namespace {

using Platform::Crypto::Ed25519SigningKey;
using Platform::Crypto::Ed25519VerifyKey;

TEST(Ed25519Test, SignatureVerifiesOnlyForItsMessageAndKey) {
    const Ed25519SigningKey signer = Ed25519SigningKey::Generate();
    const auto verifier = Ed25519VerifyKey::FromPem(signer.PublicKeyPem());
    ASSERT_TRUE(verifier) << verifier.ErrorMessage();

    const std::string receipt = R"({"OrderId":"1","ProductId":"coins500"})";
    std::string signature = signer.Sign(receipt);
    EXPECT_EQ(signature.size(), 64u);
    EXPECT_TRUE(verifier.Value().Verify(receipt, signature));

    EXPECT_FALSE(verifier.Value().Verify(R"({"OrderId":"1","ProductId":"coins1000"})", signature));
    // A signature one byte short makes Verify answer false rather than fail.
    EXPECT_FALSE(verifier.Value().Verify(receipt, signature.substr(0, 63)));
    // Flipping the lowest bit always alters the byte while the length stays 64, so a mere length
    // check would not catch it.
    signature[10] = static_cast<char>(signature[10] ^ 1);
    EXPECT_FALSE(verifier.Value().Verify(receipt, signature));

    const auto stranger = Ed25519VerifyKey::FromPem(Ed25519SigningKey::Generate().PublicKeyPem());
    ASSERT_TRUE(stranger);
    // Signs anew because the earlier signature is now altered; only the key is wrong here.
    EXPECT_FALSE(stranger.Value().Verify(receipt, signer.Sign(receipt)));
}

TEST(Ed25519Test, PrivateKeySurvivesItsPemAndOtherKeysAreRefused) {
    const Ed25519SigningKey signer = Ed25519SigningKey::Generate();
    const auto reread = Ed25519SigningKey::FromPem(signer.PrivateKeyPem());
    ASSERT_TRUE(reread) << reread.ErrorMessage();
    // An equal public half shows that the same private key came back.
    EXPECT_EQ(reread.Value().PublicKeyPem(), signer.PublicKeyPem());

    EXPECT_FALSE(Ed25519SigningKey::FromPem("not a key"));
    EXPECT_FALSE(Ed25519VerifyKey::FromPem(signer.PrivateKeyPem()));
    // A P-256 public key in valid PEM is still not an Ed25519 key.
    const char* ecPublicKey = "-----BEGIN PUBLIC KEY-----\n"
                              "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEHcxP0wARfxnXAVenAlNqmq+PfMkS\n"
                              "LIvvtUrQDewC8b0o2pjGG007/v876IWx8dfZYtxjO+2Herub8NAovTwILA==\n"
                              "-----END PUBLIC KEY-----\n";
    const auto ec = Ed25519VerifyKey::FromPem(ecPublicKey);
    ASSERT_FALSE(ec);
    EXPECT_NE(ec.ErrorMessage().find("not an Ed25519 key"), std::string::npos) << ec.ErrorMessage();
}

} // namespace
