// ctest-label: regional
// ctest-regional-skip: PostgreSQL
#include "DbFixture.h"
#include "DeviceRig.h"
#include "TCalibrationWriter.h"
#include "TestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

namespace calibration_send_test {

namespace {
class CalibrationSendTest : public TDbFixture {
protected:
    // A block as the frame builds it, with inputs and outputs filled in and
    // the device's own comms address.
    static TCalibrationBlock ScreenBlock()
    {
        TCalibrationBlock b;
        b.SetNumber(CalField::CommsAddr, TDeviceRig::kAddress);
        b.SetText(CalField::Model, QStringLiteral("Brellow FX"));
        b.SetText(CalField::FirmwareVer, QStringLiteral("1.6.5"));
        b.SetNumber(CalField::MemoryKB, 512);
        for (int n = 1; n <= 4; ++n)
            b.SetPair(TCalPairSet::InputLow, n, 100 + n, 4000 + n);
        return b;
    }

    TTempSettings Store;
    const QDateTime Now{QDate(2026, 6, 10), QTime(14, 0), Qt::UTC};
};
VANTELO_BOTH_ENGINES(CalibrationSendTest);

QByteArray Padded(const char* text, int width)
{
    QByteArray b(text);
    b.append(QByteArray(width - b.size(), '\0'));
    return b;
}

TEST_P(CalibrationSendTest, SendWritesTheBlockToMemory1024AndRecordsIt)
{
    TDeviceRig rig(14, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(14));
    TCalibrationWriter writer(rig.Comms, *Db, rig.Prompter, rig.Clock);
    TCalibrationScreen screen;
    screen.Block = ScreenBlock();
    screen.SerialNo = QStringLiteral("BFX-0100");
    screen.PCBRev = QStringLiteral("1.1");
    screen.PCBManufacture = QDate(2026, 2, 3);
    screen.SecurityString = QStringLiteral("gate7");

    ASSERT_TRUE(writer.WriteCalibrationTable(screen, false)) << rig.Prompter.Messages().join(QLatin1Char('|')).toStdString();

    QByteArray expected = ScreenBlock().Bytes();
    expected.replace(16, 4, Padded("1.1", 4));
    expected.replace(20, 2, QByteArray("\xD2\x0B", 2)); // 3 * 1000 + 2 * 10 + 6 = 3026
    expected.replace(22, 16, Padded("BFX-0100", 16));
    expected.replace(212, 12, Padded("gate7", 12));
    EXPECT_EQ(rig.Sim.Device.Memory(1024, 256), expected);
    EXPECT_EQ(rig.Profile.CalibrationBlock, expected);
    const auto row = Db->FindLoggerDetails(QStringLiteral("BFX-0100"));
    ASSERT_TRUE(row.Ok() && row.Value());
    EXPECT_EQ(row.Value()->CalibrationBlock, expected);
    EXPECT_EQ(row.Value()->LoggerType, 14);
    EXPECT_EQ(row.Value()->UpdateDT, rig.Clock.NowUtc());
    EXPECT_EQ(rig.Prompter.Messages(), QStringList{QStringLiteral("Calibration Table update successful")});

    // Quiet: the same send without the message.
    rig.Prompter.Clear();
    ASSERT_TRUE(writer.WriteCalibrationTable(screen, true));
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
}

TEST_P(CalibrationSendTest, AFailedSendLeavesProfileDeviceAndDatabaseAsTheyWere)
{
    TDeviceRig rig(14, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(14));
    const QByteArray profileBefore = rig.Profile.CalibrationBlock;
    const QByteArray deviceBefore = rig.Sim.Device.Memory(1024, 256);
    rig.Sim.Logger.Faults.Silent = true;
    TCalibrationWriter writer(rig.Comms, *Db, rig.Prompter, rig.Clock);
    TCalibrationScreen screen;
    screen.Block = ScreenBlock();
    screen.SerialNo = QStringLiteral("BFX-0101");

    EXPECT_FALSE(writer.WriteCalibrationTable(screen, false));
    // One box, naming the cause the silent logger gave the failure.
    EXPECT_EQ(rig.Prompter.Messages(),
              QStringList{QStringLiteral("Calibration Table update failed\r\n\r\nNo reply from the device.")});
    EXPECT_GT(rig.Notifies, 0);
    EXPECT_EQ(rig.Profile.CalibrationBlock, profileBefore);
    EXPECT_EQ(rig.Sim.Device.Memory(1024, 256), deviceBefore);
    const auto rows = Db->QcAuditRows();
    ASSERT_TRUE(rows.Ok());
    EXPECT_TRUE(rows.Value().empty());
}

TEST_P(CalibrationSendTest, K8SendWritesTheTableAndRecordsASendOfNineteenValues)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    QByteArray table(100, '\xFF');
    // Pair 6 (AIN 1, 100 mV): slope word 16384 (m = 1), offset 12.
    qToLittleEndian<quint16>(16384, reinterpret_cast<uchar*>(table.data()) + 8 + 4 * 5);
    qToLittleEndian<quint16>(12, reinterpret_cast<uchar*>(table.data()) + 8 + 4 * 5 + 2);
    rig.Profile.K8CalibrationTable = std::make_unique<QByteArray>(table);
    TCalibrationWriter writer(rig.Comms, *Db, rig.Prompter, rig.Clock);
    TCalibrationScreen screen;
    screen.Block = ScreenBlock();
    screen.SerialNo = QStringLiteral("K8A-0007");
    screen.PCBRev = QStringLiteral("2.0");
    screen.PCBManufacture = QDate(2025, 11, 30);
    screen.Block.SetText(CalField::Model, QStringLiteral("Tamrix K8"));
    // The K8's block holds the model, firmware and memory the screen shows
    // (a K8 is sent its table only: the record takes its block as it holds
    // it).
    rig.Sim.Device.LoadMemory(1024, screen.Block.Bytes());
    ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    rig.Profile.K8CalibrationTable = std::make_unique<QByteArray>(table);

    ASSERT_TRUE(writer.WriteCalibrationTable(screen, true));
    ASSERT_TRUE(writer.WriteCalibrationTable(screen, true));

    const QByteArray sent = rig.Sim.Device.K8CalibrationTable();
    EXPECT_EQ(sent.mid(0, 8), QByteArray("K8A-0007"));
    EXPECT_EQ(sent.mid(92, 2), QByteArray("\xA3\x75", 2)); // 30 * 1000 + 11 * 10 + 5 = 30115
    EXPECT_EQ(sent.mid(96, 4), Padded("2.0", 4));
    EXPECT_EQ(sent.mid(28, 4), QByteArray("\x00\x40\x0C\x00", 4));

    const auto manufacture = Db->FindManufactureDetails(QStringLiteral("K8A-0007"));
    ASSERT_TRUE(manufacture.Ok() && manufacture.Value());
    EXPECT_EQ(manufacture.Value()->Model, QStringLiteral("Tamrix K8"));
    EXPECT_EQ(manufacture.Value()->FirmwareVer, QStringLiteral("1.6.5"));
    EXPECT_EQ(manufacture.Value()->MemoryKB, 512);
    EXPECT_EQ(manufacture.Value()->PCBRev, QStringLiteral("2.0")) << "what the board was sent";
    EXPECT_EQ(manufacture.Value()->ManufactureDate.toUTC().date(), QDate(2025, 11, 30));
    const auto details = Db->FindLoggerDetails(QStringLiteral("K8A-0007"));
    ASSERT_TRUE(details.Ok() && details.Value());
    EXPECT_EQ(details.Value()->CalibrationBlock.mid(22, 16), Padded("K8A-0007", 16));

    const auto values = Db->LatestCalibrationValues(manufacture.Value()->Id);
    ASSERT_TRUE(values.Ok());
    ASSERT_EQ(values.Value().size(), 19u);
    QList<int> codes;
    for (const TCalibrationValueRow& v : values.Value()) {
        codes << v.Code;
        EXPECT_EQ(v.CalibSentID, 2);
        if (v.Code == 1000) {
            EXPECT_EQ(v.M, 1.0);
            EXPECT_EQ(v.C, 12.0);
        } else {
            EXPECT_EQ(v.M, 3.99993896484375) << v.Code;
            EXPECT_EQ(v.C, 65535.0) << v.Code;
        }
    }
    const QList<int> expectedCodes{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009,
                                   1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018};
    EXPECT_EQ(codes, expectedCodes);
    QSqlQuery misc(QSqlDatabase::database(Db->ConnectionName(), false));
    ASSERT_TRUE(misc.exec(QStringLiteral("SELECT COUNT(*) FROM MiscData")) && misc.next());
    EXPECT_EQ(misc.value(0).toInt(), 1);
}

TEST_P(CalibrationSendTest, MakeNextGivesTheNextSerialNumberAndSendsIt)
{
    struct TCase {
        const char* Name;
        int Type;
        QStringList Recorded;
        const char* ScreenSerial;
        int Answer; // to the confirmation; 0 when none is asked
        bool WriteRefused; // the device refuses the write and still tells its old number
        TMakeNextResult Result;
        const char* Serial; // in device memory and the database after the press
        const char* Security;
    };
    const TCase cases[] = {
        {"next after the highest number", 14, {"BFX-0041", "BFX-0009"}, "", 0, false, TMakeNextResult::Sent,
         "BFX-0042", "fobrix"},
        {"past 9999", 12, {"K9F-9999"}, "", 0, false, TMakeNextResult::Sent, "K9F-10000", "keep"},
        {"confirmed change", 12, {"K9F-0003"}, "K9F-0001", TModalResult::Ok, false, TMakeNextResult::Sent,
         "K9F-0004", "keep"},
        {"cancelled change", 12, {"K9F-0003"}, "K9F-0001", TModalResult::Cancel, false,
         TMakeNextResult::Cancelled, nullptr, nullptr},
        {"nothing recorded", 12, {}, "", 0, false, TMakeNextResult::NoSerials, nullptr, nullptr},
        {"failed send", 12, {"K9F-0003"}, "", 0, true, TMakeNextResult::SendFailed, nullptr, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp(); // a fresh database per case
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        // The previous device's block gives the new one its PCB revision and date.
        for (const QString& s : c.Recorded) {
            TCalibrationBlock previous;
            previous.SetText(CalField::SerialNo, s);
            previous.SetText(CalField::PCBRev, QStringLiteral("2.4"));
            previous.SetNumber(CalField::ManufactureDate, 25031);
            ASSERT_TRUE(Db->SaveLoggerDetails(s, c.Type, previous.Bytes(), Now).Ok());
        }
        if (c.Answer)
            rig.Prompter.QueueResult(c.Answer);
        if (c.WriteRefused)
            rig.Sim.Logger.Faults.NakFunction = 1; // memory write
        const QByteArray deviceBefore = rig.Sim.Device.Memory(1024, 256);
        TCalibrationWriter writer(rig.Comms, *Db, rig.Prompter, rig.Clock);
        TCalibrationScreen screen;
        screen.Block = ScreenBlock();
        screen.SerialNo = QString::fromLatin1(c.ScreenSerial);
        screen.SecurityString = QStringLiteral("keep");
        screen.PCBRev = QStringLiteral("9.9");

        EXPECT_EQ(writer.MakeNextSerial(screen), c.Result);
        const auto rows = Db->QcAuditRows();
        ASSERT_TRUE(rows.Ok());
        if (!c.Serial) {
            EXPECT_EQ(rig.Sim.Device.Memory(1024, 256), deviceBefore) << "nothing sent";
            EXPECT_EQ(rows.Value().size(), size_t(c.Recorded.size())) << "the database is as it was";
            continue;
        }
        const QByteArray sent = rig.Sim.Device.Memory(1024, 256);
        EXPECT_EQ(sent.mid(22, 16), Padded(c.Serial, 16));
        EXPECT_EQ(sent.mid(212, 12), Padded(c.Security, 12));
        EXPECT_EQ(sent.mid(16, 4), Padded("2.4", 4));
        EXPECT_EQ(sent.mid(20, 2), QByteArray("\xC7\x61", 2)) << "25 March 2021 packs to 25031";
        const auto row = Db->FindLoggerDetails(QString::fromLatin1(c.Serial));
        ASSERT_TRUE(row.Ok() && row.Value());
        EXPECT_EQ(row.Value()->CalibrationBlock, sent);
    }
}

// A number goes back only when the device is known not to hold it: after
// a refused write the device still tells its old number; a device that fell
// silent may have taken the write before its acknowledgement was lost, so
// its number stays taken (a reservation without a device).
TEST_P(CalibrationSendTest, AFailedMakeNextGivesItsNumberBackOnlyWhenTheDeviceDoesNotHoldIt)
{
    struct TCase {
        const char* Name;
        void (*Fault)(TSimFaults&);
        bool GivenBack;
        const char* Next; // the number the next press takes
    };
    const TCase cases[] = {
        {"write refused, device answers", [](TSimFaults& f) { f.NakFunction = 1; }, true, "K9F-0004"},
        {"device silent", [](TSimFaults& f) { f.Silent = true; }, false, "K9F-0005"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        TDeviceRig rig(12, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(12));
        ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0003"), 12, QByteArray(256, '\0'), Now).Ok());
        TCalibrationWriter writer(rig.Comms, *Db, rig.Prompter, rig.Clock);
        TCalibrationScreen screen;
        screen.Block = ScreenBlock();
        c.Fault(rig.Sim.Logger.Faults);
        EXPECT_EQ(writer.MakeNextSerial(screen), TMakeNextResult::SendFailed);
        const auto reserved = Db->FindLoggerDetails(QStringLiteral("K9F-0004"));
        ASSERT_TRUE(reserved.Ok());
        EXPECT_EQ(!reserved.Value().has_value(), c.GivenBack);

        rig.Sim.Logger.Faults = TSimFaults{};
        if (!rig.Comms.Connected())
            ASSERT_TRUE(rig.ConnectAs(12));
        screen.SerialNo.clear();
        EXPECT_EQ(writer.MakeNextSerial(screen), TMakeNextResult::Sent);
        EXPECT_EQ(rig.Sim.Device.Memory(1024 + 22, 8), QByteArray(c.Next));
    }
}

// A K8 tells which number it holds by the table it took (registers 1025
// on), not by memory 1024, which reads its identity block: a table that
// arrived with only its acknowledgement lost keeps the number reserved; a
// refused one gives it back.
TEST_P(CalibrationSendTest, AFailedK8MakeNextAsksTheTableWhichNumberTheLoggerHolds)
{
    struct TCase {
        const char* Name;
        bool Arrives;
    };
    const TCase cases[] = {{"the table arrived, its acknowledgement lost", true}, {"the write refused", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        TDeviceRig rig(17, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(17));
        rig.Profile.K8CalibrationTable = std::make_unique<QByteArray>(100, '\x22');
        ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K8W-0003"), 17, QByteArray(256, '\0'), Now).Ok());
        TCalibrationWriter writer(rig.Comms, *Db, rig.Prompter, rig.Clock);
        TCalibrationScreen screen;
        screen.Block = ScreenBlock();
        const QByteArray identity = rig.Sim.Device.Memory(1024, 256);
        TSimFaults& f = rig.Sim.Logger.Faults;
        if (c.Arrives) {
            // The write is acted on and its reply lost; its retry is lost
            // on the way; the logger answers again after that.
            f.LoseCountFrom = rig.Sim.Logger.Counters.Requests;
            f.LoseReplyTo = 1;
            f.LoseRequest = 2;
        } else {
            f.NakFunction = 1; // memory write
        }
        EXPECT_EQ(writer.MakeNextSerial(screen), TMakeNextResult::SendFailed);
        EXPECT_EQ(rig.Sim.Device.K8CalibrationTable().left(8) == QByteArray("K8W-0004"), c.Arrives);
        const auto reserved = Db->FindLoggerDetails(QStringLiteral("K8W-0004"));
        ASSERT_TRUE(reserved.Ok());
        EXPECT_EQ(reserved.Value().has_value(), c.Arrives) << "a number the logger holds stays reserved";
        EXPECT_EQ(rig.Sim.Device.Memory(1024, 256), identity) << "the identity block is never the table";
    }
}

// The Brellow GT and GT 4G keep their calibration as a file on the cellular
// module: Send Calibration and Make Next write it there, it reads back as the
// serial number, and the block is recorded so that a QC pass can follow.
TEST_P(CalibrationSendTest, BrellowGTCalibrationGoesAsAFileToItsModule)
{
    struct TCase {
        const char* Name;
        int Type;
        bool Script; // the script "calib", else the file "/calib"
    };
    const TCase cases[] = {{"Brellow GT", 16, true}, {"Brellow GT 4G", 19, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        TDeviceRig rig(c.Type, TSimTransport::Serial); // the module is on the serial line
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        TCalibrationWriter writer(rig.Comms, *Db, rig.Prompter, rig.Clock);
        TCalibrationScreen screen;
        screen.SerialNo = QStringLiteral("BGT-0041");
        ASSERT_TRUE(writer.WriteCalibrationTable(screen, false))
            << rig.Prompter.Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rig.Prompter.Messages(), QStringList{QStringLiteral("Calibration Table update successful")});
        const auto& held = c.Script ? rig.Modem.Scripts : rig.Modem.Files;
        // Each byte XOR (0x5A + its index), as two hexadecimal digits.
        EXPECT_EQ(held.value(c.Script ? "calib" : "/calib").toUpper(), QByteArray("181C08706E6F5450"));
        ASSERT_EQ(rig.Comms.ReadSerialNumber(), TResultCode::Done);
        EXPECT_EQ(rig.Profile.SerialNo, QStringLiteral("BGT-0041"));
        const auto row = Db->FindLoggerDetails(QStringLiteral("BGT-0041"));
        ASSERT_TRUE(row.Ok() && row.Value());
        EXPECT_EQ(row.Value()->LoggerType, c.Type);
        EXPECT_EQ(row.Value()->CalibrationBlock.size(), 256);

        rig.Prompter.Clear();
        screen.SerialNo.clear();
        EXPECT_EQ(writer.MakeNextSerial(screen), TMakeNextResult::Sent);
        ASSERT_EQ(rig.Comms.ReadSerialNumber(), TResultCode::Done);
        EXPECT_EQ(rig.Profile.SerialNo, QStringLiteral("BGT-0042"));
        EXPECT_TRUE(Db->FindLoggerDetails(QStringLiteral("BGT-0042")).Value());

        // A module that refuses to store the file: the send fails, told as
        // the module's refusal, and nothing is recorded.
        rig.Modem.Mode = TSimModem::TMode::Error;
        rig.Prompter.Clear();
        screen.SerialNo = QStringLiteral("BGT-0050");
        EXPECT_FALSE(writer.WriteCalibrationTable(screen, false));
        EXPECT_EQ(rig.Prompter.Messages(),
                  QStringList{QStringLiteral(
                      "Calibration Table update failed\r\n\r\nThe logger refused the request (ERROR).")});
        EXPECT_FALSE(Db->FindLoggerDetails(QStringLiteral("BGT-0050")).Value());
    }
}
} // namespace

namespace {
// "Make Next" against a server that accepts the connection and never says a
// word: one connection attempt, ended by the connect time-out, its message
// shown once the window stopped showing it is busy; nothing sent.
TEST(CalibrationMakeNext, AServerThatNeverAnswersEndsTheTakeAtOnceWithItsMessage)
{
    TTempSettings store;
    QTcpServer silent; // accepts (the kernel does) and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TManufacturingDbSettings settings;
    settings.Engine = TDbEngine::PostgreSQL;
    settings.Host = QStringLiteral("127.0.0.1");
    settings.Port = silent.serverPort();
    settings.DatabaseName = settings.UserName = QStringLiteral("factory");
    settings.ConnectOptions = QStringLiteral("sslmode=prefer;connect_timeout=2");
    TManufacturingDb db(settings);
    TDeviceRig rig(14, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(14));
    const QByteArray deviceBefore = rig.Sim.Device.Memory(1024, 256);
    TCalibrationWriter writer(rig.Comms, db, rig.Prompter, rig.Clock);
    QStringList steps;
    writer.OnBusy = [&steps, &rig](bool busy) {
        steps << QStringLiteral("busy %1 after %2 messages").arg(busy).arg(rig.Prompter.Messages().size());
    };
    TCalibrationScreen screen;
    EXPECT_EQ(writer.MakeNextSerial(screen), TMakeNextResult::DbError);

    EXPECT_EQ(steps, (QStringList{QStringLiteral("busy 1 after 0 messages"), QStringLiteral("busy 0 after 0 messages")}));
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_FALSE(rig.Prompter.Messages().first().isEmpty());
    EXPECT_EQ(rig.Prompter.Calls().front().Type, TDialogType::Error);
    EXPECT_EQ(rig.Sim.Device.Memory(1024, 256), deviceBefore);
    int connections = 0;
    silent.waitForNewConnection(0);
    while (QTcpSocket* s = silent.nextPendingConnection()) {
        ++connections;
        delete s;
        if (!silent.hasPendingConnections())
            silent.waitForNewConnection(0);
    }
    EXPECT_EQ(connections, 1) << "a connection failure is not tried again";
}
} // namespace

} // namespace calibration_send_test
