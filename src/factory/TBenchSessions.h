#pragma once

#include "TInstrumentSession.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class TClock;
class TPrompter;

// Where the bench multimeter and power supply are: resource strings kept
// in the settings, with the bench's usual addresses as defaults.
struct TBenchSettings {
    QString MeterResource = QStringLiteral("TCPIP0::192.168.10.21::5025::SOCKET");
    QString SupplyResource = QStringLiteral("TCPIP0::192.168.10.22::INSTR");
    // The raw SCPI port of a LAN "...::INSTR" resource.
    quint16 LanPort = 5025;
    // Reads the "Bench" values of the settings store over these defaults.
    [[nodiscard]] static TBenchSettings Load();
};

// A set point in the C locale with at least minDecimals and at most
// maxDecimals decimals: (1, 2) gives 0.1, 5.0, 13.5, 0.05; (2, 3) gives
// 0.414, 2.07. Never a decimal comma, whatever the user's locale.
[[nodiscard]] QByteArray FormatSetPoint(double value, int minDecimals, int maxDecimals);

// The bench sessions of one calibration run: the multimeter and the power
// supply, opened at the start and closed at the end (also by the
// destructor), with the averaged meter reading and the operator-assisted
// resend of supply commands. Waits pump events on the clock; messages go to
// the prompter.
class TBenchSessions {
public:
    // Meter settings applied after opening.
    static constexpr int kMeterTimeoutMs = 100000;
    static constexpr int kOpenPauseCycles = 300;
    static constexpr int kOpenPauseCycleMs = 10;
    static constexpr int kPollMs = 200;
    static constexpr int kMaxPolls = 500;

    TBenchSessions(TClock& clock, TPrompter& prompter, TBenchSettings settings);
    ~TBenchSessions();
    TBenchSessions(const TBenchSessions&) = delete;
    TBenchSessions& operator=(const TBenchSessions&) = delete;

    // Opens the multimeter, waits 3 s, opens the supply and sets the
    // meter's termination and time-out. A failure shows its message with the
    // status and leaves no session open.
    [[nodiscard]] bool Open();
    // Closes the multimeter, then the supply.
    void Close();

    [[nodiscard]] TInstrumentSession& Meter() { return FMeter; }
    [[nodiscard]] TInstrumentSession& Supply() { return FSupply; }

    // A multimeter command; its status is not looked at (a meter that stops
    // answering shows at the next query).
    void SendMeter(const QByteArray& command);
    // A supply command; after a failed write the operator may resend it on
    // a reopened session, which then serves the rest of the run. False
    // when the operator declined or the reopen failed.
    [[nodiscard]] bool SendSupply(const QByteArray& command);
    // The same for either instrument.
    [[nodiscard]] bool ResendInstrumentCommand(bool meter, const QByteArray& command);

    // When the poll hook runs relative to the event-status query.
    enum class TPollOrder { HookThenQuery, QueryThenHook };
    // Arms an averaged measurement of samples readings, polls the event
    // status every 200 ms (at most 500 polls) running hook in every poll,
    // then reads the average. A meter that does not complete, or does not
    // answer a query, shows its message and gives nullopt.
    [[nodiscard]] std::optional<double> ReadMeterAverage(int samples, const std::function<void()>& hook,
                                                         TPollOrder order = TPollOrder::HookThenQuery,
                                                         int pauseBeforeFirstPollMs = 0);

    // Cycles of a sleep each followed by event processing, on the clock.
    void Wait(int cycles, int cycleMs);

private:
    TClock& FClock;
    TPrompter& FPrompter;
    TBenchSettings FSettings;
    TInstrumentSession FMeter;
    TInstrumentSession FSupply;
};
