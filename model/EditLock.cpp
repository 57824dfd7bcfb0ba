/*
 * Keeps an edit lock as a salted one-way digest and checks typed text against it. A verifier fills
 * the field with a marker, three salt characters and twelve digest characters;
 * MakeEditLockVerifier builds it, and CheckEditLock recomputes the digest with the salt found in
 * the field. The marker, salt length, rounds and alphabet order all shape the stored text, so
 * changing one makes existing verifiers stop matching.
 */
#include "model/EditLock.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kq {

namespace {

constexpr char Marker = '\x01';
constexpr size_t SaltLength = 3;
constexpr size_t DigestChars = EditLockFieldLength - 1 - SaltLength; // 12 characters, 72 bits
constexpr int Rounds = 20000;
constexpr char Alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool inAlphabet(char c)
{
    // strchr also finds the terminating zero, so that character is excluded explicitly.
    return c != '\0' && std::strchr(Alphabet, c) != nullptr;
}

// The digest characters for a lock and a salt: PBKDF2-HMAC-SHA256, 72 bits
// of it written six at a time.
std::string digestChars(std::string_view lockText, std::string_view salt)
{
    std::array<std::uint8_t, 32> d{};
    const int ok = PKCS5_PBKDF2_HMAC(lockText.data(), int(lockText.size()),
                                     reinterpret_cast<const unsigned char*>(salt.data()), int(salt.size()), Rounds,
                                     EVP_sha256(), int(d.size()), d.data());
    if (ok != 1)
        throw std::runtime_error("PBKDF2");
    std::string out;
    for (size_t i = 0; i < DigestChars; ++i) {
        const size_t bit = i * 6;
        // Two neighbouring bytes form a 16-bit value whose wanted six bits are shifted to the
        // bottom: for i = 1, bit is 6 and the shift by 4 leaves the last two bits of byte 0 and
        // the first four of byte 1.
        const unsigned v = (unsigned(d[bit / 8]) << 8 | d[bit / 8 + 1]) >> (10 - bit % 8);
        out += Alphabet[v & 63];
    }
    return out;
}

// Salt characters from the system's random source.
std::string randomSalt()
{
    std::array<std::uint8_t, SaltLength> bytes{};
    size_t got = 0;
    while (got < bytes.size()) {
        // getrandom may be interrupted or deliver fewer bytes than asked, so the loop goes on from
        // got.
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("getrandom");
        }
        got += size_t(n);
    }
    std::string salt;
    for (std::uint8_t b : bytes)
        salt += Alphabet[b & 63];
    return salt;
}

} // namespace

std::string MakeEditLockVerifier(std::string_view lockText, std::string_view salt)
{
    if (lockText.empty())
        return {};
    std::string verifier(1, Marker);
    for (size_t i = 0; i < SaltLength; ++i)
        verifier += i < salt.size() && inAlphabet(salt[i]) ? salt[i] : '.';
    // The digest uses the salt as stored, after padding and replacement; hashing the argument
    // instead would make CheckEditLock fail for a short salt.
    verifier += digestChars(lockText, std::string_view(verifier).substr(1));
    return verifier;
}

std::string MakeEditLockVerifier(std::string_view lockText)
{
    return MakeEditLockVerifier(lockText, randomSalt());
}

bool IsEditLockVerifier(std::string_view storedField)
{
    if (storedField.size() != EditLockFieldLength || storedField[0] != Marker)
        return false;
    for (char c : storedField.substr(1))
        if (!inAlphabet(c))
            return false;
    return true;
}

bool CheckEditLock(std::string_view storedField, std::string_view typedText)
{
    // A field without the verifier's form is compared as plain text, so an empty field matches
    // only empty input.
    if (!IsEditLockVerifier(storedField))
        return storedField == typedText;
    if (typedText.empty())
        return false;
    const std::string expected = digestChars(typedText, storedField.substr(1, SaltLength));
    // Compare every character, so the time taken says nothing about the match.
    unsigned diff = 0;
    for (size_t i = 0; i < DigestChars; ++i)
        diff |= unsigned(std::uint8_t(expected[i] ^ storedField[1 + SaltLength + i]));
    return diff == 0;
}

} // namespace kq
