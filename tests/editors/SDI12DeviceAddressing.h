#pragma once

// The SDI-12 device pages of the fixed-layout editors that keep a list of
// devices, each with an address (-1: off), a name and its commands: what
// the logger holds at an address, a clash a loaded file brings, a device
// without a name, and a logger whose addresses are all 0 (SDI-12 never set
// up). One body per behaviour, run on each such model.

#include "FixedEditorRig.h"
#include "ImageBytes.h"
#include "TEditorSession.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimeEdit>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

// Where a model keeps its devices and the sensor that reads them.
struct TSDI12DeviceModel {
    QByteArray (*Image)() = nullptr; // the model's editor image: device 1 at 0, device 2 at 3, the rest off
    QByteArray (*Blank)() = nullptr; // a blank logger's image
    const char* FileExtension = "";  // of the model's configuration files
    int Devices = 0;
    int (*Device)(int k) = nullptr; // device k's record (k from 0)
    int Address = 0;                // int16 in a device record
    int Name = 0;                   // in a device record
    int NameSize = 0;
    int MeasureCommand = 0;         // in a device record
    int MeasureCommandSize = 0;
    const char* FirstDeviceName = "";
    int SensorPage = 0;            // a sensor's page, the sensor off
    qint64 SDI12Source = 0;        // the source code that reads an SDI-12 device
    int SensorDeviceWord = 0;      // that sensor's SDI-12 device, int16
    bool ChecksByLeaving = false;  // a page is checked by moving to General, not by ValidateGeneral
    bool RefusedPickHoldsThePage = false; // a refused address stays shown, so the page is not left
};

namespace sdi12_device_addressing {

template <typename TRig>
bool CheckPage(TRig& rig, const TSDI12DeviceModel& m)
{
    return m.ChecksByLeaving ? rig.Frame->Pages()->ShowPage(1) : rig.Frame->ValidateGeneral();
}

template <typename TRig>
void PickAddress(TRig& rig, qint64 code)
{
    rig.Choose("cboSDI12Address", rig.template Control<QComboBox>("cboSDI12Address")->findData(code));
}

} // namespace sdi12_device_addressing

// A device a loaded file puts at device 1's address 0.
struct TFileClash {
    int Device = 0;         // k of the device the file puts at 0
    const char* Typed = ""; // a name typed over the file's on its page
    QList<int> TypedBytes;  // the bytes of the name that this changes
    const char* FirstTyped = ""; // a name typed over device 1's
    QList<int> FirstTypedBytes;
};

// file is the model's image with a device put at device 1's address 0. A
// Send of it was cut before the SDI-12 records: the logger, read again,
// holds the model's image (that device off), while the editor keeps the
// file's records to send. The user picked no address: each page shows what
// the file holds and is left, also with a name typed, and the clash stays
// as the file has it. A pick of that address is the user's and is refused,
// storing nothing: on a disabled device, on a device of the clash as it
// shows, and after it was moved off and back.
template <typename TRig>
void ExpectAFileClashLeftUntilTheUserPicks(const TSDI12DeviceModel& m, const QByteArray& file, const TFileClash& clash)
{
    using sdi12_device_addressing::PickAddress;
    const int page = 300 + clash.Device;
    const int name = m.Device(clash.Device) + m.Name;
    const auto show = [](TRig& rig, int id) { ASSERT_TRUE(rig.Frame->Pages()->ShowPage(id)); };
    const auto bytesAt = [](int at, const QList<int>& offsets) {
        QList<int> bytes;
        for (const int offset : offsets)
            bytes.append(at + offset);
        return bytes;
    };
    const QString refusal = QStringLiteral("0 as the SDI-12 address is already assigned to %1").arg(m.FirstDeviceName);
    const QString device = QStringLiteral("device %1").arg(clash.Device + 1);
    const struct {
        QString Name;
        std::function<void(TRig&)> Steps;
        QString Refusal;        // empty: nothing told, the page is left
        QList<int> FromTheFile; // bytes the working copy then holds other than the file
    } cases[] = {
        {"device 1's page shown and left", [&](TRig& rig) { show(rig, 300); }, {}, {}},
        {device + "'s page shown and left", [&](TRig& rig) { show(rig, page); }, {}, {}},
        {device + "'s name typed", [&](TRig& rig) {
             show(rig, page);
             rig.Type("edtSDI12SensorName", QString::fromLatin1(clash.Typed));
         },
         {}, bytesAt(name, clash.TypedBytes)},
        {"device 1's name typed after " + device + "'s page was left", [&](TRig& rig) {
             show(rig, page);
             show(rig, 300);
             rig.Type("edtSDI12SensorName", QString::fromLatin1(clash.FirstTyped));
         },
         {}, bytesAt(m.Device(0) + m.Name, clash.FirstTypedBytes)},
        {device + "'s address picked as it shows", [&](TRig& rig) {
             show(rig, page);
             PickAddress(rig, 0);
         },
         refusal, {}},
        {"a disabled device given the address", [&](TRig& rig) {
             show(rig, 302);
             PickAddress(rig, 0);
         },
         refusal, {}},
        {device + " moved off and picked back after a page change", [&](TRig& rig) {
             show(rig, page);
             PickAddress(rig, 5);
             show(rig, 1);
             show(rig, page);
             PickAddress(rig, 0);
         },
         refusal, {m.Device(clash.Device) + m.Address}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        TRig rig;
        const QString loaded = rig.Base.filePath(QStringLiteral("clash.%1").arg(m.FileExtension));
        ASSERT_TRUE(WriteAll(loaded, file));
        rig.Prompter.QueueText(loaded);
        rig.Execute(kActionLoadConfig);
        ASSERT_EQ(rig.Working(), file);
        rig.Frame->Session()->ConfigurationRead(m.Image());
        rig.Prompter.Clear();
        c.Steps(rig);
        if (::testing::Test::HasFatalFailure())
            return;
        const QStringList told = c.Refusal.isEmpty() ? QStringList() : QStringList{c.Refusal};
        if (m.RefusedPickHoldsThePage) {
            EXPECT_EQ(rig.Frame->Pages()->ShowPage(1), c.Refusal.isEmpty());
            EXPECT_EQ(rig.Prompter.Messages(), told);
        } else {
            // The refused pick put the list back: the page is left, telling nothing more.
            EXPECT_EQ(rig.Prompter.Messages(), told);
            rig.Prompter.Clear();
            EXPECT_TRUE(rig.Frame->Pages()->ShowPage(1));
            EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
        }
        EXPECT_EQ(ImageDifferences(rig.Working(), file), c.FromTheFile);
    }
}

// A device without a name, on at address 7 (device 4): a change of any
// other control of its page stores that change, never the "[Undefined]"
// its name edit shows. The name bytes stay as loaded through a page change,
// Save to Disk and the logger taking the image, and a device that then
// picks address 7 is told of "SDI-12 device 4, which has no name". A name
// the user types is stored.
template <typename TRig>
void ExpectAnUnnamedDeviceKeepsItsEmptyName(const TSDI12DeviceModel& m)
{
    const int device4 = m.Device(3);
    QByteArray image = m.Image();
    Put16(image, device4 + m.Address, 7);
    const QByteArray loadedName = image.mid(device4 + m.Name, m.NameSize);
    struct TCase {
        const char* Name;
        std::function<void(TRig&)> Change;
    };
    const TCase cases[] = {
        {"measure interval", [](TRig& rig) {
             auto* interval = rig.template Control<QTimeEdit>("dtpMeasureInterval");
             interval->setTime(interval->time().addSecs(60));
         }},
        {"custom command", [](TRig& rig) { rig.Type("edtCustomCommand", "XB"); }},
        {"measure command", [](TRig& rig) { rig.Type("edtMeasureCommand", "M2"); }},
        {"address", [](TRig& rig) {
             auto* address = rig.template Control<QComboBox>("cboSDI12Address");
             rig.Choose("cboSDI12Address", address->findText("8"));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(303));
        EXPECT_EQ(rig.template Control<QLineEdit>("edtSDI12SensorName")->text(), "[Undefined]");
        c.Change(rig);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_NE(rig.Working(), image) << "the change is stored";
        EXPECT_EQ(rig.Working().mid(device4 + m.Name, m.NameSize), loadedName);

        const QString path = rig.Base.filePath(QStringLiteral("site.%1").arg(m.FileExtension));
        rig.Prompter.QueueText(path);
        rig.Execute(kActionSaveConfig);
        EXPECT_EQ(ReadAll(path).mid(device4 + m.Name, m.NameSize), loadedName);

        rig.Frame->Session()->LoggerHolds(rig.Working());
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(303));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Working().mid(device4 + m.Name, m.NameSize), loadedName);

        const int held = Get16(rig.Working(), device4 + m.Address);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
        rig.Prompter.Clear();
        auto* address = rig.template Control<QComboBox>("cboSDI12Address");
        rig.Choose("cboSDI12Address", address->findText(QString::number(held)));
        if (m.RefusedPickHoldsThePage)
            EXPECT_FALSE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
        EXPECT_EQ(rig.Prompter.Messages().last(),
                  QStringLiteral("%1 as the SDI-12 address is already assigned to SDI-12 device 4, which has no name")
                      .arg(held));
    }

    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(303));
    rig.Type("edtSDI12SensorName", "Probe D");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(rig.Working().mid(device4 + m.Name, 8), QByteArray("Probe D\0", 8));
}

// Every SDI-12 address 0 marks a configuration in which SDI-12 was never
// set up, whatever else the records hold: a blank logger's image, and one
// whose zeros went out with a Send (a file of a never set up logger sent as
// it stood). After the logger took them the editor reads its devices as a
// Retrieve of that logger does, from what the logger holds: each device
// "Disabled" (held over the 0), a sensor given the SDI-12 source refused;
// an address picked sets the device up and stores the others off.
template <typename TRig>
void ExpectAddressesAll0ReadAsNeverSetUp(const TSDI12DeviceModel& m)
{
    using sdi12_device_addressing::CheckPage;
    QByteArray zeros = m.Image();
    for (int k = 0; k < m.Devices; ++k)
        Put16(zeros, m.Device(k) + m.Address, 0);
    struct TCase {
        const char* Name;
        QByteArray Opened;
        bool Sent; // opened on a logger holding its own set-up, then sent
    };
    const TCase cases[] = {
        {"sent", zeros, true},
        {"retrieved after the send", zeros, false},
        {"blank logger", m.Blank(), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(c.Opened);
        if (c.Sent) {
            rig.Frame->Session()->LoggerHolds(m.Image());
            rig.Frame->Session()->LoggerHolds(rig.Working());
        }
        auto* address = rig.template Control<QComboBox>("cboSDI12Address");
        for (int page = 300; page < 300 + m.Devices; ++page) {
            SCOPED_TRACE(page);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
            EXPECT_EQ(address->currentText(), "Disabled");
            EXPECT_EQ(rig.Frame->Pages()->Node(page)->text(0), QStringLiteral("%1: Disabled").arg(page - 299));
        }
        auto* source = rig.template Control<QComboBox>("cboSensorSource");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(m.SensorPage));
        rig.Prompter.Clear();
        rig.Choose("cboSensorSource", source->findData(m.SDI12Source));
        EXPECT_FALSE(CheckPage(rig, m));
        ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
        EXPECT_TRUE(rig.Prompter.Messages().last().startsWith("No SDI-12 device is set up"));
        const int off = source->findData(qint64(0));
        ASSERT_GE(off, 0) << "the source list has an entry for no source";
        rig.Choose("cboSensorSource", off);
        ASSERT_TRUE(CheckPage(rig, m));

        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(301));
        rig.Choose("cboSDI12Address", address->findData(qint64(0)));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(m.SensorPage));
        rig.Choose("cboSensorSource", source->findData(m.SDI12Source));
        ASSERT_TRUE(CheckPage(rig, m));
        EXPECT_EQ(Get16(rig.Working(), m.SensorDeviceWord), 1);
        for (int k = 0; k < m.Devices; ++k)
            EXPECT_EQ(Get16(rig.Working(), m.Device(k) + m.Address), k == 1 ? 0 : -1) << "device " << k + 1;
    }
}

// A logger with its devices set up, device 1 at address 0: the user picks
// an address for each of the others (picks: page and address code). Device
// 1's 0 is the logger's own, not the mark of a logger never set up: it
// stays 0, its page and node show it, a sensor may read it, and so it reads
// once the logger has taken the image and on a Retrieve of that logger.
template <typename TRig>
void ExpectADeviceHeldAt0StaysOn(const TSDI12DeviceModel& m, const std::vector<std::pair<int, int>>& picks)
{
    using sdi12_device_addressing::CheckPage;
    TRig rig;
    auto* address = rig.template Control<QComboBox>("cboSDI12Address");
    std::vector<int> expected;
    for (int k = 0; k < m.Devices; ++k)
        expected.push_back(Get16(m.Image(), m.Device(k) + m.Address));
    ASSERT_EQ(expected[0], 0);
    for (const auto& [page, code] : picks) {
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
        rig.Choose("cboSDI12Address", address->findData(qint64(code)));
        expected[page - 300] = code;
    }
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    for (int k = 0; k < m.Devices; ++k)
        EXPECT_EQ(Get16(rig.Working(), m.Device(k) + m.Address), expected[k]) << "device " << k + 1;
    const QByteArray sent = rig.Working();

    TRig retrieved(sent);
    for (TRig* r : {&rig, &retrieved}) {
        SCOPED_TRACE(r == &rig ? "sent" : "retrieved");
        if (r == &rig)
            r->Frame->Session()->LoggerHolds(sent);
        ASSERT_TRUE(r->Frame->Pages()->ShowPage(300));
        EXPECT_EQ(r->template Control<QComboBox>("cboSDI12Address")->currentText(), "0");
        EXPECT_EQ(r->Frame->Pages()->Node(300)->text(0), QStringLiteral("1: %1").arg(m.FirstDeviceName));
        ASSERT_TRUE(r->Frame->Pages()->ShowPage(m.SensorPage));
        r->Prompter.Clear();
        r->Choose("cboSensorSource", r->template Control<QComboBox>("cboSensorSource")->findData(m.SDI12Source));
        auto* device = r->template Control<QComboBox>("cboSDI12Device");
        r->Choose("cboSDI12Device", device->findData(qint64(0)));
        EXPECT_TRUE(CheckPage(*r, m)) << r->Prompter.Messages().join('|').toStdString();
        EXPECT_EQ(Get16(r->Working(), m.SensorDeviceWord), 0);
        EXPECT_EQ(Get16(r->Working(), m.Device(0) + m.Address), 0);
    }
}

// A blank logger (every address 0, never set up) given the model's file,
// its devices set up with device 1 at address 0, and the sensor set to read
// device 1. A Send of it was cut and the logger, read again, still holds
// its zeros: the file's 0 stays device 1's address, on, not the logger's
// never set up mark. Its page shows 0, the sensor keeps reading it, and
// what writes the pages back (a page change, Save as Default) leaves the
// devices as the file has them. given: another file than the model's.
template <typename TRig>
void ExpectAFilesDeviceAt0StaysOnOverANeverSetUpLogger(const TSDI12DeviceModel& m, const QByteArray& given = {})
{
    const QByteArray file = given.isEmpty() ? m.Image() : given;
    const struct {
        const char* Name;
        std::function<void(TRig&)> WriteBack;
    } cases[] = {
        {"a page change", [](TRig& rig) { ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1)); }},
        {"Save as Default", [](TRig& rig) {
             rig.Prompter.QueueResult(TModalResult::Yes);
             rig.Execute(kActionSaveAsDefault);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(m.Blank());
        const QString loaded = rig.Base.filePath(QStringLiteral("set-up.%1").arg(m.FileExtension));
        ASSERT_TRUE(WriteAll(loaded, file));
        rig.Prompter.QueueText(loaded);
        rig.Execute(kActionLoadConfig);
        ASSERT_EQ(rig.Working(), file);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(m.SensorPage));
        rig.Choose("cboSensorSource", rig.template Control<QComboBox>("cboSensorSource")->findData(m.SDI12Source));
        rig.Choose("cboSDI12Device", rig.template Control<QComboBox>("cboSDI12Device")->findData(qint64(0)));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_EQ(Get16(rig.Working(), m.SensorDeviceWord), 0);
        rig.Frame->Session()->ConfigurationRead(m.Blank());
        rig.Prompter.Clear();

        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        EXPECT_EQ(rig.template Control<QComboBox>("cboSDI12Address")->currentText(), "0");
        EXPECT_EQ(rig.Frame->Pages()->Node(300)->text(0), QStringLiteral("1: %1").arg(m.FirstDeviceName));
        c.WriteBack(rig);
        if (::testing::Test::HasFatalFailure())
            return;
        for (int k = 0; k < m.Devices; ++k)
            EXPECT_EQ(Get16(rig.Working(), m.Device(k) + m.Address), Get16(file, m.Device(k) + m.Address))
                << "device " << k + 1;
        EXPECT_EQ(Get16(rig.Working(), m.SensorDeviceWord), 0);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(m.SensorPage));
        EXPECT_EQ(rig.template Control<QComboBox>("cboSDI12Device")->currentText(), m.FirstDeviceName);
    }
}

// The model's file set up with device 1 at address 0 and every other
// device off (-1): set up as much as one with a device at 3.
inline QByteArray OnlyDevice1At0(const TSDI12DeviceModel& m)
{
    QByteArray file = m.Image();
    for (int k = 1; k < m.Devices; ++k)
        Put16(file, m.Device(k) + m.Address, -1);
    return file;
}

// A device's name emptied, changed, and set back or discarded: its record
// is then as loaded, its measure command too. The page shows an empty name
// as "[Undefined]" and an empty measure command as "M"; what a change of
// the name wrote of the "M" goes with the change. On an unnamed device that
// is off (device 3) and a named one that is on (device 1), both without a
// measure command.
template <typename TRig>
void ExpectADevicesNameTakenBackLeavesItsMeasureCommandAsLoaded(const TSDI12DeviceModel& m)
{
    QByteArray image = m.Image();
    const int device1 = m.Device(0);
    image.replace(device1 + m.MeasureCommand, m.MeasureCommandSize, QByteArray(m.MeasureCommandSize, '\0'));
    ASSERT_EQ(image.mid(m.Device(2) + m.MeasureCommand, m.MeasureCommandSize), QByteArray(m.MeasureCommandSize, '\0'));
    ASSERT_EQ(image.mid(m.Device(2) + m.Name, m.NameSize), QByteArray(m.NameSize, '\0'));
    const auto leave = [](TRig& rig, int page) {
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
    };
    const auto discard = [](TRig& rig, int) {
        rig.Prompter.QueueResult(TModalResult::Yes);
        rig.Execute(kActionDiscardChanges);
    };
    const struct {
        const char* Name;
        int Page;
        const char* Typed;      // into the name
        int Between;            // before the way back: 0 nothing, 1 the page checked, 2 the page left
        std::function<void(TRig&, int)> Back; // nothing: the shown name typed back
    } cases[] = {
        {"unnamed, emptied, set back", 302, "", 0, {}},
        {"unnamed, emptied, page checked, set back", 302, "", 1, {}},
        {"unnamed, emptied, page left, set back", 302, "", 2, {}},
        {"unnamed, named, page left, set back", 302, "Probe C", 2, {}},
        {"unnamed, named, discarded", 302, "Probe C", 2, discard},
        {"named, emptied, set back", 300, "", 0, {}},
        {"named, emptied, page checked, set back", 300, "", 1, {}},
        {"named, emptied, page left, set back", 300, "", 2, {}},
        {"named, renamed, page left, set back", 300, "Probe Z", 2, {}},
        {"named, emptied, discarded", 300, "", 2, discard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        auto* name = rig.template Control<QLineEdit>("edtSDI12SensorName");
        auto* measure = rig.template Control<QLineEdit>("edtMeasureCommand");
        const QString shown = name->text();
        EXPECT_EQ(measure->text(), "M");
        rig.Type("edtSDI12SensorName", QString::fromLatin1(c.Typed));
        if (c.Between == 1)
            ASSERT_TRUE(sdi12_device_addressing::CheckPage(rig, m));
        if (c.Between == 2) {
            leave(rig, c.Page);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        if (c.Back)
            c.Back(rig, c.Page);
        else
            rig.Type("edtSDI12SensorName", shown);
        leave(rig, c.Page);
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
        EXPECT_FALSE(rig.Frame->Session()->Changed());
        EXPECT_EQ(name->text(), shown);
        EXPECT_EQ(measure->text(), "M");
    }
}

// A logger with no device set up (every address 0, each device shown as
// "Disabled"): the address 0 picked for one device is a change, though the
// device holds 0 already, as the pick stores the other devices off with it.
// The editor offers Discard at the pick, before any page check, and Discard
// gives back the logger's zeros, every device disabled again.
template <typename TRig>
void ExpectAnAddressOf0PickedOverANeverSetUpLoggerIsAChange(const TSDI12DeviceModel& m)
{
    QByteArray zeros = m.Image();
    for (int k = 0; k < m.Devices; ++k)
        Put16(zeros, m.Device(k) + m.Address, 0);
    const std::pair<const char*, QByteArray> loggers[] = {{"its devices at 0", zeros}, {"blank logger", m.Blank()}};
    for (const auto& [name, image] : loggers)
        for (const int page : {300, 300 + m.Devices - 1}) {
            SCOPED_TRACE(std::string(name) + ", page " + std::to_string(page));
            TRig rig(image);
            auto* address = rig.template Control<QComboBox>("cboSDI12Address");
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
            ASSERT_EQ(address->currentText(), "Disabled");
            rig.Choose("cboSDI12Address", address->findData(qint64(0)));
            EXPECT_TRUE(rig.Frame->Session()->ActionEnabled(kActionDiscardChanges)) << "the pick is a change";
            rig.Prompter.QueueResult(TModalResult::Yes);
            rig.Execute(kActionDiscardChanges);
            EXPECT_EQ(rig.Working(), image);
            EXPECT_FALSE(rig.Frame->Session()->ActionEnabled(kActionDiscardChanges));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
            EXPECT_EQ(address->currentText(), "Disabled");
            EXPECT_EQ(rig.Frame->Pages()->Node(page)->text(0), QStringLiteral("%1: Disabled").arg(page - 299));
        }
}
