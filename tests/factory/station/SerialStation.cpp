// A factory station for the serial-number tests: one process that takes
// serial numbers through the program's own TManufacturingDb, as Make Next
// does, and either stores each number's block (the device got it) or ends
// without storing (the program closed, or crashed, after the send); or, in
// "make" mode, presses Make Next (the program's TCalibrationWriter) for one
// new board after another of a simulated logger in this process: a Brellow
// GT module on a serial line, or a Tamrix K9 FX over TCP.
//
// Arguments: engine (PostgreSQL or SQLite), host or SQLite file, port,
// database, user, logger type, numbers to take, "store", "leave" or "make",
// attempts (every take, failed or not, counts; bounds the run), and in make
// mode the station's index, which chooses its line and the faults of its
// boards.
// Output, one line each: "TAKEN <serial>", "STORED <serial>",
// "ERROR <message>"; in make mode also "BOARD <serial> <PCB revision>
// <packed PCB date>" for a board that now holds a number it did not hold
// before (what it carries), and "GIVEN <serial>" for a number the station
// gave back. The exit code is 0 when every number was taken, 3 when the
// station crashed on purpose.
#include "CalibrationBlock.h"
#include "DeviceRig.h"
#include "GTCalibrationFile.h"
#include "TCalibrationWriter.h"
#include "TManufacturingDb.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QtEndian>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace serial_station {

namespace {

// What a board does to the Make Next that is sent to it.
enum class TBoardFault {
    None,
    LostOk,        // takes the write, its acknowledgement is lost
    SilentAfter,   // takes the write, then answers nothing more
    Refuses,       // refuses the write and still tells its old number
    Silent,        // answers nothing at all
    CrashAfterTake, // the station dies between the take and the send
    CrashAfterSend, // the station dies between the send and the store
};

// The faults boards of a station meet, in turn; a station whose index is
// 2 or 3 (mod 4) dies at its last board.
TBoardFault FaultOf(int station, int board, int boards)
{
    if (board == boards - 1 && station % 4 == 2)
        return TBoardFault::CrashAfterTake;
    if (board == boards - 1 && station % 4 == 3)
        return TBoardFault::CrashAfterSend;
    static const TBoardFault kTurns[] = {TBoardFault::None, TBoardFault::LostOk, TBoardFault::SilentAfter,
                                         TBoardFault::Refuses, TBoardFault::Silent, TBoardFault::None};
    return kTurns[(station + board) % int(std::size(kTurns))];
}

// The station's prompter: answers every question with its default and
// lets the station act on a message.
class TStationPrompter final : public TPrompter {
public:
    int ShowMessageBox(const QString& text, TDialogType, int buttons, int) override
    {
        Messages << text;
        if (OnMessage)
            OnMessage(text);
        return DefaultModalResult(buttons);
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&, bool) override
    {
        return std::nullopt;
    }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString ExistingDirectory(const QString&, const QString&) override { return {}; }

    QStringList Messages;
    std::function<void(const QString&)> OnMessage;
};

class TMakeStation {
public:
    TMakeStation(const TManufacturingDbSettings& settings, int type, int index, QTextStream& out)
        : FRig(type, TDeviceRig::IsGT(type) ? TSimTransport::Serial : TSimTransport::TcpClient)
        , FDb(settings)
        , FWriter(FRig.Comms, FDb, FPrompter, FRig.Clock)
        , FType(type)
        , FIndex(index)
        , FOut(out)
    {
        // Every other Brellow GT station is on a slow line (9600 bit/s:
        // the module is woken first, and its answers come in pieces).
        if (Gt() && index % 2 == 1) {
            FRig.Profile.Connection.BaudRate = 9600;
            FRig.Modem.SetSlowLine(FRig.Clock, 6, 40);
        }
    }

    bool Connect(QString& reason) { return FRig.ConnectAs(FType, &reason); }

    // One new board, one press of Make Next; false when the station must
    // stop (it cannot reach its board).
    bool MakeBoard(int board, int boards)
    {
        const TBoardFault fault = FaultOf(FIndex, board, boards);
        const QString old = QStringLiteral("OLD-%1-%2").arg(FIndex).arg(board);
        NewBoard(old, fault);
        FPrompter.OnMessage = [&](const QString& text) {
            if (fault == TBoardFault::CrashAfterSend && text == QLatin1String("Calibration Table update successful"))
                Crash(old, true);
        };
        FWriter.OnBusy = [&](bool busy) {
            if (!busy && fault == TBoardFault::CrashAfterTake)
                Crash(old, false);
        };
        TCalibrationScreen screen;
        screen.Block.SetNumber(CalField::CommsAddr, TDeviceRig::kAddress);
        const TMakeNextResult r = FWriter.MakeNextSerial(screen);
        FPrompter.OnMessage = nullptr;
        FWriter.OnBusy = nullptr;
        ClearFaults();
        if (r == TMakeNextResult::Sent || r == TMakeNextResult::SendFailed || r == TMakeNextResult::StoreFailed)
            Line("TAKEN", screen.SerialNo);
        ReportBoard(old, screen);
        if (r == TMakeNextResult::SendFailed) {
            const auto row = FDb.FindLoggerDetails(screen.SerialNo);
            if (row.Ok() && !row.Value())
                Line("GIVEN", screen.SerialNo);
        }
        // Each board's result is the one its fault leads to; anything else
        // (a take that failed, a send that failed on a sound board) is a
        // failure that did not happen.
        const bool expectSent = fault == TBoardFault::None;
        if ((expectSent && r != TMakeNextResult::Sent) || (!expectSent && r != TMakeNextResult::SendFailed)) {
            const QString last = FPrompter.Messages.isEmpty() ? QString() : FPrompter.Messages.back();
            Line("ERROR", QStringLiteral("board %1: result %2 (%3)").arg(board).arg(int(r)).arg(last.simplified()));
        }
        FPrompter.Messages.clear();
        QString reason;
        if (!FRig.Comms.Connected() && !Connect(reason)) {
            Line("ERROR", QStringLiteral("board %1: the logger cannot be reached again: %2").arg(board).arg(reason));
            return false;
        }
        return true;
    }

private:
    [[nodiscard]] bool Gt() const { return TDeviceRig::IsGT(FType); }

    void NewBoard(const QString& old, TBoardFault fault)
    {
        if (Gt()) {
            FRig.Modem.Scripts.clear();
            FRig.Modem.Files.clear();
            (FType == 16 ? FRig.Modem.Scripts : FRig.Modem.Files)
                .insert(FType == 16 ? kGTCalibrationScript : kGTCalibrationFile, ScrambleGTCalibration(old.toLatin1()));
            FRig.Modem.LoseStoreOk = fault == TBoardFault::LostOk;
            FRig.Modem.SilentAfterStore = fault == TBoardFault::SilentAfter;
            FRig.Modem.RefuseStores = fault == TBoardFault::Refuses;
            FRig.Modem.Mode = fault == TBoardFault::Silent ? TSimModem::TMode::Silent : TSimModem::TMode::Normal;
            return;
        }
        TCalibrationBlock block;
        block.SetText(CalField::SerialNo, old);
        block.SetText(CalField::PCBRev, QStringLiteral("OLD"));
        FRig.Sim.Device.LoadMemory(1024, block.Bytes());
        TSimFaults& f = FRig.Sim.Logger.Faults;
        f = TSimFaults{};
        if (fault == TBoardFault::LostOk || fault == TBoardFault::SilentAfter) {
            // The write is acted on and its reply lost. After a lost OK the
            // send's retry is lost on its way and the logger answers again;
            // a logger that fell silent answers nothing more.
            f.LoseCountFrom = FRig.Sim.Logger.Counters.Requests;
            f.LoseReplyTo = 1;
            if (fault == TBoardFault::LostOk)
                f.LoseRequest = 2;
            else
                f.AnswerLimit = FRig.Sim.Logger.Counters.Requests + 1;
        } else if (fault == TBoardFault::Refuses) {
            f.NakFunction = 1; // memory write
        } else if (fault == TBoardFault::Silent) {
            f.Silent = true;
        }
    }

    void ClearFaults()
    {
        FRig.Modem.LoseStoreOk = FRig.Modem.SilentAfterStore = FRig.Modem.RefuseStores = false;
        FRig.Modem.Mode = TSimModem::TMode::Normal;
        FRig.Sim.Logger.Faults = TSimFaults{};
    }

    // The number the board holds now, as the simulated board has it.
    [[nodiscard]] QString HeldNumber() const
    {
        if (Gt()) {
            const QByteArray file = FType == 16 ? FRig.Modem.Scripts.value(kGTCalibrationScript)
                                                : FRig.Modem.Files.value(kGTCalibrationFile);
            return QString::fromLatin1(UnscrambleGTCalibration(file));
        }
        const QByteArray serial = FRig.Sim.Device.Memory(1024 + 22, 16);
        return QString::fromLatin1(serial.left(serial.indexOf('\0') < 0 ? serial.size() : serial.indexOf('\0')));
    }

    // A board that now holds a number new to it, with the PCB revision and
    // date it was given: a Tamrix K9 FX keeps them in its block; a Brellow
    // GT keeps only its number, its block goes to the database as sent.
    void ReportBoard(const QString& old, const TCalibrationScreen& screen)
    {
        const QString held = HeldNumber();
        if (held == old)
            return;
        QString rev;
        quint16 date = 0;
        if (Gt()) {
            rev = screen.PCBRev;
            date = screen.PCBManufacture.isValid() ? PackPcbDate(screen.PCBManufacture) : 0;
        } else {
            const QByteArray bytes = FRig.Sim.Device.Memory(1024 + 16, 4);
            rev = QString::fromLatin1(bytes.left(bytes.indexOf('\0') < 0 ? 4 : bytes.indexOf('\0')));
            date = qFromLittleEndian<quint16>(FRig.Sim.Device.Memory(1024 + 20, 2).constData());
        }
        FOut << "BOARD " << held << ' ' << (rev.isEmpty() ? QStringLiteral("-") : rev) << ' ' << date << '\n';
        FOut.flush();
    }

    [[noreturn]] void Crash(const QString& old, bool sent)
    {
        if (sent) {
            TCalibrationScreen shown;
            const TLoggerProfile& p = FRig.Profile;
            const TCalibrationBlock block(p.CalibrationBlock);
            shown.PCBRev = block.Text(CalField::PCBRev);
            shown.PCBManufacture = DecodePackedDate(qint16(block.Number(CalField::ManufactureDate)),
                                                    FRig.Clock.NowUtc().date())
                                       .value_or(QDate());
            Line("TAKEN", block.Text(CalField::SerialNo));
            ReportBoard(old, shown);
        }
        FOut.flush();
        std::fflush(stdout);
        std::_Exit(3);
    }

    void Line(const char* tag, const QString& text)
    {
        FOut << tag << ' ' << text << '\n';
        FOut.flush();
    }

    TDeviceRig FRig;
    TManufacturingDb FDb;
    TStationPrompter FPrompter;
    TCalibrationWriter FWriter;
    int FType;
    int FIndex;
    QTextStream& FOut;
};

int TakeOnly(const TManufacturingDbSettings& settings, int type, int count, bool store, int attempts, QTextStream& out)
{
    int taken = 0;
    TManufacturingDb db(settings);
    for (int attempt = 0; attempt < attempts && taken < count; ++attempt) {
        const TDbResult<TSerialTake> take = db.TakeNextSerialNumber(type);
        if (!take.Ok() || take.Value().Outcome != TSerialTake::TOutcome::Taken) {
            out << "ERROR " << (take.Ok() ? QStringLiteral("no number") : take.Error()).simplified() << '\n';
            out.flush();
            // The server may be restarting: a short pause before the next try.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        ++taken;
        const QString serial = take.Value().Serial;
        out << "TAKEN " << serial << '\n';
        out.flush();
        if (!store)
            continue;
        const TDbStatus stored =
            db.SaveLoggerDetails(serial, type, QByteArray(256, 'd'), QDateTime::currentDateTimeUtc());
        out << (stored.Ok() ? QStringLiteral("STORED ") + serial : QStringLiteral("ERROR ") + stored.Error().simplified())
            << '\n';
        out.flush();
    }
    return taken == count ? 0 : 1;
}

} // namespace

} // namespace serial_station

int main(int argc, char** argv)
{
    using namespace serial_station;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool make = args.size() == 11 && args[8] == QLatin1String("make");
    if (args.size() != 10 && !make) {
        std::fputs("usage: station engine host port database user type count store|leave attempts\n"
                   "       station engine host port database user type count make attempts index\n",
                   stderr);
        return 2;
    }
    TManufacturingDbSettings settings;
    settings.Engine = args[1] == QLatin1String("SQLite") ? TDbEngine::SQLite : TDbEngine::PostgreSQL;
    if (settings.Engine == TDbEngine::SQLite)
        settings.SQLiteFile = args[2];
    settings.Host = args[2];
    settings.Port = args[3].toInt();
    settings.DatabaseName = args[4];
    settings.UserName = args[5];
    // Under a loaded machine a connection or another station's lock may
    // take long: the station waits generously rather than fail a take (the
    // test's own bound on a station ends every wait).
    settings.ConnectOptions = QStringLiteral("connect_timeout=120");
    settings.StatementTimeoutS = 300;
    const int type = args[6].toInt();
    const int count = qBound(0, args[7].toInt(), 10000);
    const int attempts = qBound(count, args[9].toInt(), 100000);

    QTextStream out(stdout);
    if (!make)
        return TakeOnly(settings, type, count, args[8] == QLatin1String("store"), attempts, out);

    TMakeStation station(settings, type, qBound(0, args[10].toInt(), 1000), out);
    QString reason;
    if (!station.Connect(reason)) {
        out << "ERROR the simulated logger cannot be reached: " << reason << '\n';
        return 1;
    }
    for (int board = 0; board < count; ++board)
        if (!station.MakeBoard(board, count))
            return 1;
    return 0;
}
