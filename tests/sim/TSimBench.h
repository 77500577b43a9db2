#pragma once

#include "TSimChannel.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <limits>
#include <memory>
#include <optional>

class TSimDevice;
class TSimTcpServer;

// The factory bench around a simulated K8: a multimeter and a two-channel
// power supply that speak SCPI text over loopback TCP, wired to the logger
// so that its input counts follow the supply and the meter reads what the
// wiring routes to it. The logger's response is linear: counts = gain x
// scale x quantity + offset, so a correct two-point fit gives slope 1/gain
// and offset -offset/gain. The scales are the bench's own figures, written
// out here apart from the program's.
class TSimBench {
public:
    // What the operator's switch connects, as the calibration prompts ask.
    enum class TWiring { AnalogueInputs, SupplyInputs, InternalBattery, CurrentInput1, CurrentInput2, AnalogueOutput };

    // counts = Gain x scale x quantity + Offset.
    struct TResponse {
        double Gain = 1.0;
        double Offset = 0.0;
    };

    explicit TSimBench(TSimDevice& logger);
    ~TSimBench();
    TSimBench(const TSimBench&) = delete;
    TSimBench& operator=(const TSimBench&) = delete;

    // Listens for the meter and the supply on loopback (0: any free port).
    bool Start(int meterPort = 0, int supplyPort = 0);
    [[nodiscard]] int MeterPort() const;
    [[nodiscard]] int SupplyPort() const;

    TWiring Wiring = TWiring::AnalogueInputs;
    // Logger response per input: AIN1, AIN2, VIn, VExtBat, VIntBat.
    std::array<TResponse, 5> Inputs;
    // Inputs whose own (calibrated) reading the logger reports as not a
    // number, as a failed converter does.
    std::array<bool, 5> ReadingNotANumber{};
    // What such an input reports: not a number, or another float no
    // converter should give (an infinity, erased memory's all-ones bits).
    float NotANumberReading = std::numeric_limits<float>::quiet_NaN();
    // The output's counts per level (0..100 %): Gain x 40.95 x level + Offset.
    TResponse Output;
    // Current-input shunt of the bench wiring, ohms (0.414 V gives 4 mA).
    double ShuntOhms = 103.5;

    // Supply state, channels 1 and 2.
    std::array<double, 2> Volts{{0, 0}};
    std::array<double, 2> CurrentLimit{{0, 0}};
    std::array<bool, 2> OutputOn{{false, false}};
    // Supply lines it could not take (a number it cannot read).
    int SupplyErrors = 0;

    // Meter behaviour: the event-status query reports Operation Complete
    // from this poll of a measurement on (1 = the first); -1 never.
    int CompleteAtPoll = 1;
    // Answer no query at all.
    bool MeterSilent = false;
    // Event-status polls of the current measurement.
    int Polls = 0;
    // Measurements started (*OPC after :INITiate).
    int Measurements = 0;
    bool MeterMeasuresCurrent = false;

    // Every byte each instrument received, in order, and the lines.
    QByteArray MeterBytes;
    QByteArray SupplyBytes;
    QList<QByteArray> MeterLines;
    QList<QByteArray> SupplyLines;

    // Added to every meter reading (a meter whose zero has drifted).
    double MeterOffset = 0;
    // What the meter reads now (volts or amperes).
    [[nodiscard]] double MeterReading() const;
    // Ends the supply's connections, as a pulled cable.
    void DropSupply();
    // Refuse new supply connections (a switched-off supply).
    void StopSupply();

private:
    class TMeter;
    class TSupply;
    void MeterLine(TSimChannel& channel, const QByteArray& line);
    void SupplyLine(const QByteArray& line);
    void RefreshLoggerRegisters();
    [[nodiscard]] std::optional<double> InputQuantity(int input, double& scale) const;

    TSimDevice& FLogger;
    std::unique_ptr<TMeter> FMeter;
    std::unique_ptr<TSupply> FSupply;
    std::unique_ptr<TSimTcpServer> FMeterServer;
    std::unique_ptr<TSimTcpServer> FSupplyServer;
};
