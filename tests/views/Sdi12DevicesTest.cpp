// ctest-label: regional
#include "Sdi12Devices.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace sdi12_devices_test {

namespace {

QByteArray Records()
{
    return QByteArray(1000, '\0');
}

QByteArray ImageWithSlots(const std::vector<std::pair<int, int16_t>>& used)
{
    QByteArray image(2600, '\0');
    for (int slot = 0; slot < 10; ++slot)
        qToLittleEndian<int16_t>(-1, image.data() + 2000 + 60 * slot + 16);
    for (const auto& [slot, address] : used)
        qToLittleEndian<int16_t>(address, image.data() + 2000 + 60 * slot + 16);
    return image;
}

void Put(QByteArray& bytes, int at, const QByteArray& text)
{
    std::memcpy(bytes.data() + at, text.constData(), size_t(text.size()));
}

const TTimeView kUtc{0, QTimeZone(QByteArrayLiteral("UTC"))};

TEST(Sdi12DevicesTest, RowsOfConfiguredSlotsOnly)
{
    QByteArray image = ImageWithSlots({{3, 0}, {7, 9}});
    Put(image, 2000 + 60 * 7 + 40, "Level probe");
    QByteArray records = Records();
    // Slot 7's record at 700: times at +0 and +4, texts at +8 (8), +16 (36), +52 (48).
    qToLittleEndian<qint32>(0, records.data() + 700);
    qToLittleEndian<qint32>(-86400, records.data() + 704);
    Put(records, 708, "ABCDEFGH"); // fills its field: no zero byte
    Put(records, 716, QByteArray(36, 'v'));
    Put(records, 752, "last");
    const QLocale locale = QLocale::c();
    const std::vector<TSdi12Row> rows = Sdi12DeviceRows(records, image, kUtc, locale);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "4");
    EXPECT_EQ(rows[0][1], "0");
    EXPECT_EQ(rows[1][0], "8");
    EXPECT_EQ(rows[1][1], "9");
    EXPECT_EQ(rows[1][2], "Level probe");
    EXPECT_EQ(rows[1][3], QString(36, 'v'));
    EXPECT_EQ(rows[1][4], "N/A");
    EXPECT_EQ(rows[1][5], "ABCDEFGH");
    EXPECT_EQ(rows[1][6], locale.toString(QDate(1969, 12, 31), QLocale::ShortFormat)); // midnight: date alone
    EXPECT_EQ(rows[1][7], "last");
}

TEST(Sdi12DevicesTest, NoSlotsAndShortInputs)
{
    EXPECT_TRUE(Sdi12DeviceRows(Records(), ImageWithSlots({}), kUtc, QLocale::c()).empty());
    // A short image reads as zeros (address 0: in use); a short block as empty texts.
    const std::vector<TSdi12Row> rows = Sdi12DeviceRows(QByteArray(10, 'x'), QByteArray(), kUtc, QLocale::c());
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[1][3], "");
    EXPECT_EQ(rows[1][4], "N/A");
}

TEST(Sdi12DevicesTest, TimeTextFollowsTheTimeOption)
{
    const QTimeZone brisbane(QByteArrayLiteral("Australia/Brisbane")); // +10 h, no daylight saving
    const qint32 t = qint32(QDateTime(QDate(2024, 3, 5), QTime(14, 0), Qt::UTC).toSecsSinceEpoch());
    // The logger's UTC time carries no zone name, whatever zone the PC is in.
    const struct {
        const char* Label;
        QLocale Locale;
        const char* Shifted; // midnight in Brisbane: the date alone
        const char* Logger;
    } cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "06.03.2024", "05.03.2024 14:00:00"},
        {"US English", QLocale(QLocale::English, QLocale::UnitedStates), "3/6/2024", "3/5/2024 2:00:00 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(Sdi12TimeText(t, {1, brisbane}, c.Locale), QString::fromUtf8(c.Shifted));
        EXPECT_EQ(Sdi12TimeText(t, {0, brisbane}, c.Locale), QString::fromUtf8(c.Logger));
        EXPECT_EQ(Sdi12TimeText(0, {1, brisbane}, c.Locale), "N/A");
    }
}

} // namespace

} // namespace sdi12_devices_test
