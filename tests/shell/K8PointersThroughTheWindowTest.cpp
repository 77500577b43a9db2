// The unload of a K8 (and a Pindrel) from the window, whatever its data
// pointers (registers 106-109) read: crossed, equal, all zero, all 0xFF,
// past what the log memory holds. Pointers that name no records the logger
// can hold are told as a failure, nothing is stored and the profile's
// pointers stay; pointers that name nothing new unload nothing. The
// service-log size (registers 101-102) reads as it was throughout.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PmFrame.h"
#include "PmWire.h"
#include "ShellWindowTest.h"
#include "StoreTime.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TMainStatusBar.h"
#include "TSampleStore.h"
#include "TSimRig.h"
#include "TfrmMain.h"
#include "WeirProfile.h"

namespace k8_pointers_through_the_window_test {

namespace {

constexpr int kRecords = 40;
constexpr quint32 kCapacity = 1000;
constexpr quint16 kPointers = 106;
constexpr int kServiceLogBytes = 0x023a;

struct TCase {
    const char* Name;
    quint32 Start;
    quint32 End;
    bool Fails; // told as a failure, nothing stored, the profile's pointers kept
};

class K8Pointers : public ShellWindowTest {
protected:
    template <size_t N>
    void ExpectUnloadsToldAsThePointersName(const TCase (&cases)[N]);
    void Prepare(TSimRig& rig)
    {
        HoldSamples(rig.Device, kRecords);
        rig.Device.RecordCapacity = kCapacity;
        rig.Device.Databases[TSimDevice::kServiceLogAddress] = QByteArray(kServiceLogBytes, 'L');
    }
    // From now on the logger's data pointers read as given, however the
    // registers around them are read.
    static void PointersRead(TSimRig& rig, quint32 start, quint32 end)
    {
        auto previous = rig.Device.OnRegistersRead;
        TSimDevice& device = rig.Device;
        device.OnRegistersRead = [&device, previous, start, end](quint16 first, int count) -> std::optional<QByteArray> {
            if (previous)
                if (std::optional<QByteArray> answer = previous(first, count))
                    return answer;
            if (first > kPointers + 3 || first + count <= kPointers)
                return std::nullopt;
            device.RefreshLiveRegisters();
            device.SetRegister(kPointers, quint16(start & 0xFFFF));
            device.SetRegister(kPointers + 1, quint16(start >> 16));
            device.SetRegister(kPointers + 2, quint16(end & 0xFFFF));
            device.SetRegister(kPointers + 3, quint16(end >> 16));
            return device.RegisterImage(first, count);
        };
    }
    [[nodiscard]] size_t StoredSamples(const TSimRig& rig) const
    {
        const TSampleStore store(*FWindow->LoggerProfile);
        const qint64 from = StoreTime::FromDateTime(rig.Device.Records.front().Time());
        const qint64 to = StoreTime::FromDateTime(rig.Device.Records.back().Time()) + 1;
        return store.ReadSampleRange(1, from, to).Records.size();
    }
};

TEST_F(K8Pointers, AnUnloadIsToldByWhatThePointersName)
{
    const TCase cases[] = {
        {"crossed", 30, 20, true},
        {"crossed, start from the service log's size", 0x023a0000u, kRecords, true},
        {"equal", 20, 20, false},
        {"all zero", 0, 0, false},
    };
    ExpectUnloadsToldAsThePointersName(cases);
}

// Pointers past what the log memory holds (all 0xFF, the end or both past
// the capacity the logger reports in registers 104-105) name records the
// logger cannot have: a failure, told as such, the profile's pointers kept
// (the unload once told "Unload successful (0 samples unloaded)" and stored
// -1 for all 0xFF).
TEST_F(K8Pointers, PointersPastTheLogMemoryAreAFailure)
{
    const TCase cases[] = {
        {"all 0xFF", 0xFFFFFFFFu, 0xFFFFFFFFu, true},
        {"end past the log memory", 0, kCapacity + 500, true},
        {"both past the log memory", kCapacity + 10, kCapacity + 20, true},
    };
    ExpectUnloadsToldAsThePointersName(cases);
}

template <size_t N>
void K8Pointers::ExpectUnloadsToldAsThePointersName(const TCase (&cases)[N])
{
    for (const int type : {17, 18}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::to_string(type) + " " + c.Name);
            FPrompter.Clear();
            TSimRig rig(FClock, type, 1);
            Prepare(rig);
            ASSERT_NO_FATAL_FAILURE(OpenAndConnectWindow(rig));
            TfrmMain& window = *FWindow;
            PointersRead(rig, c.Start, c.End);
            const int sod = window.LoggerProfile->SOD;
            const int eod = window.LoggerProfile->EOD;
            FPrompter.Clear();
            window.ExecuteAction(131);
            QCoreApplication::processEvents();
            const QStringList boxes = FPrompter.Messages();
            const QString all = boxes.join(QLatin1Char('\n'));
            EXPECT_EQ(boxes.size(), 1) << qPrintable(all);
            EXPECT_EQ(rig.Logger.Counters.Overlaps, 0);
            if (c.Fails) {
                EXPECT_FALSE(all.contains(QLatin1String("Unload successful"))) << qPrintable(all);
                EXPECT_EQ(StoredSamples(rig), 0u) << "nothing stored";
                EXPECT_EQ(window.LoggerProfile->SOD, sod) << qPrintable(all);
                EXPECT_EQ(window.LoggerProfile->EOD, eod) << qPrintable(all);
            } else {
                EXPECT_TRUE(all.startsWith(QLatin1String("No new samples since the last unload."))) << qPrintable(all);
                EXPECT_EQ(StoredSamples(rig), 0u);
                EXPECT_EQ(window.LoggerProfile->SOD, int(c.End));
            }
            // The service log reads its own size, untouched by the unload.
            quint16 size[2] = {};
            ASSERT_EQ(window.LoggerComms->ReadServiceLogSize(size), TResultCode::Done);
            EXPECT_EQ(size[0], kServiceLogBytes);
            EXPECT_EQ(size[1], 0);
            for (const TSimWrite& write : rig.Device.Writes)
                EXPECT_FALSE(write.Space == TSimWrite::TSpace::Registers && write.Address <= 102
                             && write.Address + write.Bytes.size() / 2 > 101)
                    << "the unload wrote over the service-log size";
            EXPECT_TRUE(window.LoggerComms->Connected()) << "the logger answered: the link stays";
            FWindow.reset();
        }
    }
}

// Fetch Pointers whose logger answers with crossed pointers, or refuses
// the pointer read: nothing was fetched, so the profile's pointers are
// what they were (in memory and as the next session reads them), as the
// box says.
TEST_F(K8Pointers, AFetchThatGotNoPointersKeepsTheProfilesPointers)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "crossed");
        FPrompter.Clear();
        TSimRig rig(FClock, 17, 1);
        Prepare(rig);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnectWindow(rig));
        TfrmMain& window = *FWindow;
        window.LoggerProfile->SOD = 12;
        window.LoggerProfile->EOD = 30;
        ASSERT_TRUE(window.LoggerProfile->SaveUnloadPointers());
        if (refused) {
            rig.Logger.Faults.NakFunction = PmWire::kFuncRegisters;
        } else {
            PointersRead(rig, 30, 20);
        }
        FPrompter.Clear();
        window.ExecuteAction(133);
        QCoreApplication::processEvents();
        rig.Logger.Faults = TSimFaults{};
        const QString all = FPrompter.Messages().join(QLatin1Char('\n'));
        EXPECT_EQ(FPrompter.Messages().size(), 1) << qPrintable(all);
        EXPECT_FALSE(window.Status()->Message().startsWith(QLatin1String("Fetch Pointers successful")));
        EXPECT_EQ(window.LoggerProfile->SOD, 12) << qPrintable(all);
        EXPECT_EQ(window.LoggerProfile->EOD, 30) << qPrintable(all);
        TLoggerProfile stored(FBase);
        stored.Name = window.LoggerProfile->Name;
        stored.SerialNo = window.LoggerProfile->SerialNo;
        ASSERT_TRUE(stored.LoadUnloadPointers());
        EXPECT_EQ(stored.SOD, 12);
        EXPECT_EQ(stored.EOD, 30);
        FWindow.reset();
    }
}

// Disconnect, the unloads again and the window's close pressed while the
// K8's unload waits for its records: no second exchange starts under the
// first, the Disconnect stops the unload (no failure box), and whatever it
// took is kept with pointers that say so.
TEST_F(K8Pointers, PressesWhileTheUnloadWaitsStartNothingSecond)
{
    TSimRig rig(FClock, 17, 1);
    Prepare(rig);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnectWindow(rig));
    TfrmMain& window = *FWindow;
    rig.Logger.Faults.HoldMs = 50;
    bool pressed = false;
    rig.Logger.OnUnanswered = [&](const TPmFrame& request) {
        if (pressed || request.Function != PmWire::kFuncUnload)
            return;
        pressed = true;
        QTimer::singleShot(0, &window, [&window] {
            for (const int tag : {112, 131, 134, 133, 111})
                window.Action(tag)->trigger();
            window.close();
        });
    };
    FPrompter.Clear();
    window.ExecuteAction(131);
    QCoreApplication::processEvents();
    rig.Logger.Faults.HoldMs = 0;
    rig.Logger.OnUnanswered = nullptr;
    ASSERT_TRUE(pressed);
    EXPECT_EQ(rig.Logger.Counters.Overlaps, 0);
    // Disconnect, pressed first, stopped the unload as Abort does: the
    // user's stop is no failure, and told in no box.
    const QStringList boxes = FPrompter.Messages();
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(QLatin1Char('\n')));
    const size_t stored = StoredSamples(rig);
    EXPECT_EQ(window.LoggerProfile->SOD, int(stored)) << "the pointers say what was taken";
    if (window.LoggerComms && window.LoggerComms->Connected()) {
        window.UpdateAllActions();
        EXPECT_TRUE(window.Action(112)->isEnabled());
    }
}

} // namespace

} // namespace k8_pointers_through_the_window_test
