#pragma once

#include "platform/core/result.h"

#include <memory>
#include <string>
#include <string_view>

namespace Platform::Crypto {

/// An Ed25519 private key that signs receipts and reward tokens (the sandbox stores, the tests). Sign the
/// exact bytes that are sent, so the verifier checks what it is about to parse. Const use from any thread.
class Ed25519SigningKey {
public:
    /// A new random key.
    static Ed25519SigningKey Generate();
    /// Reads a PKCS #8 PEM private key ("-----BEGIN PRIVATE KEY-----"); refuses any other key type.
    static Result<Ed25519SigningKey> FromPem(std::string_view pem);

    /// The 64-byte signature of `message`.
    std::string Sign(std::string_view message) const;
    std::string PrivateKeyPem() const;
    /// The matching public key as SubjectPublicKeyInfo PEM ("-----BEGIN PUBLIC KEY-----").
    std::string PublicKeyPem() const;

private:
    explicit Ed25519SigningKey(void* opensslKey);
    // The OpenSSL key, shared by copies and freed with the last one.
    std::shared_ptr<void> key;
};

/// An Ed25519 public key that checks signatures (the backend). Const use from any thread.
class Ed25519VerifyKey {
public:
    /// Reads a SubjectPublicKeyInfo PEM public key; refuses any other key type.
    static Result<Ed25519VerifyKey> FromPem(std::string_view pem);

    /// Whether `signature` is this key's signature of exactly `message`. A signature of the wrong length
    /// is simply not valid.
    bool Verify(std::string_view message, std::string_view signature) const;

private:
    explicit Ed25519VerifyKey(void* opensslKey);
    // The OpenSSL key, shared by copies and freed with the last one.
    std::shared_ptr<void> key;
};

} // namespace Platform::Crypto
