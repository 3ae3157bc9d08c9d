#include "platform/crypto/ed25519.h"

#include <cstdlib>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace Platform::Crypto {
namespace {

constexpr std::size_t kSignatureSize = 64;

EVP_PKEY* AsKey(const std::shared_ptr<void>& key) {
    return static_cast<EVP_PKEY*>(key.get());
}

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

Bio ReadBio(std::string_view text) {
    return Bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), &BIO_free);
}

std::string BioText(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

template <class Write>
std::string WritePem(EVP_PKEY* key, Write write) {
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || write(bio.get(), key) != 1) {
        // Writing a key we hold to memory only fails when memory runs out.
        std::abort();
    }
    return BioText(bio.get());
}

Result<EVP_PKEY*> CheckEd25519(EVP_PKEY* key, std::string_view what) {
    if (key == nullptr) {
        return Error{std::string("not a PEM ") + std::string(what)};
    }
    if (EVP_PKEY_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        return Error{std::string("the ") + std::string(what) + " is not an Ed25519 key"};
    }
    return key;
}

} // namespace

Ed25519SigningKey::Ed25519SigningKey(void* opensslKey)
    : key(opensslKey, [](void* owned) { EVP_PKEY_free(static_cast<EVP_PKEY*>(owned)); }) {}

Ed25519VerifyKey::Ed25519VerifyKey(void* opensslKey)
    : key(opensslKey, [](void* owned) { EVP_PKEY_free(static_cast<EVP_PKEY*>(owned)); }) {}

Ed25519SigningKey Ed25519SigningKey::Generate() {
    EVP_PKEY* key = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &key) != 1) {
        std::abort();
    }
    return Ed25519SigningKey(key);
}

Result<Ed25519SigningKey> Ed25519SigningKey::FromPem(std::string_view pem) {
    Bio bio = ReadBio(pem);
    auto key = CheckEd25519(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), "private key");
    if (!key) {
        return Error{key.ErrorMessage()};
    }
    return Ed25519SigningKey(key.Value());
}

std::string Ed25519SigningKey::Sign(std::string_view message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::string signature(kSignatureSize, '\0');
    std::size_t length = signature.size();
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, AsKey(key)) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1 ||
        length != kSignatureSize) {
        std::abort();
    }
    return signature;
}

std::string Ed25519SigningKey::PrivateKeyPem() const {
    return WritePem(AsKey(key), [](BIO* bio, EVP_PKEY* pkey) {
        return PEM_write_bio_PrivateKey(bio, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    });
}

std::string Ed25519SigningKey::PublicKeyPem() const {
    return WritePem(AsKey(key), [](BIO* bio, EVP_PKEY* pkey) { return PEM_write_bio_PUBKEY(bio, pkey); });
}

Result<Ed25519VerifyKey> Ed25519VerifyKey::FromPem(std::string_view pem) {
    Bio bio = ReadBio(pem);
    auto key = CheckEd25519(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), "public key");
    if (!key) {
        return Error{key.ErrorMessage()};
    }
    return Ed25519VerifyKey(key.Value());
}

bool Ed25519VerifyKey::Verify(std::string_view message, std::string_view signature) const {
    if (signature.size() != kSignatureSize) {
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    return context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, AsKey(key)) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

} // namespace Platform::Crypto
