/*
 * Plays the instruments of a calibration session against a simulated logger. Bytes arriving at
 * either TCP server pass through a peer that cuts them into lines, and the line handlers then
 * update or query the bench's public state. The supply's lines set voltages and switch outputs on;
 * the meter's queries and the logger's input registers are both worked out from that state and
 * Wiring at the moment they are asked for. Nothing is therefore pushed to the logger when a
 * voltage or the wiring changes: its registers follow at the next read.
 */
#include "TSimBench.h"

#include "TSimDevice.h"
#include "TSimTcpServer.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Logger counts per unit at each input (the bench's calibration sheet).
constexpr double kScale100mV = 405662.3915;    // per volt
constexpr double kScale5V = 12676.94973;       // per volt
constexpr double kScale30V = 1584.618717;      // per volt
constexpr double kScaleCurrent = 2533342.6356607997; // per ampere
constexpr double kScaleSupply = 125.5049115914;      // VIn, VExtBat, per volt
constexpr double kScaleBattery = 488.9552238806;     // VIntBat, per volt
// The output: 40.95 counts per percent; 819 counts per volt in voltage
// mode, 204750 per ampere in current mode.
constexpr double kOutputCountsPerPercent = 40.95;
constexpr double kOutputCountsPerVolt = 20 * 40.95;
constexpr double kOutputCountsPerAmpere = 5 * 40950;

// K8 parameter ids the bench looks at.
constexpr quint16 kParamOutputLevel = 122;
constexpr quint16 kParamAin1Range = 123;
constexpr quint16 kParamAin2Range = 126;
constexpr quint16 kParamOutputMode = 131;

// The five inputs take one raw register each, 204 to 208, and two reading registers each, 170 to
// 179, in the order of Inputs.
constexpr quint16 kRawRegister = 204;
constexpr quint16 kReadingRegister = 170;

// Decodes up to four bytes of a stored parameter as an unsigned little-endian number by walking
// from the last byte to the first: bytes 2C 01 give 300. An absent parameter gives -1, which no
// stored value can produce; an empty one gives 0.
qint64 ParamValue(const TSimDevice& d, quint16 id)
{
    const auto it = d.K8Parameters.find(id);
    if (it == d.K8Parameters.end())
        return -1;
    qint64 v = 0;
    for (qsizetype i = std::min<qsizetype>(it->second.size(), 4) - 1; i >= 0; --i)
        v = (v << 8) | quint8(it->second[i]);
    return v;
}

std::optional<double> Number(const QByteArray& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Splits a stream into LF-terminated lines, keeping each line's bytes.
class TLineSplitter {
public:
    // Calls onLine once per complete line, LF included. An unfinished tail stays buffered until
    // later bytes complete it, so a command split across two reads still arrives whole.
    template <typename F>
    void Feed(const QByteArray& bytes, F&& onLine)
    {
        FBuffer += bytes;
        qsizetype end;
        while ((end = FBuffer.indexOf('\n')) >= 0) {
            const QByteArray line = FBuffer.left(end + 1);
            FBuffer.remove(0, end + 1);
            onLine(line);
        }
    }

private:
    QByteArray FBuffer;
};

} // namespace

class TSimBench::TMeter final : public TSimPeer {
public:
    explicit TMeter(TSimBench& bench) : FBench(bench) {}
    void Received(TSimChannel& channel, const QByteArray& bytes) override
    {
        // Recorded before splitting, so MeterBytes also holds an unfinished line that MeterLines
        // does not show yet.
        FBench.MeterBytes += bytes;
        FSplitter.Feed(bytes, [&](const QByteArray& line) { FBench.MeterLine(channel, line); });
    }

private:
    TSimBench& FBench;
    TLineSplitter FSplitter;
};

class TSimBench::TSupply final : public TSimPeer {
public:
    explicit TSupply(TSimBench& bench) : FBench(bench) {}
    void Received(TSimChannel&, const QByteArray& bytes) override
    {
        FBench.SupplyBytes += bytes;
        FSplitter.Feed(bytes, [&](const QByteArray& line) { FBench.SupplyLine(line); });
    }

private:
    TSimBench& FBench;
    TLineSplitter FSplitter;
};

TSimBench::TSimBench(TSimDevice& logger)
    : FLogger(logger)
    , FMeter(std::make_unique<TMeter>(*this))
    , FSupply(std::make_unique<TSupply>(*this))
{
    // The logger's live inputs are worked out whenever the host reads them.
    auto previous = FLogger.OnRegistersRead;
    // A hook installed earlier keeps priority: if it supplies a window, that is returned and the
    // registers are not refreshed. The lambda captures this, so the bench must be alive whenever
    // the logger calls the hook.
    FLogger.OnRegistersRead = [this, previous](quint16 start, int count) -> std::optional<QByteArray> {
        if (previous) {
            if (std::optional<QByteArray> window = previous(start, count))
                return window;
        }
        RefreshLoggerRegisters();
        return std::nullopt;
    };
}

TSimBench::~TSimBench() = default;

bool TSimBench::Start(int meterPort, int supplyPort)
{
    FMeterServer = std::make_unique<TSimTcpServer>(*FMeter, meterPort);
    FSupplyServer = std::make_unique<TSimTcpServer>(*FSupply, supplyPort);
    // Both servers are created before the check, so one may be listening even when the result is
    // false.
    return FMeterServer->IsListening() && FSupplyServer->IsListening();
}

int TSimBench::MeterPort() const
{
    return FMeterServer ? FMeterServer->Port() : 0;
}

int TSimBench::SupplyPort() const
{
    return FSupplyServer ? FSupplyServer->Port() : 0;
}

void TSimBench::DropSupply()
{
    if (FSupplyServer)
        FSupplyServer->DropAll();
}

void TSimBench::StopSupply()
{
    // Only the server goes: SupplyPort then gives 0, while Volts and OutputOn keep their values
    // and still drive the inputs.
    FSupplyServer.reset();
}

double TSimBench::MeterReading() const
{
    switch (Wiring) {
    case TWiring::AnalogueInputs:
        return OutputOn[0] ? Volts[0] : 0.0;
    case TWiring::SupplyInputs:
    case TWiring::InternalBattery:
        return OutputOn[1] ? Volts[1] : 0.0;
    case TWiring::CurrentInput1:
    case TWiring::CurrentInput2:
        return OutputOn[0] ? Volts[0] / ShuntOhms : 0.0;
    case TWiring::AnalogueOutput: {
        // A missing level comes back as -1 and is raised to 0, leaving just the offset on the
        // output.
        const qint64 level = std::max<qint64>(ParamValue(FLogger, kParamOutputLevel), 0);
        const double counts = Output.Gain * kOutputCountsPerPercent * double(level) + Output.Offset;
        // With gain 1 and offset 0, level 50 makes 2047.5 counts, which reads as 2.5 V, or as 0.01
        // A when the mode parameter is 2.
        return ParamValue(FLogger, kParamOutputMode) == 2 ? counts / kOutputCountsPerAmpere
                                                          : counts / kOutputCountsPerVolt;
    }
    }
    return 0.0;
}

void TSimBench::MeterLine(TSimChannel& channel, const QByteArray& line)
{
    // Lines are logged before the silence check, so a silent meter still shows what it was sent.
    MeterLines << line;
    if (MeterSilent)
        return;
    const QByteArray command = line.trimmed().toUpper();
    if (command.startsWith(":CONFIGURE:VOLTAGE:DC"))
        MeterMeasuresCurrent = false;
    else if (command.startsWith(":CONFIGURE:CURRENT:DC"))
        MeterMeasuresCurrent = true;
    else if (command == "*OPC") {
        // Restarting the poll count here makes CompleteAtPoll apply to each measurement
        // separately.
        Polls = 0;
        ++Measurements;
    } else if (command == "*ESR?") {
        ++Polls;
        // With CompleteAtPoll at 3, the first two polls answer +0 and the third and later ones +1.
        const bool complete = CompleteAtPoll >= 0 && Polls >= CompleteAtPoll;
        channel.Send(complete ? "+1\n" : "+0\n");
    } else if (command == ":CALCULATE:AVERAGE:AVERAGE?") {
        // The unit follows Wiring, not the configured function; MeterMeasuresCurrent has no effect
        // on the value.
        channel.Send(QByteArray::number(MeterReading() + MeterOffset, 'E', 9) + "\n");
    }
}

void TSimBench::SupplyLine(const QByteArray& line)
{
    SupplyLines << line;
    const QByteArray command = line.trimmed();
    for (int ch = 0; ch < 2; ++ch) {
        // Matching is case-sensitive here, unlike the meter's. ":SOURce2:VOLTage 12" stores 12 in
        // Volts[1], and a line that matches neither channel ends up counted in SupplyErrors.
        const QByteArray source = ":SOURce" + QByteArray::number(ch + 1);
        const QByteArray output = ":OUTPut CH" + QByteArray::number(ch + 1) + ",ON";
        if (command.startsWith(source + ":VOLTage ") || command.startsWith(source + ":CURRent ")) {
            const std::optional<double> value = Number(command.mid(command.indexOf(' ') + 1));
            // An unreadable number leaves the earlier setting in place.
            if (!value) {
                ++SupplyErrors;
                return;
            }
            (command.contains(":VOLTage") ? Volts : CurrentLimit)[size_t(ch)] = *value;
            return;
        }
        if (command == output) {
            OutputOn[size_t(ch)] = true;
            return;
        }
    }
    ++SupplyErrors;
}

// Gives the true volts or amperes at an input and sets scale to match. An input that is not wired,
// or whose supply channel is off, gives 0, whereas an analogue input with no recognised range
// gives nullopt and leaves scale untouched.
std::optional<double> TSimBench::InputQuantity(int input, double& scale) const
{
    if (input < 2) {
        const qint64 range = ParamValue(FLogger, input == 0 ? kParamAin1Range : kParamAin2Range);
        // Each current input has its own wiring position, so at most one sees current, while
        // AnalogueInputs feeds channel 1 to both.
        const bool currentWiring = Wiring == (input == 0 ? TWiring::CurrentInput1 : TWiring::CurrentInput2);
        switch (range) {
        case 1:
        case 2:
            scale = kScaleCurrent;
            return currentWiring && OutputOn[0] ? Volts[0] / ShuntOhms : 0.0;
        case 3:
        case 4:
        case 5:
            scale = range == 3 ? kScale100mV : range == 4 ? kScale5V : kScale30V;
            return Wiring == TWiring::AnalogueInputs && OutputOn[0] ? Volts[0] : 0.0;
        default:
            return std::nullopt;
        }
    }
    if (input < 4) {
        scale = kScaleSupply;
        return Wiring == TWiring::SupplyInputs && OutputOn[1] ? Volts[1] : 0.0;
    }
    scale = kScaleBattery;
    return Wiring == TWiring::InternalBattery && OutputOn[1] ? Volts[1] : 0.0;
}

void TSimBench::RefreshLoggerRegisters()
{
    for (int input = 0; input < 5; ++input) {
        double scale = 0;
        const std::optional<double> q = InputQuantity(input, scale);
        const TResponse& r = Inputs[size_t(input)];
        // Without a range even the offset is dropped. Otherwise 2 V on the 5 V range with gain 1
        // and offset 0 makes 25353.9 counts, stored as 25354.
        const double counts = q ? r.Gain * scale * *q + r.Offset : 0.0;
        // Clamping must come before the narrowing cast: -5 counts becomes 0 instead of wrapping to
        // 65531.
        FLogger.SetRegister(quint16(kRawRegister + input), quint16(std::clamp(std::lround(counts), 0L, 65535L)));
        // The logger's own reading: millivolts on the 100 mV range,
        // milliamperes on a current range, volts otherwise.
        double reading = q.value_or(0.0);
        // The reading starts from the true quantity, so Gain and Offset distort only the raw
        // counts. A current of 0.004 A is reported as 4.
        if (input < 2) {
            const qint64 range = ParamValue(FLogger, input == 0 ? kParamAin1Range : kParamAin2Range);
            if (range == 3 || range == 1 || range == 2)
                reading *= 1000;
        }
        const float f = ReadingNotANumber[size_t(input)] ? NotANumberReading : float(reading);
        quint32 bits;
        // Copying the bits keeps the exact pattern of a NaN or other special value.
        std::memcpy(&bits, &f, 4);
        // The low word goes first: 1.0 is 0x3F800000, so input 0 puts 0x0000 in register 170 and
        // 0x3F80 in 171.
        FLogger.SetRegister(quint16(kReadingRegister + 2 * input), quint16(bits & 0xFFFF));
        FLogger.SetRegister(quint16(kReadingRegister + 2 * input + 1), quint16(bits >> 16));
    }
}
