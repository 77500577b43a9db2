#include <gtest/gtest.h>

#include "Digests.h"

namespace digests_test {

TEST(DigestsTest, PublishedVectorsHold)
{
    EXPECT_EQ(Sha1Digest("abc").toHex(), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(Sha1Digest(QByteArray()).toHex(), QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    // The trailer is lower-case hexadecimal text, not the raw digest.
    EXPECT_EQ(Md5Hex(QByteArray()), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(Md5Hex(QByteArray("message digest")), QByteArray("f96b697d7cb7938d525a2f31aaf161d0"));
}

} // namespace digests_test
