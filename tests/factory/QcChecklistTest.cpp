// ctest-label: regional
// ctest-regional-skip: PostgreSQL
#include "DbFixture.h"
#include "DeviceRig.h"
#include "EngineSettings.h"
#include "GTCalibrationFile.h"
#include "ManufacturingDbSettings.h"
#include "QcStaffName.h"
#include "Registry.h"
#include "TManufacturingDb.h"
#include "TestSupport.h"
#include "TfrCalibration.h"

#include <QAction>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace qc_checklist_test {

namespace {
// How the rig's logger comes to the QC check: its calibration sent from the
// window and stored, or untouched: the block as the simulated logger holds
// it (its input pairs calibrated, every output pair 0), read from it, and
// stored as the bench stored it, with nothing sent from this window.
enum class TQcStart { Sent, Untouched };

// A connected device of a type with its calibration sent and stored, and
// the calibration frame showing it.
struct TQcRig {
    explicit TQcRig(int type, TDbEngine engine = TDbEngine::SQLite, TQcStart start = TQcStart::Sent,
                    const QString& pcbRev = QStringLiteral("1.3"))
        : Rig(type, TDeviceRig::IsGT(type) ? TSimTransport::Serial : TSimTransport::TcpClient)
    {
        Problem = UseManufacturingDb(engine, Dir.filePath(QStringLiteral("Manufacturing.sqlite")));
        if (!Problem.isEmpty())
            return;
        Connected = Rig.ConnectAs(type);
        TCalibrationBlock block;
        block.SetText(CalField::Model, QStringLiteral("Model"));
        block.SetText(CalField::SerialNo, QStringLiteral("QC-0001"));
        block.SetNumber(CalField::CommsAddr, TDeviceRig::kAddress);
        block.SetNumber(CalField::MemoryKB, 512);
        block.SetText(CalField::PCBRev, pcbRev);
        block.SetText(CalField::FirmwareVer, QStringLiteral("1.60.00")); // characters 4 to 7: "0.00"
        block.SetNumber(CalField::ManufactureDate, 25031);             // 25 March 2021
        block.SetText(CalField::SecurityString, QStringLiteral("fobrix"));
        Rig.Profile.CalibrationBlock = block.Bytes();
        Rig.Sim.Device.SetRegister(29, 1); // clock crystal found
        const bool gt = TDeviceRig::IsGT(type);
        if (start == TQcStart::Untouched && !gt) {
            for (int n = 1; n <= 4; ++n) {
                block.SetPair(TCalPairSet::InputLow, n, quint16(100 + n), quint16(4000 + n));
                block.SetPair(TCalPairSet::InputHigh, n, quint16(200 + n), quint16(4100 + n));
            }
            block.SetNumber(CalField::BattCal, 12);
            block.SetNumber(CalField::TempCal, -15);
            Rig.Sim.Device.LoadMemory(1024, block.Bytes());
            if (type == 17 || type == 18) {
                QByteArray table(100, '\0');
                for (int i = 8; i < 92; ++i)
                    table[i] = char(i);
                table.replace(0, 8, QByteArray("QC-0001\0", 8));
                table.replace(92, 2, block.Bytes().mid(20, 2));
                table.replace(96, 4, block.Bytes().mid(16, 4));
                Rig.Sim.Device.LoadRegisterImage(1025, table);
            }
            Connected = Connected && Rig.Comms.ReadDeviceInfo() == TResultCode::Done;
            Frame.LoggerProfile = &Rig.Profile;
            Frame.LoggerComms = &Rig.Comms;
            Frame.WindowPrompter = &Rig.Prompter;
            Frame.WindowClock = &Rig.Clock;
            Frame.Initialise();
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            Stored = db.SaveLoggerDetails(QStringLiteral("QC-0001"), type, Rig.Profile.CalibrationBlock,
                                          Rig.Clock.NowUtc())
                         .Ok();
            Rig.Profile.SerialNo = QStringLiteral("QC-0007");
            Rig.Prompter.Clear();
            return;
        }
        Frame.LoggerProfile = &Rig.Profile;
        Frame.LoggerComms = &Rig.Comms;
        Frame.WindowPrompter = &Rig.Prompter;
        Frame.WindowClock = &Rig.Clock;
        Frame.Initialise();
        if (gt) {
            // The module's calibration file names another serial number: the
            // question shows the block's.
            Rig.Modem.Answers.insert(type == 16 ? "at#rscript=\"calib\"" : "at#m2mread=\"/calib\"",
                                     ScrambleGTCalibration("GT-MODULE"));
            // The Brellow GT keeps no block in memory: its record is stored as is.
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            Stored = db.SaveLoggerDetails(QStringLiteral("QC-0001"), type, block.Bytes(), Rig.Clock.NowUtc()).Ok();
        } else {
            Execute(402);
            Stored = Rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful"));
        }
        // Characters 5 to 8 of the profile's serial number are the comms
        // address (set after the send, which gives the profile the number
        // the logger took).
        Rig.Profile.SerialNo = QStringLiteral("QC-0007");
        Rig.Prompter.Clear();
    }
    void Execute(int tag)
    {
        QAction action;
        action.setData(tag);
        Frame.ActionExecute(action);
    }
    void Answer(int result, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Rig.Prompter.QueueResult(result);
    }
    // A row of the versions expected of units of a type (the Brellow FX's
    // by default) from QC-0000 on.
    void ExpectVersions(double pcbRev, int type = 14)
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(db.Open().Ok());
        QSqlQuery q(QSqlDatabase::database(db.ConnectionName()));
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO LoggerVersionHistory (SerialNum, LoggerType, PCBRev, "
                                             "SoftwareVersion, FirmwareVersion, ManufactureDT) VALUES (?, ?, ?, ?, ?, ?)")));
        for (const QVariant& v : {QVariant(QStringLiteral("QC-0000")), QVariant(type), QVariant(pcbRev), QVariant(0.0),
                                  QVariant(0.0), QVariant(QStringLiteral("2021-03-25T10:15:00.000Z"))})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    std::optional<TLoggerDetailsRow> Row()
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        const auto row = db.FindLoggerDetails(QStringLiteral("QC-0001"));
        return row.Ok() ? row.Value() : std::nullopt;
    }

    TTempSettings Store;
    QTemporaryDir Dir;
    TDeviceRig Rig;
    TfrCalibration Frame{nullptr};
    bool Connected = false;
    bool Stored = false;
    QString Problem; // why the database of the engine is not there
};

// QC recording on both engines.
class QcChecksDb : public ::testing::TestWithParam<TDbEngine> {};
INSTANTIATE_TEST_SUITE_P(Engines, QcChecksDb, ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL), EngineName);

TEST_P(QcChecksDb, AScriptedPassPerModelRecordsStaffAndTimeAndLocks)
{
    struct TCase {
        const char* Name;
        int Type;
        std::vector<int> Answers;
        int Questions; // confirmation dialogs the operator saw
    };
    std::vector<int> k9fx{TModalResult::Ignore}; // no IMEI: the online check is overridden
    k9fx.insert(k9fx.end(), 14, TModalResult::Yes);
    const TCase cases[] = {
        {"Tamrix K9 FX", 13, k9fx, 14},
        {"Brellow FX", 14, {TModalResult::Ignore, TModalResult::Yes, TModalResult::Yes, TModalResult::Yes}, 3},
        {"Tamrix K8", 17, std::vector<int>(15, TModalResult::Yes), 15},
        {"Tamrix Pindrel", 18, std::vector<int>(15, TModalResult::Yes), 15},
        {"Brellow GT", 16, {TModalResult::Yes}, 1},
        {"Brellow GT 4G", 19, {TModalResult::Yes}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TQcRig q(c.Type, GetParam());
        if (!q.Problem.isEmpty())
            GTEST_SKIP() << q.Problem.toStdString();
        ASSERT_TRUE(q.Connected);
        ASSERT_TRUE(q.Stored);
        for (int a : c.Answers)
            q.Answer(a);
        const std::size_t commandsBefore = q.Rig.Modem.Commands.size();
        q.Execute(411);
        int questions = 0;
        for (const auto& call : q.Rig.Prompter.Calls()) {
            questions += call.Type == TDialogType::Confirmation;
            // Enter presses OK where the dialog has it, else Yes.
            EXPECT_EQ(call.DefaultButton, call.Buttons & TButton::Ok ? TButton::Ok : TButton::Yes)
                << call.Text.toStdString();
        }
        EXPECT_EQ(questions, c.Questions) << q.Rig.Prompter.Messages().join(QLatin1Char('|')).toStdString();
        const auto row = q.Row();
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->QC_Complete);
        EXPECT_EQ(row->QC_StaffID, QcStaffName());
        EXPECT_EQ(row->QC_CompleteDT, q.Rig.Clock.NowUtc());
        EXPECT_TRUE(q.Frame.Locked());
        bool lockChecked = false;
        for (std::size_t i = commandsBefore; i < q.Rig.Modem.Commands.size(); ++i)
            lockChecked = lockChecked || q.Rig.Modem.Commands[i].startsWith("at#filepwd");
        EXPECT_EQ(lockChecked, c.Type == 16) << "only the Brellow GT checks its module lock";
    }
}

// Every model passes its own QC on a logger nobody touched in this window:
// the screen check compares what the screen shows with what the logger
// holds, only where the model's window shows it (a Brellow FX has no
// analogue outputs; its logger holds 0 where a send would put 3800), and
// the database check likewise. A mismatch planted where the model has a
// field is still caught, named as the window labels it.
TEST(QcChecks, EveryModelPassesItsOwnQcOnAnUntouchedLogger)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // the texts below are US ones
    std::vector<int> k9fx{TModalResult::Ignore}; // no IMEI: the online check is overridden
    k9fx.insert(k9fx.end(), 14, TModalResult::Yes);
    const std::vector<int> brellowFX{TModalResult::Ignore, TModalResult::Yes, TModalResult::Yes, TModalResult::Yes};
    const std::vector<int> k8(15, TModalResult::Yes);
    const auto record = [](const std::function<void(TCalibrationBlock&)>& change) {
        return [change](TQcRig& q) {
            TCalibrationBlock stored(q.Rig.Profile.CalibrationBlock);
            change(stored);
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("QC-0001"), q.Rig.Profile.Type, stored.Bytes(),
                                             q.Rig.Clock.NowUtc())
                            .Ok());
        };
    };
    const auto typed = [](const char* edit, const char* text) {
        return [edit, text](TQcRig& q) {
            auto* e = q.Frame.findChild<QLineEdit*>(QString::fromLatin1(edit));
            ASSERT_NE(e, nullptr) << edit;
            e->setText(QString::fromLatin1(text));
        };
    };
    // The logger holds the bytes given, read again, shown and stored as a
    // send with nothing edited stores them.
    const auto held = [](int offset, QByteArray bytes) {
        return [offset, bytes](TQcRig& q) {
            // A K8 holds its PCB revision in its table (at 96), its flags in
            // its block.
            if (offset == CalField::PCBRev.Offset && (q.Rig.Profile.Type == 17 || q.Rig.Profile.Type == 18))
                q.Rig.Sim.Device.LoadRegisterImage(1025 + 96 / 2, bytes);
            else
                q.Rig.Sim.Device.LoadMemory(1024 + offset, bytes);
            ASSERT_EQ(q.Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
            q.Frame.Initialise();
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("QC-0001"), q.Rig.Profile.Type,
                                             q.Rig.Profile.CalibrationBlock, q.Rig.Clock.NowUtc())
                            .Ok());
            q.Rig.Profile.SerialNo = QStringLiteral("QC-0007");
            q.Rig.Prompter.Clear();
        };
    };
    // A revision never written, and a version-history row of the type.
    const auto never = [held](int type, double expected) {
        return [held, type, expected](TQcRig& q) {
            ASSERT_NO_FATAL_FAILURE(held(CalField::PCBRev.Offset, QByteArray(4, '\xFF'))(q));
            ASSERT_NO_FATAL_FAILURE(q.ExpectVersions(expected, type));
        };
    };
    struct TCase {
        const char* Name;
        int Type;
        std::vector<int> Answers;
        std::function<void(TQcRig&)> Arrange;
        const char* Failure; // nullptr: the unit passes
    };
    const TCase cases[] = {
        {"Tamrix K9 FX", 13, k9fx, nullptr, nullptr},
        {"Brellow FX", 14, brellowFX, nullptr, nullptr},
        {"Tamrix K8", 17, k8, nullptr, nullptr},
        {"Tamrix Pindrel", 18, k8, nullptr, nullptr},
        {"Brellow GT", 16, {TModalResult::Yes}, nullptr, nullptr},
        {"Brellow GT 4G", 19, {TModalResult::Yes}, nullptr, nullptr},
        // A record a send made (the output defaults stored) beside a logger
        // that holds 0 there: the Brellow FX has no outputs to differ.
        {"Brellow FX, outputs it lacks differ in the record", 14, brellowFX,
         record([](TCalibrationBlock& b) {
             b.SetPair(TCalPairSet::Output, 1, 0, 3800);
             b.SetPair(TCalPairSet::Output, 2, 742, 3730);
         }),
         nullptr},
        {"Tamrix K9 FX, AO1 (mA) span typed and not sent", 13, k9fx, typed("edtAOSpan2", "3731"),
         "Calibrations do not match (Datalogger vs Screen). AO1 (mA) Span Values do not match"},
        {"Tamrix K9 FX, AIN 4 zero in the record", 13, k9fx,
         record([](TCalibrationBlock& b) { b.SetPair(TCalPairSet::InputLow, 4, 1, b.PairSpan(TCalPairSet::InputLow, 4)); }),
         "Calibrations do not match (Datalogger vs Database). AIN 4 Low Zero Values do not match"},
        {"Brellow FX, AIN 1 high span typed and not sent", 14, brellowFX, typed("edtAISpan1High", "1"),
         "Calibrations do not match (Datalogger vs Screen). AIN 1 High Span Values do not match"},
        {"Brellow FX, AIN 1 high zero in the record", 14, brellowFX,
         record([](TCalibrationBlock& b) { b.SetPair(TCalPairSet::InputHigh, 1, 9, b.PairSpan(TCalPairSet::InputHigh, 1)); }),
         "Calibrations do not match (Datalogger vs Database). AIN 1 High Zero Values do not match"},
        // Offsets the model's window does not show calibrate nothing there:
        // the charge row no model shows, the battery row the Brellow FX
        // lacks, the K8's hidden Standard and Security pages.
        {"Tamrix K9 FX, charge offset in the record", 13, k9fx,
         record([](TCalibrationBlock& b) { b.SetNumber(CalField::ChargeCal, 7); }), nullptr},
        {"Brellow FX, battery offset in the record", 14, brellowFX,
         record([](TCalibrationBlock& b) { b.SetNumber(CalField::BattCal, 40); }), nullptr},
        {"Tamrix K8, security string and temperature offset in the record", 17, k8,
         record([](TCalibrationBlock& b) {
             b.SetText(CalField::SecurityString, QStringLiteral("other"));
             b.SetNumber(CalField::TempCal, 3);
         }),
         nullptr},
        {"Tamrix K9 FX, battery offset in the record", 13, k9fx,
         record([](TCalibrationBlock& b) { b.SetNumber(CalField::BattCal, 40); }),
         "Calibrations do not match (Datalogger vs Database). Battery Calibrations do not match"},
        {"Brellow FX, security string typed and not sent", 14, brellowFX, typed("edtSecurity", "other"),
         "Calibrations do not match (Datalogger vs Screen). Security Strings do not match"},
        // A flags byte the logger holds with bit 2 set, untouched: the
        // screen shows no flags, so it changes none of them.
        {"Tamrix K9 FX, flags with bit 2 held", 13, k9fx, held(CalField::ConfigFlags.Offset, QByteArray(1, '\x0C')),
         nullptr},
        {"Tamrix K8, flags with bit 2 held", 17, k8, held(CalField::ConfigFlags.Offset, QByteArray(1, '\x04')),
         nullptr},
        // A K8 is sent only its table: its block keeps what it holds, and a
        // record made by a send matches it when the K8 is read again.
        {"Tamrix K8, sent and read again, flags with bit 2 held", 17, k8,
         [held](TQcRig& q) {
             ASSERT_NO_FATAL_FAILURE(held(CalField::ConfigFlags.Offset, QByteArray(1, '\x04'))(q));
             q.Rig.Profile.SerialNo = QStringLiteral("QC-0001");
             q.Execute(402);
             ASSERT_TRUE(q.Rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
                 << q.Rig.Prompter.Messages().join(u'|').toStdString();
             ASSERT_EQ(q.Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
             q.Frame.Initialise();
             q.Rig.Profile.SerialNo = QStringLiteral("QC-0007");
             q.Rig.Prompter.Clear();
         },
         nullptr},
        // A revision never written shows as "1.0" and is stored as the
        // logger holds it: the record matches the logger it was made from.
        {"Tamrix K9 FX, a revision never written", 13, k9fx, held(CalField::PCBRev.Offset, QByteArray(4, '\xFF')),
         nullptr},
        {"Brellow FX, a revision never written", 14, brellowFX,
         held(CalField::PCBRev.Offset, QByteArray(4, '\xFF')), nullptr},
        {"Tamrix K8, a revision never written", 17, k8, held(CalField::PCBRev.Offset, QByteArray(4, '\xFF')),
         nullptr},
        // The version history expects the revision the window shows of a
        // board never written ("1.0"): every model's QC reads it so.
        {"Tamrix K9 FX, a revision never written, a version row of 1.0", 13, k9fx,
         never(13, 1.0), nullptr},
        {"Brellow FX, a revision never written, a version row of 1.0", 14, brellowFX, never(14, 1.0), nullptr},
        {"Tamrix K8, a revision never written, a version row of 1.0", 17, k8, never(17, 1.0), nullptr},
        {"Brellow FX, a revision never written, a version row of 1.3", 14, {TModalResult::Ok}, never(14, 1.3),
         "PCB Revision is 1.0 when it should be 1.29999995231628"},
        {"Tamrix K9 FX, a revision never written, another in the record", 13, k9fx,
         [held](TQcRig& q) {
             ASSERT_NO_FATAL_FAILURE(held(CalField::PCBRev.Offset, QByteArray(4, '\xFF'))(q));
             TCalibrationBlock stored(q.Rig.Profile.CalibrationBlock);
             stored.SetText(CalField::PCBRev, QStringLiteral("1.3"));
             TManufacturingDb db(LoadManufacturingDbSettings(QString()));
             ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("QC-0001"), 13, stored.Bytes(), q.Rig.Clock.NowUtc()).Ok());
         },
         "Calibrations do not match (Datalogger vs Database). PCB Revisions do not match"},
        {"Tamrix K8, firmware in the record", 17, k8,
         record([](TCalibrationBlock& b) { b.SetText(CalField::FirmwareVer, QStringLiteral("1.61.00")); }),
         "Calibrations do not match (Datalogger vs Database). Firmware Versions do not match"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TQcRig q(c.Type, TDbEngine::SQLite, TQcStart::Untouched);
        ASSERT_TRUE(q.Problem.isEmpty()) << q.Problem.toStdString();
        ASSERT_TRUE(q.Connected);
        ASSERT_TRUE(q.Stored);
        if (c.Arrange)
            ASSERT_NO_FATAL_FAILURE(c.Arrange(q));
        for (int a : c.Answers)
            q.Answer(a);
        q.Execute(411);
        const QString told = q.Rig.Prompter.Messages().join(u'|');
        const auto row = q.Row();
        ASSERT_TRUE(row);
        if (!c.Failure) {
            EXPECT_FALSE(told.contains(QLatin1String("do not match"))) << told.toStdString();
            EXPECT_TRUE(row->QC_Complete) << told.toStdString();
            EXPECT_TRUE(q.Frame.Locked());
            continue;
        }
        ASSERT_FALSE(q.Rig.Prompter.Messages().isEmpty());
        EXPECT_EQ(q.Rig.Prompter.Messages().last(), QString::fromLatin1(c.Failure)) << told.toStdString();
        EXPECT_FALSE(row->QC_Complete);
        EXPECT_FALSE(q.Frame.Locked());
    }
}

TEST(QcChecks, AFailingStepStopsThereAndRecordsNothing)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // the texts below are US ones
    struct TCase {
        const char* Name;
        int Type;
        std::function<void(TQcRig&)> Arrange;
        const char* LastMessage; // the failing step's dialog
    };
    const std::vector<int> allYes(15, TModalResult::Yes);
    const TCase cases[] = {
        {"No to the first question", 17, [](TQcRig& q) { q.Answer(TModalResult::No); },
         "LCD plastic has been removed."},
        {"No to the last question", 18,
         [](TQcRig& q) {
             q.Answer(TModalResult::Yes, 14);
             q.Answer(TModalResult::No);
         },
         "Check keypad is functioning."},
        {"clock 61 minutes behind", 17,
         [](TQcRig& q) { q.Rig.Sim.Device.SetDeviceTime(q.Rig.Clock.NowUtc().addSecs(-61 * 60)); },
         "The clock has not been synchronised."},
        {"clock a second over the hour ahead", 13,
         [](TQcRig& q) { q.Rig.Sim.Device.SetDeviceTime(q.Rig.Clock.NowUtc().addSecs(3601)); },
         "The clock has not been synchronised."},
        {"security string edited but not sent", 14,
         [](TQcRig& q) { q.Frame.findChild<QLineEdit*>(QStringLiteral("edtSecurity"))->setText(QStringLiteral("new")); },
         "Calibrations do not match (Datalogger vs Screen). Security Strings do not match"},
        {"serial number on screen never stored", 17,
         [](TQcRig& q) {
             q.Frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"))->setText(QStringLiteral("QC-0001"));
             TManufacturingDb db(LoadManufacturingDbSettings(QString()));
             ASSERT_TRUE(db.Open().Ok());
             ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(db.ConnectionName()))
                             .exec(QStringLiteral("DELETE FROM LoggerDetails")));
         },
         "There is no existing calibration data in the database for this logger."},
        {"K9 FX online check not overridden", 13, [](TQcRig& q) { q.Answer(TModalResult::Ok); },
         "Cannot perform online check as IMEI is empty."},
        {"K9 FX battery question skipped, serial refused", 13,
         [](TQcRig& q) {
             q.Answer(TModalResult::Ignore);
             q.Answer(TModalResult::Yes, 10);
             q.Answer(TModalResult::Ignore);
             q.Answer(TModalResult::No);
         },
         "Check the serial number [QC-0001] matches the one on the base of the unit."},
        {"GT 4G: No to the serial number", 19, [](TQcRig& q) { q.Answer(TModalResult::No); },
         "Check the serial number [QC-0001] matches the one on the front of the unit."},
        {"GT: module refuses the lock check", 16,
         [](TQcRig& q) {
             q.Answer(TModalResult::Yes);
             q.Rig.Modem.Answers.insert("at#filepwd=1,\"tq5lx2vr8n\"", "ERROR");
         },
         "FileSystem has not been locked."},
        // The module's refusal is told as its refusal, not as silence.
        {"GT 4G: module refuses the serial number's read", 19,
         [](TQcRig& q) { q.Rig.Modem.ErrorToPrefixes << "at#m2mread=\"/calib\""; },
         "Unable to retrieve Serial Number from device\r\n\r\nThe logger refused the request (ERROR)."},
        {"Brellow FX PCB revision", 14,
         [](TQcRig& q) {
             q.ExpectVersions(1.2);
             q.Answer(TModalResult::Ok);
         },
         "PCB Revision is 1.3 when it should be 1.20000004768372"},
        {"Brellow FX clock crystal", 14,
         [](TQcRig& q) {
             q.Rig.Sim.Device.SetRegister(29, 0);
             q.Answer(TModalResult::Ignore);
             q.Answer(TModalResult::Ok);
         },
         "Clock crystal not detected"},
        {"Brellow FX security string", 14,
         [](TQcRig& q) {
             WriteRegString(QStringLiteral("FactorySecurityString"), QStringLiteral("Gate9"));
             q.Answer(TModalResult::Ignore);
             q.Answer(TModalResult::Ok);
         },
         "Security string should be \"Gate9\" but it is \"fobrix\""},
        {"Brellow FX comms address", 14,
         [](TQcRig& q) {
             q.Rig.Profile.SerialNo = QStringLiteral("QC-0057");
             q.Answer(TModalResult::Ignore);
             q.Answer(TModalResult::Ok);
         },
         "Comms address is 7 but it should be 57"},
        {"no checklist for the model", 10, [](TQcRig&) {}, "QC Checks are not yet supported for this device."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TQcRig q(c.Type);
        ASSERT_TRUE(q.Connected);
        c.Arrange(q);
        q.Execute(411);
        ASSERT_FALSE(q.Rig.Prompter.Messages().isEmpty());
        // Revisions and versions read with a point in every region.
        const QString expected = QString::fromLatin1(c.LastMessage);
        EXPECT_EQ(q.Rig.Prompter.Messages().last(), expected);
        const auto row = q.Row();
        EXPECT_FALSE(row && row->QC_Complete);
        EXPECT_FALSE(q.Frame.Locked());
    }
}

TEST(QcChecks, BrellowFXVersionsMatchingTheirRowPassAtAnyTimeOfTheDay)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // the texts below are US ones
    // The version date is stored at 10:15 UTC: it is 25 March in every zone,
    // also at UTC+14 where that instant is already the next day.
    for (const char* zoneId : kTestZones) {
        SCOPED_TRACE(zoneId);
        const TScopedTimeZone zone(zoneId);
        ASSERT_TRUE(zone.Ok());
        TQcRig q(14);
        ASSERT_TRUE(q.Connected && q.Stored);
        q.ExpectVersions(1.3); // made on 25 March 2021, stored with a time of day
        q.Answer(TModalResult::Ignore); // no call-in yet
        q.Answer(TModalResult::Yes, 3);
        q.Execute(411);
        EXPECT_TRUE(q.Frame.Locked()) << q.Rig.Prompter.Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(q.Rig.Prompter.Messages().first(), QStringLiteral("No record of this unit going online."));
    }
}

// A PCB revision that reads as a number no single holds ("1e39" fits the
// block's four characters) fails the check like a wrong one, told with the
// range a single holds; the operator may still go on.
TEST(QcChecks, APcbRevisionPastASingleIsToldWithTheRangeItTakes)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
    TQcRig q(14, TDbEngine::SQLite, TQcStart::Sent, QStringLiteral("1e39"));
    ASSERT_TRUE(q.Connected && q.Stored) << q.Rig.Prompter.Messages().join(QLatin1Char('|')).toStdString();
    q.ExpectVersions(1.3);
    q.Answer(TModalResult::Ignore); // no call-in yet
    q.Answer(TModalResult::Yes, 4);
    q.Execute(411);
    const QStringList told = q.Rig.Prompter.Messages();
    const auto pcb = std::find_if(told.begin(), told.end(),
                                  [](const QString& m) { return m.startsWith(QLatin1String("PCB Revision is ")); });
    ASSERT_NE(pcb, told.end()) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(*pcb, QStringLiteral("PCB Revision is 1e39 when it should be 1.29999995231628. '1e39' is outside what "
                                   "the PCB revision holds, a single-precision number from -3.4028235E+38 to "
                                   "3.4028235E+38."));
    EXPECT_TRUE(q.Frame.Locked()) << "overridden, the check goes on and passes";
}

// "Unit last online at" shows the call-in in PC time in the regional date
// and time forms, over every zone.
TEST(QcChecks, LastOnlineTimeIsShownInPcTimeInTheRegionalForms)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char* Zone;
        const char* Date;
        const char* Time;
    } cases[] = {
        // Called in at 14 March 2026 23:30 UTC.
        {"UTC", "3/14/2026", "11:30:00"},
        {"Europe/Berlin", "3/15/2026", "12:30:00"},
        {"America/New_York", "3/14/2026", "7:30:00"},
        {"Australia/Lord_Howe", "3/15/2026", "10:30:00"},
        {"Pacific/Kiritimati", "3/15/2026", "1:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Zone);
        const TScopedTimeZone zone(c.Zone);
        ASSERT_TRUE(zone.Ok());
        TQcRig q(14);
        ASSERT_TRUE(q.Connected && q.Stored);
        q.ExpectVersions(1.3);
        {
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            ASSERT_TRUE(db.Open().Ok());
            QSqlQuery insert(QSqlDatabase::database(db.ConnectionName()));
            ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO LoggerCallIns (CommsAddr, IMEI, DT) VALUES (?, ?, ?)")));
            insert.addBindValue(7);
            insert.addBindValue(QString(""));
            insert.addBindValue(QStringLiteral("2026-03-14T23:30:00.000Z"));
            ASSERT_TRUE(insert.exec());
        }
        q.Answer(TModalResult::Cancel); // the time is read, the run ends
        q.Execute(411);
        const QString shown = q.Rig.Prompter.Messages().value(0);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Unit last online at ") + QString::fromLatin1(c.Date) + ' '))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.Time))) << shown.toStdString();
    }
}

TEST(QcChecks, APassWithoutAStoredCalibrationStaysUnlocked)
{
    TQcRig q(19);
    ASSERT_TRUE(q.Connected);
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(db.Open().Ok());
        ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(db.ConnectionName())).exec(QStringLiteral("DELETE FROM LoggerDetails")));
    }
    q.Answer(TModalResult::Yes);
    q.Execute(411);
    EXPECT_EQ(q.Rig.Prompter.Messages().last(),
              QStringLiteral("Can not find record of calibration in the database. Send calibration first."));
    EXPECT_FALSE(q.Frame.Locked());
    EXPECT_FALSE(q.Row());
}

// A Brellow GT's checklist compares no screen with the device: a pass with
// another device's number typed on screen (and not sent) is recorded for
// neither device.
TEST(QcChecks, APassIsRecordedOnlyUnderTheNumberTheDeviceHolds)
{
    TQcRig q(16);
    ASSERT_TRUE(q.Connected && q.Stored);
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("QC-0002"), 16, QByteArray(256, '\0'), q.Rig.Clock.NowUtc()).Ok());
    }
    auto* serial = q.Frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("QC-0002"));
    q.Answer(TModalResult::Yes);
    q.Execute(411);
    EXPECT_EQ(q.Rig.Prompter.Messages().last(),
              QStringLiteral("The serial number on screen, QC-0002, is not the one the device holds, QC-0001. The QC "
                             "pass was not recorded. Send the calibration first."));
    EXPECT_FALSE(q.Frame.Locked());
    EXPECT_FALSE(q.Row()->QC_Complete);
    TManufacturingDb db(LoadManufacturingDbSettings(QString()));
    const auto other = db.FindLoggerDetails(QStringLiteral("QC-0002"));
    ASSERT_TRUE(other.Ok() && other.Value());
    EXPECT_FALSE(other.Value()->QC_Complete);
}

TEST(QcChecks, StaffNameFromDisplayAndAccountNames)
{
    struct TCase {
        const char* Display;
        const char* Account;
        const char* Expected;
    };
    const TCase cases[] = {
        {"Ann O'Neil", "bench2\\aoneil", "Ann O'Neil (bench2\\aoneil)"},
        {"", "bench2\\aoneil", " (bench2\\aoneil)"},
        {"Ann O'Neil", "", "Ann O'Neil"},
        {"", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(ComposeQcStaffName(QString::fromUtf8(c.Display), QString::fromUtf8(c.Account)),
                  QString::fromUtf8(c.Expected));
    }
    EXPECT_FALSE(QcStaffName().isEmpty()) << "the account running the tests has a login name";
}
} // namespace

} // namespace qc_checklist_test
