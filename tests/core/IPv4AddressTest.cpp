#include "IPv4Address.h"

#include <gtest/gtest.h>

#include <optional>

TEST(IPv4AddressTest, ParsesDottedDecimalOnly)
{
    const struct {
        const char* Name;
        QString Text;
        std::optional<quint32> Address;
    } rows[] = {
        {"private address", QStringLiteral("192.168.1.20"), 0xC0A80114u},
        {"all zero", QStringLiteral("0.0.0.0"), 0u},
        {"all ones", QStringLiteral("255.255.255.255"), 0xFFFFFFFFu},
        {"blank before", QStringLiteral(" 10.0.0.1"), std::nullopt},
        {"blank after", QStringLiteral("10.0.0.1 "), std::nullopt},
        {"tab after", QStringLiteral("10.0.0.1\t"), std::nullopt},
        {"leading zeros are decimal, not octal", QStringLiteral("010.008.000.001"), 0x0A080001u},
        {"part over 255", QStringLiteral("256.1.1.1"), std::nullopt},
        {"last part over 255", QStringLiteral("1.1.1.256"), std::nullopt},
        {"three parts", QStringLiteral("1.2.3"), std::nullopt},
        {"five parts", QStringLiteral("1.2.3.4.5"), std::nullopt},
        {"trailing dot", QStringLiteral("1.2.3.4."), std::nullopt},
        {"leading dot", QStringLiteral(".1.2.3.4"), std::nullopt},
        {"empty part", QStringLiteral("1..2.3"), std::nullopt},
        {"letters", QStringLiteral("a.b.c.d"), std::nullopt},
        {"host name", QStringLiteral("device.local"), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"only blanks", QStringLiteral("   "), std::nullopt},
        {"minus sign", QStringLiteral("-1.2.3.4"), std::nullopt},
        {"plus sign", QStringLiteral("+1.2.3.4"), std::nullopt},
        {"four digits even when small", QStringLiteral("1.2.3.0004"), std::nullopt},
        {"blank inside", QStringLiteral("1.2. 3.4"), std::nullopt},
        {"blank before a dot", QStringLiteral("1.2 .3.4"), std::nullopt},
        {"hexadecimal part", QStringLiteral("0x7f.0.0.1"), std::nullopt},
        {"Arabic-Indic digits", QString::fromUtf8("\u0661.\u0662.\u0663.\u0664"), std::nullopt},
        {"full-width digits", QString::fromUtf8("\uff11.2.3.4"), std::nullopt},
        {"port appended", QStringLiteral("1.2.3.4:80"), std::nullopt},
        {"NUL after the address", QStringLiteral("1.2.3.4") + QChar(0), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ParseIPv4(row.Text), row.Address);
    }
}

TEST(IPv4AddressTest, FormatsWithoutLeadingZerosAndReadsBack)
{
    const struct {
        quint32 Address;
        const char* Text;
    } rows[] = {
        {0u, "0.0.0.0"},
        {0x0A080001u, "10.8.0.1"},
        {0xC0A80114u, "192.168.1.20"},
        {0xFFFFFFFFu, "255.255.255.255"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(FormatIPv4(row.Address), QString::fromLatin1(row.Text));
        EXPECT_EQ(ParseIPv4(FormatIPv4(row.Address)), row.Address);
    }
}
