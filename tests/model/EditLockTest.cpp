#include "model/EditLock.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

std::string hex(const std::array<std::uint8_t, 32>& d)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : d) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

TEST(EditLock, Sha256KnownAnswers)
{
    EXPECT_EQ(hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks, and a length that lands the padding in the second one.
    EXPECT_EQ(hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(hex(Sha256(std::string(1000, 'a'))),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(EditLock, VerifierFitsTheFieldAndHidesTheLock)
{
    const std::string v = MakeEditLockVerifier("segreto");
    EXPECT_EQ(v.size(), EditLockFieldLength);
    EXPECT_TRUE(IsEditLockVerifier(v));
    EXPECT_EQ(v.find("segreto"), std::string::npos);
    for (char c : v.substr(1))
        EXPECT_TRUE(c > 32 && c < 127) << int(c);
    // A fresh salt each time: equal locks do not give equal fields.
    const std::string others[] = {MakeEditLockVerifier("segreto"), MakeEditLockVerifier("segreto"),
                                  MakeEditLockVerifier("segreto")};
    EXPECT_FALSE(v == others[0] && v == others[1] && v == others[2]);
    EXPECT_EQ(MakeEditLockVerifier("segreto", "abc"), MakeEditLockVerifier("segreto", "abc"));
    EXPECT_EQ(MakeEditLockVerifier(""), "");
}

TEST(EditLock, CheckAgainstVerifierAndOldPlainFields)
{
    const std::string v = MakeEditLockVerifier("Segreto \xE8 16 car", "x/9");
    struct Case {
        std::string stored;
        std::string typed;
        bool opens;
    } cases[] = {
        {v, "Segreto \xE8 16 car", true},
        {v, "segreto \xE8 16 car", false}, // case matters
        {v, "Segreto \xE8 16 ca", false},
        {v, "", false},
        {v, v, false}, // the field itself is not the key
        {"vecchia", "vecchia", true}, // fields that hold the lock text
        {"vecchia", "Vecchia", false},
        {"vecchia", "", false},
        {"", "", true},
        {std::string(16, 'A'), std::string(16, 'A'), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckEditLock(c.stored, c.typed), c.opens) << c.typed;
}

TEST(EditLock, PlainFieldsAreNeverTakenForVerifiers)
{
    // Nothing typed can hold the marker byte, so any old field stays plain.
    for (const char* plain : {"", "a", "0123456789abcdef", "\x7f\x41\x42", "./0123456789ABCD"})
        EXPECT_FALSE(IsEditLockVerifier(plain)) << plain;
    std::string damaged = MakeEditLockVerifier("x");
    damaged[5] = ' ';
    EXPECT_FALSE(IsEditLockVerifier(damaged));
    EXPECT_FALSE(IsEditLockVerifier(MakeEditLockVerifier("x").substr(0, 15)));
}

} // namespace
} // namespace kq
