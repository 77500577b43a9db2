/*
 * Checks how serial ports are listed, numbered and mapped to device paths. The first two tests
 * pass tables in directly and need no hardware: one turns a map of device names and COM names into
 * list lines, the other gives kernel names their port numbers. The last goes through the stored
 * setting, using a pseudo-terminal as the device, and follows one number from the override to the
 * path, the list and the lookup by key.
 */
#include "SerialPortList.h"

#include "TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace serial_port_list_test {

namespace {

// The order 10, 3, 1 tells the sortings apart: by number it becomes 1, 3, 10, while sorting as
// text would put COM10 before COM3.
const std::vector<TSerialPortEntry> kTenThreeOne = {
    {"\\Device\\Serial9", "COM10"}, {"\\Device\\Serial2", "COM3"}, {"\\Device\\Serial0", "COM1"}};

TEST(SerialPortListTest, ListsPortsInEachForm)
{
    // Before is what the list holds at the call. A sorted fill appends to it, an unsorted fill
    // replaces it, and a missing map leaves it alone in both cases, unlike an empty map, which
    // clears it when unsorted. FirstPort is the lowest number found, not the first line: the
    // unsorted COM10, COM3, COM1 still gives 1. COM200 is listed only unsorted and leaves
    // FirstPort at 0.
    const struct {
        const char* Name;
        std::optional<std::vector<TSerialPortEntry>> Map;
        QStringList Before;
        int Mode;
        bool Sorted;
        QStringList Expected;
        int FirstPort;
    } rows[] = {
        {"sorted by number", kTenThreeOne, {}, TComListMode::DataEqualsNumber, true, {"COM1=1", "COM3=3", "COM10=10"}, 1},
        {"sorted appends", kTenThreeOne, {"x"}, TComListMode::Data, true, {"x", "COM1", "COM3", "COM10"}, 1},
        {"map order", kTenThreeOne, {"x"}, TComListMode::DataEqualsNumber, false, {"COM10=10", "COM3=3", "COM1=1"}, 1},
        {"no map, sorted", std::nullopt, {"x"}, TComListMode::Data, true, {"x"}, 0},
        {"no map, unsorted", std::nullopt, {"x"}, TComListMode::Data, false, {"x"}, 0},
        {"empty map, sorted", std::vector<TSerialPortEntry>{}, {"x"}, TComListMode::Data, true, {"x"}, 0},
        {"empty map, unsorted", std::vector<TSerialPortEntry>{}, {"x"}, TComListMode::Data, false, {}, 0},
        {"above 100 only unsorted", std::vector<TSerialPortEntry>{{"\\Device\\S", "COM200"}}, {}, TComListMode::Data,
         true, {}, 0},
        {"above 100 unsorted", std::vector<TSerialPortEntry>{{"\\Device\\S", "COM200"}}, {}, TComListMode::Data,
         false, {"COM200"}, 0},
        {"first of two for one number",
         std::vector<TSerialPortEntry>{{"\\Device\\A", "COM3"}, {"\\Device\\B", "COM3"}}, {}, TComListMode::ShortName,
         true, {"\\A"}, 3},
        {"leading zero left out", std::vector<TSerialPortEntry>{{"\\Device\\A", "COM03"}, {"\\Device\\B", "COM0"}},
         {}, TComListMode::Data, true, {"COM0"}, 0},
        {"short name and data", std::vector<TSerialPortEntry>{{"\\Device\\Serial0", "COM3"}}, {},
         TComListMode::ShortNameEqualsData, true, {"\\Serial0=COM3"}, 3},
        {"number and short name", std::vector<TSerialPortEntry>{{"\\Device\\Serial0", "COM3"}}, {},
         TComListMode::NumberEqualsShortName, true, {"3 = \\Serial0"}, 3},
        {"short texts", std::vector<TSerialPortEntry>{{"\\Dev", "CO"}}, {}, TComListMode::NumberEqualsShortName,
         false, {" = "}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        QStringList list = row.Before;
        EXPECT_EQ(FillComDevicesList(row.Map, list, row.Mode, row.Sorted), row.FirstPort);
        EXPECT_EQ(list, row.Expected);
    }
}

TEST(SerialPortListTest, NumbersPortsByKernelName)
{
    // The families start at different numbers: ttyS0 gets 1, ttyUSB1 gets 34, ttyACM0 gets 65 and
    // rfcomm0 gets 97. ttyS40 would collide with the USB numbers if it were counted on from ttyS0,
    // so it comes after the others as 98. The input is shuffled to show that the result is ordered
    // by number.
    const auto numbered = NumberSerialPorts({{"ttyUSB1", "/dev/ttyUSB1"},
                                             {"ttyS0", "/dev/ttyS0"},
                                             {"rfcomm0", "/dev/rfcomm0"},
                                             {"ttyACM0", "/dev/ttyACM0"},
                                             {"ttyS40", "/dev/ttyS40"}});
    std::vector<std::pair<int, QString>> got;
    for (const auto& port : numbered)
        got.emplace_back(port.Number, port.Location);
    const std::vector<std::pair<int, QString>> expected = {
        {1, "/dev/ttyS0"}, {34, "/dev/ttyUSB1"}, {65, "/dev/ttyACM0"}, {97, "/dev/rfcomm0"}, {98, "/dev/ttyS40"}};
    EXPECT_EQ(got, expected);
}

// A pseudo-terminal stands in for a device: the setting maps a number to it.
TEST(SerialPortListTest, SettingMapsANumberToAnyPath)
{
    TTempSettings store;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave side can be opened only after both grantpt and unlockpt.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString slave = QString::fromLocal8Bit(ptsname(master));

    // Number 77 has no path beforehand, so the one found below can only come from the override.
    EXPECT_TRUE(ComPortDevicePath(77).isEmpty());
    SetComPortOverride(77, slave);
    EXPECT_EQ(ComPortDevicePath(77), slave);

    QStringList list;
    quint16 firstPort = 0;
    GetComDevicesList(list, firstPort, TComListMode::DataEqualsNumber, true);
    EXPECT_TRUE(list.contains(QStringLiteral("COM77=77")));
    // The key is a backslash and the last part of the path: for a slave at /dev/pts/4 it is "\4".
    EXPECT_EQ(GetCommNumberByKey(QLatin1Char('\\') + QFileInfo(slave).fileName()), QStringLiteral("77"));

    // An empty path removes the override again.
    SetComPortOverride(77, QString());
    EXPECT_TRUE(ComPortDevicePath(77).isEmpty());
    ::close(master);
}

} // namespace

} // namespace serial_port_list_test
