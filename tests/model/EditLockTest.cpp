#include "model/EditLock.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(EditLock, VerifierIsPbkdf2OfTheLockAndSalt)
{
    // Worked out apart: PBKDF2-HMAC-SHA256 over the salt characters, 20,000
    // rounds, the first 72 bits as characters of "./0-9A-Za-z".
    EXPECT_EQ(MakeEditLockVerifier("segreto", "abc"), std::string("\x01") + "abc" + "2oJWci0sAKfh");
    EXPECT_EQ(MakeEditLockVerifier("Segreto \xE8 16 car", "x/9"), std::string("\x01") + "x/9" + "C5Ujie0dRLeU");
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
