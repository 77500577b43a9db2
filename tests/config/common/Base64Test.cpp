/*
 * Checks the Base64 encoder and decoder against tables of known pairs, then pins what the decoder
 * makes of malformed text. Bad input gives fewer or substituted bytes, not an error, so these rows
 * fix the exact bytes returned.
 */
#include <gtest/gtest.h>

#include "Base64.h"

namespace base64_test {

TEST(Base64Test, EncodesWithPaddingAndNoLineBreaks)
{
    const struct {
        QByteArray Bytes;
        const char* Text;
    } rows[] = {
        {QByteArray(), ""},
        {QByteArray("f"), "Zg=="},
        {QByteArray("fo"), "Zm8="},
        {QByteArray("foo"), "Zm9v"},
        {QByteArray("foobar"), "Zm9vYmFy"},
        {QByteArray::fromHex("fbff"), "+/8="},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(Base64Encode(row.Bytes), QByteArray(row.Text));
        EXPECT_EQ(Base64Decode(row.Text), row.Bytes);
    }
    // 100 bytes make 34 groups, the last one padded, so 34 * 4 = 136 characters; a line break
    // would add to that.
    const QByteArray long100(100, '\x5a');
    const QByteArray text = Base64Encode(long100);
    EXPECT_EQ(text.size(), 136);
    EXPECT_FALSE(text.contains('\n'));
}

TEST(Base64Test, DecoderIsLenient)
{
    // In "Z*==" the Z is 25 (011001) and the * counts as 0, so the first eight bits are 01100100,
    // hex 64.
    const struct {
        const char* Name;
        const char* Text;
        QByteArray Bytes;
    } rows[] = {
        {"one to three characters give nothing", "Zm9", QByteArray()},
        {"characters after the last whole group are ignored", "Zm9vYmF", QByteArray("foo")},
        {"padding ends a group, later groups still decode", "Zg==Zm9v", QByteArray("ffoo")},
        {"one character before '=' gives nothing", "Z===", QByteArray()},
        {"'=' first gives nothing", "====Zm8=", QByteArray("fo")},
        {"three characters then '=' give two bytes", "Zm8=", QByteArray("fo")},
        {"characters outside the alphabet count as zero", "Z*==", QByteArray::fromHex("64")},
        {"a line break inside a group is a character too", "Zm\n9", QByteArray::fromHex("66603d")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Base64Decode(row.Text).toHex(), row.Bytes.toHex());
    }
}

} // namespace base64_test
