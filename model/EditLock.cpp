#include "model/EditLock.h"

#include <cstring>
#include <random>

namespace kq {

namespace {

constexpr char Marker = '\x01';
constexpr size_t SaltLength = 3;
constexpr size_t DigestChars = EditLockFieldLength - 1 - SaltLength; // 12 characters, 72 bits
constexpr int Rounds = 20000;
constexpr char Alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool inAlphabet(char c)
{
    return c != '\0' && std::strchr(Alphabet, c) != nullptr;
}

class Sha256State {
public:
    void update(const std::uint8_t* data, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            m_block[m_used++] = data[i];
            if (m_used == 64) {
                transform();
                m_used = 0;
            }
        }
        m_bits += std::uint64_t(n) * 8;
    }
    void update(std::string_view s) { update(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

    std::array<std::uint8_t, 32> finish()
    {
        const std::uint64_t bits = m_bits;
        const std::uint8_t pad = 0x80;
        update(&pad, 1);
        const std::uint8_t zero = 0;
        while (m_used != 56)
            update(&zero, 1);
        std::uint8_t length[8];
        for (int i = 0; i < 8; ++i)
            length[i] = std::uint8_t(bits >> (56 - 8 * i));
        update(length, 8);
        std::array<std::uint8_t, 32> out{};
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j)
                out[size_t(4 * i + j)] = std::uint8_t(m_h[i] >> (24 - 8 * j));
        return out;
    }

private:
    static std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

    void transform()
    {
        static constexpr std::uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = std::uint32_t(m_block[4 * i]) << 24 | std::uint32_t(m_block[4 * i + 1]) << 16
                | std::uint32_t(m_block[4 * i + 2]) << 8 | std::uint32_t(m_block[4 * i + 3]);
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3];
        std::uint32_t e = m_h[4], f = m_h[5], g = m_h[6], h = m_h[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        m_h[0] += a;
        m_h[1] += b;
        m_h[2] += c;
        m_h[3] += d;
        m_h[4] += e;
        m_h[5] += f;
        m_h[6] += g;
        m_h[7] += h;
    }

    std::uint32_t m_h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::uint8_t m_block[64] = {};
    size_t m_used = 0;
    std::uint64_t m_bits = 0;
};

// The digest characters for a lock and a salt.
std::string digestChars(std::string_view lockText, std::string_view salt)
{
    Sha256State first;
    first.update(salt);
    first.update(std::string_view("\0", 1));
    first.update(lockText);
    std::array<std::uint8_t, 32> d = first.finish();
    for (int i = 1; i < Rounds; ++i) {
        Sha256State next;
        next.update(d.data(), d.size());
        next.update(salt);
        next.update(lockText);
        d = next.finish();
    }
    // 72 bits, six at a time.
    std::string out;
    for (size_t i = 0; i < DigestChars; ++i) {
        const size_t bit = i * 6;
        const unsigned v = (unsigned(d[bit / 8]) << 8 | d[bit / 8 + 1]) >> (10 - bit % 8);
        out += Alphabet[v & 63];
    }
    return out;
}

} // namespace

std::array<std::uint8_t, 32> Sha256(std::string_view bytes)
{
    Sha256State s;
    s.update(bytes);
    return s.finish();
}

std::string MakeEditLockVerifier(std::string_view lockText, std::string_view salt)
{
    if (lockText.empty())
        return {};
    std::string verifier(1, Marker);
    for (size_t i = 0; i < SaltLength; ++i)
        verifier += i < salt.size() && inAlphabet(salt[i]) ? salt[i] : '.';
    verifier += digestChars(lockText, std::string_view(verifier).substr(1));
    return verifier;
}

std::string MakeEditLockVerifier(std::string_view lockText)
{
    std::random_device random;
    std::string salt;
    for (size_t i = 0; i < SaltLength; ++i)
        salt += Alphabet[random() % 64];
    return MakeEditLockVerifier(lockText, salt);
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
