/*
 * Builds the seeded contents of a simulated logger and, beside them, the bytes a reader should end
 * up with. Byte patterns and small little-endian writers feed LoadSimModel, which picks a layout
 * by the device's LoggerType, loads it into registers and memory and returns the same bytes for
 * comparison. The delta window and the text configuration are built apart from it, for models
 * whose configuration is not a register image. The window's position lives in callbacks installed
 * on the device, so it outlasts the call that set it up.
 */
#include "TSimModels.h"

#include "DecimalFloat.h"
#include "TSimDevice.h"

#include <cstring>
#include <memory>

namespace {

// The low byte of i * 7 repeats every 256 bytes, so i / 251 is added to make later stretches
// differ: with seed 1, byte 0 is 13 and byte 256 is 14. A read that is off by 256 bytes thus shows
// in a comparison.
QByteArray Pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed * 13 + i / 251) & 0xFF);
    return b;
}

// Low byte first, into bytes the buffer must already have: 0x1234 at 0 gives 34 12.
void PutU16(QByteArray& b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void PutU32(QByteArray& b, int at, quint32 v)
{
    PutU16(b, at, quint16(v & 0xFFFF));
    PutU16(b, at + 2, quint16(v >> 16));
}

// Stores the bit pattern, not a converted number: 1.0 becomes 0x3F800000, bytes 00 00 80 3F.
void PutFloat(QByteArray& b, int at, float v)
{
    quint32 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(b, at, bits);
}

// Replaces as many bytes as the text has, so the buffer keeps its length as long as the text fits.
// No terminator is written; what follows the text stays as it was.
void PutText(QByteArray& b, int at, const QByteArray& text)
{
    b.replace(at, text.size(), text);
}

// Where a register model keeps its configuration.
struct TRegisterArea {
    // In bytes, as Length is. Register is a register number, and one register takes two bytes of
    // the image.
    int ImageOffset;
    int Length;
    int Register;
};
struct TMemoryArea {
    int ImageOffset;
    int Length;
    int Address;
};

// The largest layout, 50 entries of 9 bytes, fits the 512-byte buffer. A type without a layout
// gives an empty array, which LoadSimModel takes as nothing to load.
QByteArray LiveValueBlock(int type, int seed)
{
    QByteArray b(512, '\0');
    int entrySize = 10;
    int entries = 0;
    switch (type) {
    case 10: entrySize = 20; entries = 20; break;
    case 12:
    case 14: entries = 9; break;
    case 13: entries = 20; break;
    case 15: entries = 10; break;
    case 17:
    case 18: entrySize = 9; entries = 50; break;
    default: return {};
    }
    for (int e = 0; e < entries; ++e) {
        const int at = e * entrySize;
        // Two 6-byte decimal floats and a flag word at 12; bytes 14 to 19 of the entry stay zero.
        if (type == 10) {
            const auto v1 = EncodeDecimalFloat(SimLiveValue1(e, seed));
            const auto v2 = EncodeDecimalFloat(SimLiveValue2(e));
            std::memcpy(b.data() + at, v1->data(), 6);
            std::memcpy(b.data() + at + 6, v2->data(), 6);
            // Written low byte first, so a set flag reads 00 01: the mark is in the second byte.
            PutU16(b, at + 12, SimLiveFlag(e) ? 0x0100 : 0);
        } else {
            PutFloat(b, at, SimLiveValue1(e, seed));
            PutFloat(b, at + 4, SimLiveValue2(e));
            if (type == 17 || type == 18)
                b[at + 8] = SimLiveFlag(e) ? char(1) : char(0);
            else
                PutU16(b, at + 8, SimLiveFlag(e) ? 0x0100 : 0);
        }
    }
    // Rounds up to whole registers, should a layout have an odd length; 50 entries of 9 bytes give
    // 450 and need no padding.
    return b.left(entries * entrySize + (entries * entrySize) % 2);
}

} // namespace

// Multiples of a quarter are exact in a binary float, so small expected values carry no rounding:
// entry 3 with seed 2 is 5.75.
float SimLiveValue1(int entry, int seed)
{
    return float(entry) * 1.25f + float(seed);
}

float SimLiveValue2(int entry)
{
    return -0.5f * float(entry);
}

bool SimLiveFlag(int entry)
{
    return entry % 3 == 0;
}

QByteArray SimSdi12Records(int seed)
{
    return Pattern(1000, seed + 5);
}

const char* SimModelText(int loggerType)
{
    switch (loggerType) {
    case 5: return "Tamrix K6";
    case 8: return "Tamrix K4";
    case 10: return "Tamrix K9X";
    case 11: return "Brellow";
    case 12: return "Tamrix K4FX";
    case 13: return "Tamrix K9FX";
    case 14: return "Brellow FX";
    case 15: return "Quendal FX";
    case 16: case 19: return "Brellow GT";
    case 17: return "Tamrix K8";
    case 18: return "Tamrix Pindrel";
    default: return nullptr;
    }
}

QByteArray SimK8CalibrationTable(int seed)
{
    // The serial-number field (bytes 0-7) holds no number: the factory has
    // not numbered the board through its table, so it goes by its identity
    // block's number. The rest is the seed's pattern.
    QByteArray table = Pattern(100, seed + 9);
    table.replace(0, 8, QByteArray(8, '\0'));
    return table;
}

TSimModelConfig LoadSimModel(TSimDevice& d, int seed, bool sampler)
{
    const int type = d.LoggerType;
    TSimModelConfig c;

    // Identity: the model text, IMEI and IMSI texts, a software version of 2.00.
    QByteArray cal = d.Memory(1024, 256);
    // The block was read from the device and goes back whole, so bytes not set here keep their
    // contents. A type without a model text leaves the text's place untouched.
    if (const char* model = SimModelText(type))
        PutText(cal, 0, model);
    PutText(cal, 224, kSimImei);
    PutText(cal, 240, kSimImsi);
    PutU16(cal, 210, 200);
    d.LoadMemory(1024, cal);
    d.SetRegister(110, quint16(type == 13 && sampler ? 0x0009 : 0x0001));

    std::vector<TRegisterArea> regs;
    std::vector<TMemoryArea> memory;
    int imageSize = 0;
    switch (type) {
    case 5: imageSize = 1280; regs = {{0, 1280, 1920}}; break;
    case 8: imageSize = 768; regs = {{0, 768, 768}}; break;
    case 10: imageSize = 10000; regs = {{0, 10000, 3000}}; break;
    case 11: imageSize = 1280; regs = {{0, 1280, 1920}}; break;
    case 12: imageSize = 812; regs = {{0, 812, 850}}; break;
    case 13:
        imageSize = 11400;
        regs = {{0, 7400, 3000}};
        // The two memory areas adjoin: 0x7000 plus 2000 bytes (0x7D0) is 0x77D0. With the 7400
        // register bytes they make up the 11400.
        memory = {{7400, 2000, 0x7000}, {9400, 2000, 0x77D0}};
        break;
    case 14: imageSize = 1616; regs = {{0, 1616, 1960}}; break;
    // Registers carry 600 of the 812 bytes; the last 212 stay zero in the returned image.
    case 15: imageSize = 812; regs = {{0, 600, 850}}; break;
    default: break;
    }
    if (imageSize > 0) {
        // One pattern is cut up among the areas, so a byte's value depends on its image offset and
        // not on where the device keeps it.
        const QByteArray pattern = Pattern(imageSize, seed);
        c.Image = QByteArray(imageSize, '\0');
        for (const TRegisterArea& a : regs) {
            d.LoadRegisterImage(quint16(a.Register), pattern.mid(a.ImageOffset, a.Length));
            c.Image.replace(a.ImageOffset, a.Length, pattern.mid(a.ImageOffset, a.Length));
        }
        for (const TMemoryArea& a : memory) {
            d.LoadMemory(quint16(a.Address), pattern.mid(a.ImageOffset, a.Length));
            c.Image.replace(a.ImageOffset, a.Length, pattern.mid(a.ImageOffset, a.Length));
        }
    }
    if (type == 10) {
        // Each extra block shifts the seed by its own amount, so one read in place of another does
        // not compare equal.
        c.LookupBlock = Pattern(2560, seed + 1);
        d.LoadMemory(0x7400, c.LookupBlock);
    }
    if (type == 13 && sampler) {
        c.SamplerBlock = Pattern(140, seed + 2);
        d.LoadRegisterImage(9900, c.SamplerBlock);
    }
    if (type == 13)
        d.LoadRegisterImage(9000, SimSdi12Records(seed));
    if (type == 17 || type == 18) {
        d.LoadRegisterImage(1025, SimK8CalibrationTable(seed));
        // The running firmware is the one the calibration block names
        // ("1.6.5"), live since the device's clock was set.
        QByteArray versions(28, '\0');
        PutU32(versions, 8, quint32(d.DeviceTime().toSecsSinceEpoch()));
        PutU32(versions, 12, kSimK8FirmwareVersion);
        d.SetVersionBlock(versions);
    }
    const QByteArray live = LiveValueBlock(type, seed);
    if (!live.isEmpty())
        d.LoadRegisterImage(200, live);
    return c;
}

void PutSimK9FXChannel(TSimDevice& d, int n, const QByteArray& name, const QByteArray& unit)
{
    constexpr int kFirstRegister = 3000;
    // Channel 2 starts at image byte 2800, which is register 3000 + 1400 = 4400.
    const int record = 2600 + 200 * (n - 1);
    QByteArray bytes(40, '\0');
    PutU16(bytes, 0, 1);
    // The cuts to 19 and 7 bytes leave byte 27 and byte 35 zero, so both texts stay terminated.
    PutText(bytes, 8, name.left(19));
    PutText(bytes, 28, unit.left(7));
    // Rewrites the first 40 bytes of the 200-byte record. A TSimModelConfig returned earlier does
    // not follow this change.
    d.LoadRegisterImage(quint16(kFirstRegister + record / 2), bytes);
}

// Packs whole records in field order and never splits one across blocks. A record must be shorter
// than blockSize, and a value at most 252 bytes long for its length byte to hold 3 + n.
std::vector<QByteArray> EncodeSimDeltaBlocks(const QByteArray& image, const std::vector<TSimDeltaField>& fields,
                                             int blockSize)
{
    std::vector<QByteArray> blocks;
    QByteArray block;
    for (const TSimDeltaField& f : fields) {
        QByteArray value = image.mid(f.Offset, f.Size);
        if (f.Text) {
            // A text "ab" in a 20-byte field is sent as 5, the two id bytes, 'a', 'b'; an empty
            // text still gives a 3-byte record.
            const qsizetype nul = value.indexOf('\0');
            if (nul >= 0)
                value.truncate(nul);
        }
        QByteArray record;
        record += char(3 + value.size());
        record += char(f.Id & 0xFF);
        record += char(f.Id >> 8);
        record += value;
        // Keep a zero byte after the last record of a block.
        if (block.size() + record.size() >= blockSize) {
            // An exact fit also starts a new block: with blockSize 10, 4 bytes held and a 6-byte
            // record, the 4 are padded to 10 and the record opens the next block.
            block.append(QByteArray(blockSize - block.size(), '\0'));
            blocks.push_back(block);
            block.clear();
        }
        block += record;
    }
    if (!block.isEmpty()) {
        block.append(QByteArray(blockSize - block.size(), '\0'));
        blocks.push_back(block);
    }
    return blocks;
}

void InstallDeltaWindow(TSimDevice& d, std::vector<QByteArray> blocks, std::uint32_t configId)
{
    struct TWindow {
        std::vector<QByteArray> Blocks;
        size_t Next = 0;
    };
    // Shared by both callbacks, so a rewind by the write callback is seen by the next read.
    auto window = std::make_shared<TWindow>();
    window->Blocks = std::move(blocks);
    // A configuration installed anew has no commits behind it yet.
    d.K8CommittedBlocks.clear();
    d.SetRegister(59, quint16(configId & 0xFFFF));
    d.SetRegister(60, quint16(configId >> 16));
    d.OnRegistersWritten = [window](quint16 start, int count) {
        if (start == 58 && count == 0)
            window->Next = 0;
    };
    // What a commit applied is read back after the configuration the window
    // began with, so a later read sees the logger's configuration as it is.
    d.OnRegistersRead = [window, &d](quint16 start, int count) -> std::optional<QByteArray> {
        if (start != 58)
            return std::nullopt;
        const size_t held = window->Blocks.size();
        // Advances on every read, past the end too. With 3 blocks held, the fourth read (at = 3)
        // gives the first committed block.
        const size_t at = window->Next++;
        QByteArray b = at < held                                     ? window->Blocks[at]
                       : at - held < d.K8CommittedBlocks.size() ? d.K8CommittedBlocks[at - held]
                                                                     : QByteArray();
        // The reply is exactly two bytes per register asked for. What a short read cuts off is not
        // given by the next read, which moves on to the next block.
        b = b.left(2 * count);
        b.append(QByteArray(2 * count - b.size(), '\0'));
        return b;
    };
}

TSimGTConfig SimGTConfigText(int seed, bool crlf)
{
    TSimGTConfig c;
    c.Image = QByteArray(260, '\0');
    QList<QByteArray> lines{"CfgStart"};
    // Each helper adds a text line and sets the matching image bytes, so the calls below fix the
    // line order while the offsets fix the image.
    const auto text = [&](int at, const QByteArray& value) {
        lines << value;
        PutText(c.Image, at, value);
    };
    const auto i16 = [&](int at, int value) {
        lines << QByteArray::number(value);
        PutU16(c.Image, at, quint16(value));
    };
    const auto u32 = [&](int at, quint32 value) {
        lines << QByteArray::number(value);
        PutU32(c.Image, at, value);
    };
    text(0, "Site" + QByteArray::number(seed));
    text(20, "apn.example");
    text(60, "user");
    text(100, "secret");
    text(140, "base1.example");
    i16(180, 5000 + seed);
    i16(182, 1);
    text(184, "base2.example");
    i16(224, 6000);
    i16(226, 0);
    i16(232, 830);
    i16(234, 1730);
    i16(236, 15);
    i16(238, 60);
    i16(240, 120);
    i16(242, 7);
    i16(244, 0);
    i16(246, 0);
    text(248, "1234");
    u32(252, 115200);
    u32(256, 1700000000u + quint32(seed));
    // These two come last in the text although their image offsets lie before 232. The -4 is
    // written as text "-4" and stored as FC FF.
    i16(228, 1);
    i16(230, -4);
    c.Text = lines.join(crlf ? "\r\n" : "\r");
    return c;
}

// Numbering goes on from the records already held, so a second call with the same ids and
// firstSeconds continues the series. ids must be above 0. With ids 3, record 7 has id 2, time
// firstSeconds + 120 and value 3.5.
void LoadSimRecords(TSimDevice& d, int count, int ids, std::uint32_t firstSeconds)
{
    const size_t base = d.Records.size();
    for (int i = 0; i < count; ++i) {
        const size_t n = base + size_t(i);
        TLoggedRecord r;
        r.DataId = qint16(1 + int(n % size_t(ids)));
        r.Seconds = firstSeconds + quint32(n / size_t(ids)) * 60u;
        r.Value = float(n) * 0.5f;
        d.Records.push_back(r);
    }
}

void LoadSimImages(TSimDevice& d, int count, std::uint32_t firstSeconds)
{
    for (int i = 0; i < count; ++i) {
        TSimImage img;
        img.Seconds = firstSeconds + quint32(i) * 3600u;
        // JPEG start and end markers around pattern bytes, not a decodable picture. Sizes are 304,
        // 554, 804 and so on, so the first fits one 480-byte block and the second does not.
        img.Jpeg = "\xFF\xD8" + Pattern(300 + 250 * i, i) + "\xFF\xD9";
        d.Images.push_back(img);
    }
}
