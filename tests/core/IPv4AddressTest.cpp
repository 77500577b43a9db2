/*
 * Checks the conversion between dotted decimal text and a 32-bit address. Fixed tables state the
 * accepted form and the text written back, then random strings compare the parser with the
 * system's inet_pton. The one intended difference is leading zeros, which are read here as
 * decimal, so the comparison skips texts that have them.
 */
#include "IPv4Address.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace i_pv4_address_test {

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

TEST(IPv4AddressTest, AgreesWithTheSystemParserOnRandomText)
{
    // inet_pton refuses leading zeros, which our rule reads as decimal; apart
    // from those the two must agree on every text and every value.
    const QRegularExpression leadingZero(QStringLiteral("(^|\\.)0[0-9]"));
    // The 0 in this set can create a leading zero, which is why the pattern is applied after the
    // insertion.
    const char noise[] = " x+-.0";
    // A fixed seed makes a failure repeat with the same texts on the next run.
    std::mt19937 random(1252);
    int addresses = 0;
    for (int round = 0; round < 100000; ++round) {
        // Three to five parts of up to four digits, now and then one noise
        // character put in anywhere.
        std::string text;
        const int parts = 3 + int(random() % 3);
        for (int p = 0; p < parts; ++p) {
            if (p > 0)
                text += '.';
            // Zero digits leave an empty part and four make one too long, so both kinds of refusal
            // occur.
            const int digits = int(random() % 5);
            // A part of several digits starts with 1 to 9, so it has no leading zero; a single
            // digit may be 0.
            for (int d = 0; d < digits; ++d)
                text += char('0' + (d == 0 && digits > 1 ? 1 + random() % 9 : random() % 10));
        }
        // About one text in four gets a noise character, possibly at the very end. The - 1 leaves
        // out the array's closing NUL, which would cut the text short for inet_pton but not for
        // ParseIPv4.
        if (random() % 4 == 0)
            text.insert(random() % (text.size() + 1), 1, noise[random() % (sizeof(noise) - 1)]);
        const QString qtext = QString::fromStdString(text);
        if (qtext.contains(leadingZero))
            continue;
        in_addr system{};
        const bool systemAccepts = inet_pton(AF_INET, text.c_str(), &system) == 1;
        const std::optional<quint32> ours = ParseIPv4(qtext);
        ASSERT_EQ(ours.has_value(), systemAccepts) << text;
        if (ours) {
            ++addresses;
            // inet_pton stores the address in network byte order, so it is converted before the
            // comparison.
            ASSERT_EQ(*ours, ntohl(system.s_addr)) << text;
        }
    }
    // Without this, the loop would also pass if both parsers refused each text and no value was
    // ever compared.
    EXPECT_GT(addresses, 1000) << "the generator should make some addresses";
}

} // namespace i_pv4_address_test
