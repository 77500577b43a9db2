// ctest-label: regional
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "../factory/EngineSettings.h"
#include "CalibrationBlock.h"
#include "CalibrationRecords.h"
#include "DeviceReplies.h"
#include "ManufacturingDbSettings.h"
#include "ShellWindowTest.h"
#include "TManufacturingDb.h"
#include "TSimModels.h"
#include "TSimRig.h"
#include "TfrContentFrame.h"

namespace calibration_send_keeps_what_the_logger_holds_test {

// Send Calibration through the calibration window, with nothing edited, on a
// logger whose PCB date the window cannot show as a date (none, a month 33,
// 31 April, erased bytes) or whose serial-number field pads the number with
// blanks: the logger keeps the bytes it held, and the board's record keeps
// the date it had. A date the user sets is the one written. What is right is
// read from the simulated logger's memory and the database's rows.

namespace {

// A Tamrix K8 keeps its identity in its calibration table (date at 92, the
// number in its first 8 bytes); every other model in its calibration block
// (date at 20, number at 22).
struct TRow {
    const char* Label;
    int Type;
    quint16 Date;            // the packed date the logger holds
    QByteArray Serial;       // the bytes of its serial-number field
    QDate Set = {};          // the date the user sets, none when nothing is edited
    const char* Shown = "";  // what the date box shows when it holds no date
    QByteArray Revision = QByteArray("3.3\0", 4); // the PCB revision's 4 bytes
    // The number the logger goes by when not its field's text (a K8 whose
    // table holds the first 8 characters of a longer number).
    const char* GoesBy = nullptr;
    // The board has no record yet: the send makes its first.
    bool FirstRecord = false;
    // The number the user types, the logger holding none (erased).
    const char* Typed = nullptr;
};

bool IsK8Family(int type)
{
    return type == 17 || type == 18;
}

constexpr quint16 kMarch14th2025 = 14035; // 14 x 1000 + 3 x 10 + 5
const TRow kRows[] = {
    {"K8, a date", 17, kMarch14th2025, "K8W-0042"},
    {"K8, no date", 17, 0, "K8W-0042", {}, "Not set"},
    {"K8, month 33", 17, 14335, "K8W-0042", {}, "(stored: 0x37FF)"},
    {"K8, 31 April", 17, 31045, "K8W-0042", {}, "(stored: 0x7945)"},
    {"K8, erased", 17, 0xFFFF, "K8W-0042", {}, "(stored: 0xFFFF)"},
    {"K8, a number padded with blanks", 17, kMarch14th2025, " X12 "},
    {"K8, a date set over month 33", 17, 14335, "K8W-0042", QDate(2024, 7, 9)},
    {"K8, a revision with bytes after its end", 17, kMarch14th2025, "K8W-0042", {}, "", QByteArray("3\0\xAB\xCD", 4)},
    {"K9 FX, a date", 13, kMarch14th2025, "SIM0042"},
    {"K9 FX, month 33", 13, 14335, "SIM0042", {}, "(stored: 0x37FF)"},
    {"K9 FX, erased", 13, 0xFFFF, "SIM0042", {}, "(stored: 0xFFFF)"},
    {"K9 FX, a number padded with blanks", 13, kMarch14th2025, " X12 "},
    {"K9 FX, a date set over an erased one", 13, 0xFFFF, "SIM0042", QDate(2024, 7, 9)},
    {"K8, a revision of 0xFF bytes", 17, kMarch14th2025, "K8W-0042", {}, "", QByteArray(4, '\xFF')},
    {"K9 FX, a revision of 0xFF bytes", 13, kMarch14th2025, "SIM0042", {}, "", QByteArray(4, '\xFF')},
    {"K8, a 9-character number", 17, kMarch14th2025, "K8W-00421", {}, "", QByteArray("3.3\0", 4), "K8W-0042"},
    {"K8, a number padded at the start only", 17, kMarch14th2025, "  X12"},
    {"K9 FX, a number padded at the end only", 13, kMarch14th2025, "X12   "},
};

QByteArray Le16(quint16 v)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(v & 0xFF);
    bytes[1] = char(v >> 8);
    return bytes;
}

class CalibrationSendKeepsWhatTheLoggerHoldsTest : public ShellWindowTest {
protected:
    // The logger of the row, its record as the bench stored it (the date 14
    // March 2025), and "Weir 3" connected to it with the calibration window
    // shown.
    void Begin(const TRow& r)
    {
        FWindow.reset();
        FRig.reset();
        FDb.reset();
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FPrompter.Clear();
        FRig = std::make_unique<TSimRig>(FClock, r.Type, 1);
        if (IsK8Family(r.Type))
            (void)LoadSimModel(FRig->Device, 1);
        const QByteArray serial = r.Serial.leftJustified(16, '\0');
        FRig->Device.LoadMemory(1024 + 22, serial);
        if (IsK8Family(r.Type)) {
            FRig->Device.LoadRegisterImage(1025, serial.left(8));
            FRig->Device.LoadRegisterImage(1025 + 92 / 2, Le16(r.Date));
            FRig->Device.LoadRegisterImage(1025 + 96 / 2, r.Revision);
        } else {
            FRig->Device.LoadMemory(1024 + 16, r.Revision);
            FRig->Device.LoadMemory(1024 + 20, Le16(r.Date));
        }
        ASSERT_TRUE(UseManufacturingDb(TDbEngine::SQLite,
                                       FDbDir.filePath(QStringLiteral("Manufacturing%1.sqlite").arg(++FDbCount)))
                        .isEmpty());
        FDb = std::make_unique<TManufacturingDb>(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(FDb->Open().Ok());
        QByteArray block = FRig->Device.Memory(1024, 256);
        const QByteArray table = IsK8Family(r.Type) ? FRig->Device.K8CalibrationTable() : QByteArray();
        if (IsK8Family(r.Type))
            PutK8Identity(block, table);
        const TManufactureInfo info{QStringLiteral("Tamrix K8"), QStringLiteral("1.7.0"), QStringLiteral("2 x 2MB"),
                                    QStringLiteral("3.3"), QDate(2025, 3, 14)};
        if (!r.FirstRecord)
            ASSERT_TRUE(SaveCalibrationRecord(*FDb, Number(r), r.Type, TCalibrationBlock(block), table, info,
                                              FClock.NowUtc())
                            .Ok());

        const TLinkDescription link = FRig->Start(TSimTransport::TcpClient);
        StoreProfile(Tcp(link.Port));
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(Told());
        ASSERT_TRUE(Connected()) << qPrintable(Told());
        ASSERT_TRUE(FWindow->ExecuteAction(401)) << qPrintable(Told());
        ASSERT_NE(FWindow->ContentFrame, nullptr);
    }

    // The number the logger goes by.
    static QString Number(const TRow& r)
    {
        if (r.Typed)
            return QString::fromLatin1(r.Typed);
        return r.GoesBy ? QString::fromLatin1(r.GoesBy) : QString::fromLatin1(r.Serial).trimmed();
    }

    // The identity bytes the logger holds: its K8 table whole, or its
    // block's PCB revision, date and number.
    QByteArray Held(int type) const
    {
        return IsK8Family(type) ? FRig->Device.K8CalibrationTable() : FRig->Device.Memory(1024 + 16, 22);
    }

    QSqlDatabase Connection() const { return QSqlDatabase::database(FDb->ConnectionName(), false); }
    // The date and PCB revision of the board's manufacture record, as text.
    QString Recorded(const QString& serial) const
    {
        QSqlQuery q(Connection());
        q.prepare(QStringLiteral("SELECT COALESCE(ManufactureDate, '') || '|' || COALESCE(PCBRev, '') "
                                 "FROM ManufactureDetails WHERE SerialNum = ?"));
        q.bindValue(0, serial);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0).toString() : QStringLiteral("<no record>");
    }
    // The PCB revision, date and number bytes of the block the database
    // stores.
    QByteArray RecordedBlock(const QString& serial) const
    {
        QSqlQuery q(Connection());
        q.prepare(QStringLiteral("SELECT CalibrationBlock FROM LoggerDetails WHERE SerialNum = ?"));
        q.bindValue(0, serial);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0).toByteArray().mid(16, 22) : QByteArray();
    }

    std::unique_ptr<TSimRig> FRig;
    std::unique_ptr<TManufacturingDb> FDb;
    QTemporaryDir FDbDir;
    int FDbCount = 0;
};

} // namespace

TEST_F(CalibrationSendKeepsWhatTheLoggerHoldsTest, ASendWithNothingEditedWritesBackWhatTheLoggerHeld)
{
    for (const TRow& r : kRows) {
        SCOPED_TRACE(r.Label);
        ASSERT_NO_FATAL_FAILURE(Begin(r));
        auto* date = FWindow->ContentFrame->findChild<QDateEdit*>(QStringLiteral("dtpPCBManufacture"));
        auto* serial = FWindow->ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
        ASSERT_TRUE(date && serial);
        // The number the logger goes by; a date the window cannot show is
        // shown as held.
        EXPECT_EQ(serial->text(), Number(r));
        if (*r.Shown)
            EXPECT_EQ(date->text(), QString::fromLatin1(r.Shown));
        const QByteArray before = Held(r.Type);
        const QString recordedBefore = Recorded(Number(r));
        if (r.Set.isValid())
            date->setDate(r.Set);
        FPrompter.Clear();
        ASSERT_TRUE(FWindow->ExecuteAction(402));
        EXPECT_TRUE(Told().contains(QLatin1String("Calibration Table update successful"))) << qPrintable(Told());

        QByteArray expected = before;
        const int dateAt = r.Type == 17 ? 92 : 4;
        if (r.Set.isValid())
            expected.replace(dateAt, 2, Le16(PackPcbDate(r.Set)));
        EXPECT_EQ(Held(r.Type).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
        // The record's block holds the date (and, but on a K8, the number)
        // as the logger does.
        const QByteArray recorded = RecordedBlock(Number(r));
        if (r.Type == 17)
            EXPECT_EQ(recorded.mid(4, 2).toHex(), Held(17).mid(92, 2).toHex());
        else
            EXPECT_EQ(recorded.toHex(' ').toStdString(), Held(13).toHex(' ').toStdString());
        if (r.Type != 17)
            continue;
        if (r.Set.isValid())
            EXPECT_TRUE(Recorded(Number(r)).startsWith(QLatin1String("2024-07-09"))) << qPrintable(Recorded(Number(r)));
        else
            EXPECT_EQ(Recorded(Number(r)), recordedBefore) << "the record keeps the date and revision the bench gave";
    }
}

// A board with no record yet whose identity fields were never written
// (0xFF): Send with nothing edited (but the number, when the logger holds
// none) keeps the logger's bytes, and the first record takes what the
// window showed: a K8's manufacture record the revision "1.0" the window
// showed for erased bytes, never those bytes read as text, and no date where
// the window showed none; another model's record the block as the logger
// holds it.
TEST_F(CalibrationSendKeepsWhatTheLoggerHoldsTest, AFirstRecordTakesWhatTheWindowShowed)
{
    const QByteArray erasedRev(4, '\xFF');
    const QByteArray erasedNumber(16, '\xFF');
    const QByteArray rev("3.3\0", 4);
    const TRow rows[] = {
        {"K8, a revision of 0xFF bytes", 17, kMarch14th2025, "K8W-0042", {}, "", erasedRev, nullptr, true},
        {"Pindrel, a revision of 0xFF bytes", 18, kMarch14th2025, "K8W-0042", {}, "", erasedRev, nullptr, true},
        {"K8, a revision with bytes after its end", 17, kMarch14th2025, "K8W-0042", {}, "",
         QByteArray("3\0\xAB\xCD", 4), nullptr, true},
        {"K8, an erased date", 17, 0xFFFF, "K8W-0042", {}, "(stored: 0xFFFF)", rev, nullptr, true},
        {"Pindrel, an erased date and revision", 18, 0xFFFF, "K8W-0042", {}, "(stored: 0xFFFF)", erasedRev, nullptr,
         true},
        {"K8, an erased number", 17, kMarch14th2025, erasedNumber, {}, "", rev, nullptr, true, "K8W-0042"},
        {"K8, all erased", 17, 0xFFFF, erasedNumber, {}, "", erasedRev, nullptr, true, "K8W-0042"},
        {"K9 FX, a revision of 0xFF bytes", 13, kMarch14th2025, "SIM0042", {}, "", erasedRev, nullptr, true},
        {"K9 FX, an erased date", 13, 0xFFFF, "SIM0042", {}, "(stored: 0xFFFF)", rev, nullptr, true},
        {"K9 FX, all erased", 13, 0xFFFF, erasedNumber, {}, "", erasedRev, nullptr, true, "SIM0042"},
        {"Brellow FX, a revision of 0xFF bytes", 14, kMarch14th2025, "SIM0042", {}, "", erasedRev, nullptr, true},
        {"Brellow FX, an erased date", 14, 0xFFFF, "SIM0042", {}, "(stored: 0xFFFF)", rev, nullptr, true},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Label);
        ASSERT_NO_FATAL_FAILURE(Begin(r));
        ASSERT_EQ(Recorded(Number(r)), QStringLiteral("<no record>"));
        auto* date = FWindow->ContentFrame->findChild<QDateEdit*>(QStringLiteral("dtpPCBManufacture"));
        auto* serial = FWindow->ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
        auto* pcbRev = FWindow->ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtPCBRev"));
        ASSERT_TRUE(date && serial && pcbRev);
        if (*r.Shown)
            EXPECT_EQ(date->text(), QString::fromLatin1(r.Shown));
        if (r.Typed) {
            EXPECT_EQ(serial->text(), QString()) << "a number never written shows none";
            serial->setText(QString::fromLatin1(r.Typed));
        }
        const QString revShown = pcbRev->text();
        const QDate dateShown = date->date() == QDate(1970, 1, 1) ? QDate() : date->date();
        const QByteArray before = Held(r.Type);
        FPrompter.Clear();
        ASSERT_TRUE(FWindow->ExecuteAction(402));
        EXPECT_TRUE(Told().contains(QLatin1String("Calibration Table update successful"))) << qPrintable(Told());

        // The logger keeps what it held but the number typed. A board
        // without a number is a new one: the window showed the revision
        // last used in its place, and a K8 whose table holds no number
        // shows the date its identity block holds; the send gives the
        // logger what the window showed. The K8's pairs stay as they were.
        const QByteArray held = Held(r.Type);
        const int numberAt = IsK8Family(r.Type) ? 0 : 6;
        const int numberWidth = IsK8Family(r.Type) ? 8 : 16;
        const int revAt = IsK8Family(r.Type) ? 96 : 0;
        QByteArray expected = before;
        if (r.Typed)
            expected.replace(numberAt, numberWidth, QByteArray(r.Typed).leftJustified(numberWidth, '\0'));
        if (r.Typed && revShown != QLatin1String("1.0"))
            expected.replace(revAt, 4, revShown.toLatin1().leftJustified(4, '\0'));
        if (r.Typed && IsK8Family(r.Type))
            EXPECT_EQ(held.left(92).toHex(' ').toStdString(), expected.left(92).toHex(' ').toStdString());
        else
            EXPECT_EQ(held.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
        if (IsK8Family(r.Type)) {
            // The record holds the revision the window showed, and a date
            // only where the window showed one.
            const QString recorded = Recorded(Number(r));
            EXPECT_FALSE(recorded.contains(QChar(0xFF))) << qPrintable(recorded);
            EXPECT_EQ(recorded.section(QLatin1Char('|'), 0, 0).left(10),
                      dateShown.isValid() ? dateShown.toString(Qt::ISODate) : QString());
            EXPECT_EQ(recorded.section(QLatin1Char('|'), 1), revShown);
        } else {
            EXPECT_EQ(Recorded(Number(r)), QStringLiteral("<no record>")) << "a manufacture record is the K8's";
            EXPECT_EQ(RecordedBlock(Number(r)).toHex(' ').toStdString(), held.toHex(' ').toStdString())
                << "the block as the logger holds it";
        }
    }
}

// Make Next gives the logger the next number of its model and nothing else:
// the date and revision it holds stay, the new number is written and
// recorded.
TEST_F(CalibrationSendKeepsWhatTheLoggerHoldsTest, MakeNextWritesTheNewNumberAndKeepsTheRest)
{
    const struct {
        const char* Label;
        const TRow& Row;
        const char* Next;
    } cases[] = {
        {"K8, a date", kRows[0], "K8W-0043"},
        {"K8, month 33", kRows[2], "K8W-0043"},
        // Four characters kept, the running number from the fifth on.
        {"K9 FX, a date", kRows[8], "SIM00043"},
        {"K9 FX, erased", kRows[10], "SIM00043"},
        // The board before holds a revision never written: the next takes
        // it as the window shows it, "1.0".
        {"K8, a revision of 0xFF bytes", kRows[13], "K8W-0043"},
        {"K9 FX, a revision of 0xFF bytes", kRows[14], "SIM00043"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        ASSERT_NO_FATAL_FAILURE(Begin(c.Row));
        const QByteArray before = Held(c.Row.Type);
        auto* button = FWindow->ContentFrame->findChild<QPushButton*>(QStringLiteral("btnIncSerialNumber"));
        ASSERT_NE(button, nullptr);
        FPrompter.Clear();
        FPrompter.QueueResult(TModalResult::Ok);
        button->click();
        EXPECT_TRUE(Told().contains(QLatin1String("Calibration Table update successful"))) << qPrintable(Told());
        QByteArray expected = before;
        const QByteArray next = QByteArray(c.Next);
        if (c.Row.Type == 17)
            expected.replace(0, 8, next.leftJustified(8, '\0'));
        else
            expected.replace(6, 16, next.leftJustified(16, '\0'));
        EXPECT_EQ(Held(c.Row.Type).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
        EXPECT_NE(RecordedBlock(QString::fromLatin1(c.Next)), QByteArray()) << "the new number is on record";
        auto* pcbRev = FWindow->ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtPCBRev"));
        ASSERT_NE(pcbRev, nullptr);
        EXPECT_FALSE(pcbRev->text().contains(QChar(0xFF))) << qPrintable(pcbRev->text());
        if (c.Row.Type == 17)
            EXPECT_FALSE(Recorded(QString::fromLatin1(c.Next)).contains(QChar(0xFF)))
                << qPrintable(Recorded(QString::fromLatin1(c.Next)));
    }
}

// Restore From DB gives the logger what its record holds, its identity as
// the logger held it when it was recorded.
TEST_F(CalibrationSendKeepsWhatTheLoggerHoldsTest, RestoreFromTheDatabaseGivesBackWhatTheRecordHolds)
{
    for (const TRow* r : {&kRows[0], &kRows[2], &kRows[5], &kRows[8], &kRows[10], &kRows[11]}) {
        SCOPED_TRACE(r->Label);
        ASSERT_NO_FATAL_FAILURE(Begin(*r));
        const QByteArray before = Held(r->Type);
        // The logger's date changes behind the program's back; Retrieve
        // shows it.
        if (r->Type == 17)
            FRig->Device.LoadRegisterImage(1025 + 92 / 2, Le16(0x2222));
        else
            FRig->Device.LoadMemory(1024 + 20, Le16(0x2222));
        ASSERT_TRUE(FWindow->ExecuteAction(403)) << qPrintable(Told());
        ASSERT_NE(Held(r->Type), before);
        FPrompter.Clear();
        FPrompter.QueueResult(TModalResult::Ok);
        ASSERT_TRUE(FWindow->ExecuteAction(404));
        EXPECT_TRUE(Told().contains(QLatin1String("Calibration Table update successful"))) << qPrintable(Told());
        EXPECT_EQ(Held(r->Type).toHex(' ').toStdString(), before.toHex(' ').toStdString());
    }
}

// A send the logger does not confirm (the line cut under it, or the logger
// silent) is told as failed, and
// the database keeps the record it had: nothing the logger did not confirm
// is stored.
TEST_F(CalibrationSendKeepsWhatTheLoggerHoldsTest, ASendTheLoggerDoesNotConfirmStoresNothing)
{
    const struct {
        const char* Label;
        const TRow& Row;
        TSimFaults::TFrom Way;
    } cases[] = {
        {"K8, the line cut", kRows[0], TSimFaults::TFrom::Cut},
        {"K8, the logger silent", kRows[0], TSimFaults::TFrom::Silent},
        {"K9 FX, the line cut", kRows[8], TSimFaults::TFrom::Cut},
        {"K9 FX, the logger silent", kRows[8], TSimFaults::TFrom::Silent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        ASSERT_NO_FATAL_FAILURE(Begin(c.Row));
        auto* date = FWindow->ContentFrame->findChild<QDateEdit*>(QStringLiteral("dtpPCBManufacture"));
        ASSERT_NE(date, nullptr);
        const QString recordedBefore = Recorded(Number(c.Row));
        const QByteArray blockBefore = RecordedBlock(Number(c.Row));
        date->setDate(QDate(2024, 7, 9));
        FPrompter.Clear();
        FRig->Logger.Faults.FailRequest(c.Way, FRig->Logger.Counters.Requests, 1);
        (void)FWindow->ExecuteAction(402);
        EXPECT_FALSE(Told().contains(QLatin1String("successful"))) << qPrintable(Told());
        EXPECT_TRUE(Told().contains(QLatin1String("Calibration Table update failed"))) << qPrintable(Told());
        EXPECT_EQ(RecordedBlock(Number(c.Row)).toHex(' ').toStdString(), blockBefore.toHex(' ').toStdString());
        EXPECT_EQ(Recorded(Number(c.Row)), recordedBefore);
    }
}

} // namespace calibration_send_keeps_what_the_logger_holds_test

namespace calibration_send_keeps_what_the_logger_holds_test {

// A K8 whose table holds no number goes by its identity block's number,
// revision and date (the program numbers a table only with all three). A
// send with nothing edited numbers the table with the identity the window
// showed: what the K8 goes by, the window shows and the record holds are
// the same before and after, and the identity block is never written.
TEST_F(CalibrationSendKeepsWhatTheLoggerHoldsTest, AK8WhoseTableHoldsNoNumberKeepsTheIdentityItGoesBy)
{
    const TRow row{"K8, a table without a number", 17, kMarch14th2025, "K8W-0042", {}, "", QByteArray("3.3\0", 4),
                   nullptr, true};
    ASSERT_NO_FATAL_FAILURE(Begin(row));
    // The table's number zero, its date and revision other bytes; the
    // block holds the number, 14 March 2025 and "3.3".
    FRig->Device.LoadRegisterImage(1025, QByteArray(8, '\0'));
    FRig->Device.LoadRegisterImage(1025 + 92 / 2, Le16(0x2222));
    FRig->Device.LoadRegisterImage(1025 + 96 / 2, QByteArray("9.9\0", 4));
    FRig->Device.LoadMemory(1024 + 16, QByteArray("3.3\0", 4));
    FRig->Device.LoadMemory(1024 + 20, Le16(kMarch14th2025));
    const QByteArray identityBlock = FRig->Device.Memory(1024, 256);
    ASSERT_TRUE(FWindow->ExecuteAction(403)) << qPrintable(Told());
    const auto shown = [this] {
        auto* date = FWindow->ContentFrame->findChild<QDateEdit*>(QStringLiteral("dtpPCBManufacture"));
        auto* serial = FWindow->ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
        auto* pcbRev = FWindow->ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtPCBRev"));
        EXPECT_TRUE(date && serial && pcbRev);
        return date && serial && pcbRev ? QStringList{serial->text(), pcbRev->text(), date->date().toString(Qt::ISODate)}
                                        : QStringList();
    };
    const QStringList before = shown();
    EXPECT_EQ(before, (QStringList{QStringLiteral("K8W-0042"), QStringLiteral("3.3"), QStringLiteral("2025-03-14")}));
    FPrompter.Clear();
    ASSERT_TRUE(FWindow->ExecuteAction(402));
    EXPECT_TRUE(Told().contains(QLatin1String("Calibration Table update successful"))) << qPrintable(Told());
    const QByteArray table = FRig->Device.K8CalibrationTable();
    EXPECT_EQ(table.left(8), QByteArray("K8W-0042"));
    EXPECT_EQ(table.mid(92, 2).toHex(), Le16(kMarch14th2025).toHex());
    EXPECT_EQ(table.mid(96, 4), QByteArray("3.3\0", 4));
    EXPECT_EQ(FRig->Device.Memory(1024, 256), identityBlock) << "the identity block is never written";
    EXPECT_TRUE(Recorded(QStringLiteral("K8W-0042")).startsWith(QLatin1String("2025-03-14")))
        << qPrintable(Recorded(QStringLiteral("K8W-0042")));
    EXPECT_TRUE(Recorded(QStringLiteral("K8W-0042")).endsWith(QLatin1String("|3.3")));
    ASSERT_TRUE(FWindow->ExecuteAction(403)) << qPrintable(Told());
    EXPECT_EQ(shown(), before) << "the K8 goes by what it went by";
}

} // namespace calibration_send_keeps_what_the_logger_holds_test
