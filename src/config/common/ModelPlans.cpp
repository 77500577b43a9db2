/*
 * Builds the read and write step tables of the register-image models at compile time and gathers
 * them in kPlans, where a static_assert checks them. Lookups hand out pointers and spans into that
 * static table, so a plan stays valid for the whole run and nobody frees it. With a step in hand,
 * StepWords turns block bytes into words for sending and StoreStepWords puts received words back,
 * both low byte first. ChangedSectionMask and ImageBytesNeverWritten work from the same tables, so
 * editing a step changes their answers too.
 */
#include "ModelPlans.h"

#include <algorithm>
#include <vector>

namespace {

using namespace PlanRow;

constexpr TPlanSource kImage = TPlanSource::Image;
constexpr TPlanSpace kRegs = TPlanSpace::Registers;
constexpr TPlanSpace kMemory = TPlanSpace::Memory;
// In bytes, two to a register: 200 registers make 400.
constexpr quint32 kReadPiece = kMaxReadWords * 2;

// Every register-mirroring image is read whole, in pieces of at most 200 registers.
template <quint32 Size, quint32 Base>
constexpr auto WholeImageRead()
{
    // Chunked fills exactly N steps, so N has to come from the size: 1,280 bytes give 4 steps of
    // 400, 400, 400 and 80 bytes. A smaller N would drop the tail; a larger one would leave
    // zero-length steps, which StepsSound rejects.
    return Chunked<Pieces(Size, kReadPiece)>(kImage, 0, Size, kRegs, Base, kReadPiece);
}

// --- Tamrix K6 ------------------------------------------------------------
// Bytes 0-1 and 1122-1157 are never sent; register 141 := 1 closes the send.
constexpr auto kK6Read = WholeImageRead<kK6ImageSize, 1920>();
// Each register is the base plus First / 2: byte 1158 goes to 1920 + 579 = 2499. The registers are
// written out by hand, so one has to move whenever its first byte does.
constexpr TPlanStep kK6Write[] = {
    Regs(2, 94, 1921),     Regs(96, 328, 1968),    Regs(424, 328, 2132), Regs(752, 328, 2296),
    Regs(1080, 42, 2460),  Regs(1158, 122, 2499),  Constant(141, 1),
};

// --- Tamrix K4 ------------------------------------------------------------
// The four sensor records go first, bytes 2-7 after them; 0-1, 684-721 and 756-767 are never sent.
constexpr auto kK4Read = WholeImageRead<kK4ImageSize, 768>();
// A record of 164 bytes fills 82 registers, which is why the first four addresses lie 82 apart.
// Array order is sending order.
constexpr TPlanStep kK4Write[] = {
    Regs(8, 164, 772),  Regs(172, 164, 854), Regs(336, 164, 936), Regs(500, 164, 1018),
    Regs(2, 6, 769),    Regs(664, 20, 1100), Regs(722, 34, 1129), Constant(141, 1),
};

// --- Brellow --------------------------------------------------------------
// Bytes 20-21 and 916-933 are never sent.
constexpr auto kBrellowRead = WholeImageRead<kBrellowImageSize, 1920>();
// A gap in the bytes needs the same gap in the registers: the fifth step ends before byte 916 and
// register 2378, the sixth starts at byte 934 and register 2387, 18 bytes and 9 registers on.
constexpr TPlanStep kBrellowWrite[] = {
    Regs(0, 20, 1920),   Regs(22, 148, 1931),  Regs(170, 90, 2005),  Regs(260, 328, 2050),
    Regs(588, 328, 2214), Regs(934, 10, 2387), Regs(944, 336, 2392), Constant(141, 1),
};

// --- Quendal FX -----------------------------------------------------------
// Only bytes 0-599 mirror registers; 600-811 stay in the program.
constexpr auto kQuendalFXRead = WholeImageRead<600, 850>();
// No step has a mask bit, so StepSelected passes all six for any mask and ChangedSectionMask
// returns 0 for this model.
constexpr TPlanStep kQuendalFXWrite[] = {
    Regs(0, 32, 850),   Regs(32, 24, 866),   Regs(56, 200, 878),
    Regs(256, 200, 978), Regs(456, 96, 1078), Regs(552, 48, 1126),
};

// --- Brellow FX -----------------------------------------------------------
// Eight sections, sent in byte order, which is not the order of their bits.
constexpr auto kBrellowFXRead = WholeImageRead<kBrellowFXImageSize, 1960>();
// The bit, not the position, identifies a section: bytes 44-363 go second but belong to bit 3.
// Together the eight bits make up the DefinedMask 0xFF in kPlans.
constexpr TPlanStep kBrellowFXWrite[] = {
    Regs(0, 44, 1960, 0x01),     Regs(44, 320, 1982, 0x08),   Regs(364, 240, 2142, 0x10),
    Regs(604, 248, 2262, 0x20),  Regs(852, 120, 2386, 0x40),  Regs(972, 200, 2446, 0x02),
    Regs(1172, 400, 2546, 0x80), Regs(1572, 44, 2746, 0x04),
};

// --- Tamrix K4 FX ---------------------------------------------------------
// Twelve sections in ascending bit order.
constexpr auto kK4FXRead = WholeImageRead<kK4FXImageSize, 850>();
constexpr auto kK4FXWrite = [] {
    std::array<TPlanStep, 12> s{};
    s[0] = Regs(0, 32, 850, 1u << 0);
    s[1] = Regs(32, 24, 866, 1u << 1);
    // Six sections of 72 bytes, or 36 registers: k = 5 takes bytes 416-487 to register 1058 under
    // bit 7.
    for (quint32 k = 0; k < 6; ++k)
        s[2 + k] = Regs(56 + 72 * k, 72, 878 + 36 * k, 1u << (2 + k));
    s[8] = Regs(488, 8, 1094, 1u << 8);
    s[9] = Regs(496, 96, 1098, 1u << 9);
    s[10] = Regs(592, 192, 1146, 1u << 10);
    s[11] = Regs(784, 28, 1242, 1u << 11);
    return s;
}();

// --- Tamrix K9FX ----------------------------------------------------------
// Bytes 0-7399 mirror registers 3000-6699; the two lookup tables live in
// device memory at 0x7000 and 0x77D0; the sampler block is 70 registers at
// 9900. The reader takes the tables back from where the writer puts them.
constexpr quint32 kK9FXTable1Memory = 0x7000;
// Directly behind the first table: 0x7000 + 2,000 = 0x77D0.
constexpr quint32 kK9FXTable2Memory = 0x77D0;
constexpr quint32 kK9FXTableSize = 2000;
constexpr quint32 kK9FXSamplerRegister = 9900;

constexpr auto kK9FXRead = [] {
    const auto regs = Chunked<Pieces(7400, kReadPiece)>(kImage, 0, 7400, kRegs, 3000, kReadPiece);
    // Memory addresses count bytes, so they advance by 200 a piece, while a register address
    // advances by half the byte count. The 10 is fixed by hand and must follow kK9FXTableSize.
    const auto t1 = Chunked<10>(kImage, 7400, kK9FXTableSize, kMemory, kK9FXTable1Memory, kMaxMemoryPiece);
    const auto t2 = Chunked<10>(kImage, 9400, kK9FXTableSize, kMemory, kK9FXTable2Memory, kMaxMemoryPiece);
    std::array<TPlanStep, 1> sampler{};
    // First counts from the start of the sampler block here, not from the start of the image.
    sampler[0] = Regs(0, kK9FXSamplerBlockSize, kK9FXSamplerRegister, 0, TPlanSource::SamplerBlock);
    sampler[0].Condition = TPlanCondition::SamplerPresent;
    return Join(Join(regs, t1), Join(t2, sampler));
}();

// Bit 0, bits 2-21 in order, and bit 1 (bytes 400-799) last of all. The
// sensor, alarm and lookup-table texts are shown whether or not their bit is set.
constexpr auto kK9FXWrite = [] {
    // The size must equal the number of steps added below: 6 + 10 + 2 + 10 + 10 + 1 + 1 = 40. One
    // step more would write past the array and stop the compile-time evaluation; one less would
    // leave a zero-length step for StepsSound to reject.
    std::array<TPlanStep, 40> s{};
    std::size_t n = 0;
    s[n++] = Regs(0, 400, 3000, 1u << 0);
    s[n++] = Regs(800, 400, 3400, 1u << 2);
    s[n++] = Regs(1200, 400, 3600, 1u << 3);
    s[n++] = Regs(1600, 400, 3800, 1u << 4);
    s[n++] = Regs(2000, 300, 4000, 1u << 5);
    s[n++] = Regs(2300, 300, 4150, 1u << 6);
    // Ten sections of 400 bytes, labelled with odd sensor numbers: k = 3 sends bytes 3800-4199 to
    // register 4900 under bit 10, as sensor 7.
    for (quint32 k = 0; k < 10; ++k)
        s[n++] = Noted(Regs(2600 + 400 * k, 400, 4300 + 200 * k, 1u << (7 + k)), TPlanNote::Sensor, qint32(2 * k + 1));
    for (quint32 j = 0; j < 2; ++j)
        s[n++] = Noted(Regs(6600 + 400 * j, 400, 6300 + 200 * j, 1u << (17 + j)), TPlanNote::Alarm, qint32(1 + 20 * j));
    // All ten pieces share bit 19, so the mask selects the table as a whole. The note's argument
    // is the piece's offset, 0 to 1,800.
    for (quint32 off = 0; off < kK9FXTableSize; off += kMaxMemoryPiece)
        s[n++] = Noted(Memory(7400 + off, kMaxMemoryPiece, kK9FXTable1Memory + off, 1u << 19), TPlanNote::LookupTable1,
                       qint32(off), qint32(kK9FXTableSize));
    for (quint32 off = 0; off < kK9FXTableSize; off += kMaxMemoryPiece)
        s[n++] = Noted(Memory(9400 + off, kMaxMemoryPiece, kK9FXTable2Memory + off, 1u << 20), TPlanNote::LookupTable2,
                       qint32(off), qint32(kK9FXTableSize));
    // n goes up only on the next line, so both lines work on the same step.
    s[n] = Regs(0, kK9FXSamplerBlockSize, kK9FXSamplerRegister, 1u << 21, TPlanSource::SamplerBlock);
    s[n++].Condition = TPlanCondition::SamplerPresent;
    s[n++] = Regs(400, 400, 3200, 1u << 1);
    return s;
}();

// --- Tamrix K9X -----------------------------------------------------------
// Bytes 20-21, 28-99 and bytes 80-159 of every sensor record are never sent;
// the lookup-table block goes to device memory 0x7400 in pieces of 200 bytes.
constexpr quint32 kK9XLookupMemory = 0x7400;

// 25 register pieces fill the image, then 13 memory pieces fill the lookup block, with First
// starting again at 0.
constexpr auto kK9XRead = Join(WholeImageRead<kK9XImageSize, 3000>(),
                               Chunked<Pieces(kK9XLookupBlockSize, kMaxMemoryPiece)>(
                                   TPlanSource::LookupBlock, 0, kK9XLookupBlockSize, kMemory, kK9XLookupMemory,
                                   kMaxMemoryPiece));

constexpr auto kK9XWrite = [] {
    // 8 leading steps, two for each of the 20 sensors and 13 lookup pieces: 61 in all.
    std::array<TPlanStep, 8 + 2 * 20 + Pieces(kK9XLookupBlockSize, kMaxMemoryPiece)> s{};
    std::size_t n = 0;
    s[n++] = Regs(0, 20, 3000);
    s[n++] = Regs(22, 6, 3011);
    s[n++] = Regs(100, 56, 3050);
    s[n++] = Regs(156, 348, 3078);
    s[n++] = Regs(504, 296, 3252);
    s[n++] = Regs(800, 400, 3400);
    s[n++] = Regs(1200, 400, 3600);
    s[n++] = Regs(1600, 400, 3800);
    for (quint32 sensor = 1; sensor <= 20; ++sensor) {
        const quint32 x = 2000 + 400 * (sensor - 1);
        const quint32 reg = 4000 + 200 * (sensor - 1);
        s[n++] = Noted(Regs(x, 80, reg), TPlanNote::Sensor, qint32(sensor));
        // Skips 80 bytes in the image and the matching 40 registers: sensor 2 sends bytes
        // 2400-2479 to 4200 and 2560-2799 to 4280. Without a note on this half, the sensor text is
        // set once per record.
        s[n++] = Regs(x + 160, 240, reg + 80);
    }
    for (quint32 off = 0; off < kK9XLookupBlockSize; off += kMaxMemoryPiece) {
        // 2,560 is no multiple of 200, so the piece at offset 2,400 is cut to 160 bytes.
        const quint32 piece = std::min(kMaxMemoryPiece, kK9XLookupBlockSize - off);
        s[n++] = Noted(Memory(off, piece, kK9XLookupMemory + off, 0, TPlanSource::LookupBlock), TPlanNote::LookupTable,
                       qint32(off), qint32(kK9XLookupBlockSize));
    }
    return s;
}();

// Every step must stay inside its block and inside the request limits.
constexpr quint32 SourceSize(const TImagePlan& p, TPlanSource source)
{
    // A model without a lookup or sampler block has size 0 there, so a step naming that block
    // fails the bounds check. The 2 for Constant matches the length PlanRow::Constant sets.
    switch (source) {
    case TPlanSource::Image:
        return p.ImageSize;
    case TPlanSource::LookupBlock:
        return p.LookupBlockSize;
    case TPlanSource::SamplerBlock:
        return p.SamplerBlockSize;
    case TPlanSource::Constant:
        return 2;
    }
    return 0;
}

constexpr bool StepsSound(const TImagePlan& p, std::span<const TPlanStep> steps, quint32 maxWords)
{
    for (const TPlanStep& s : steps) {
        // First is compared before it is subtracted, because the unsigned difference would
        // otherwise wrap to a huge number and let the step through.
        if (s.Length == 0 || s.First > SourceSize(p, s.Source) || s.Length > SourceSize(p, s.Source) - s.First)
            return false;
        // An odd first byte or length would split a register in two.
        if (s.Space == TPlanSpace::Registers && (s.First % 2 != 0 || s.Length % 2 != 0 || s.Words() > maxWords))
            return false;
        if (s.Space == TPlanSpace::Memory && s.Length > kMaxMemoryPiece)
            return false;
        // Clearing the lowest set bit must leave nothing: 0x04 passes, while 0x06 & 0x05 leaves
        // 0x04 and fails.
        if (s.MaskBit != 0 && (s.MaskBit & (s.MaskBit - 1)) != 0)
            return false;
        if (s.MaskBit != 0 && (p.DefinedMask & s.MaskBit) == 0)
            return false;
    }
    return true;
}

// Entries are positional and follow the member order of TImagePlan, with the read steps before the
// write steps. DefinedMask has to include each bit the model's write steps use, or the build
// fails.
constexpr TImagePlan kPlans[] = {
    {kLoggerTypeK6, "Tamrix K6", kK6ImageSize, 1920, 0, 0, false, 0, TReadNote::Plain, kK6Read, kK6Write},
    {kLoggerTypeK4, "Tamrix K4", kK4ImageSize, 768, 0, 0, false, 0, TReadNote::Plain, kK4Read, kK4Write},
    {kLoggerTypeK9X, "Tamrix K9X", kK9XImageSize, 3000, kK9XLookupBlockSize, 0, false, 0, TReadNote::Plain, kK9XRead,
     kK9XWrite},
    {kLoggerTypeBrellow, "Brellow", kBrellowImageSize, 1920, 0, 0, false, 0, TReadNote::Plain, kBrellowRead,
     kBrellowWrite},
    {kLoggerTypeK4FX, "Tamrix K4FX", kK4FXImageSize, 850, 0, 0, true, 0xFFF, TReadNote::IncludingSensors, kK4FXRead,
     kK4FXWrite},
    {kLoggerTypeK9FX, "Tamrix K9FX", kK9FXImageSize, 3000, 0, kK9FXSamplerBlockSize, true, 0x3FFFFF, TReadNote::Plain,
     kK9FXRead, kK9FXWrite},
    {kLoggerTypeBrellowFX, "Brellow FX", kBrellowFXImageSize, 1960, 0, 0, true, 0xFF, TReadNote::IncludingSensors,
     kBrellowFXRead, kBrellowFXWrite},
    {kLoggerTypeQuendalFX, "Quendal FX", kQuendalFXImageSize, 850, 0, 0, false, 0, TReadNote::Plain, kQuendalFXRead,
     kQuendalFXWrite},
};

// Reads and writes have separate limits, 200 and 240 words, so a step that passes as a write may
// be too long as a read.
constexpr bool PlansSound()
{
    for (const TImagePlan& p : kPlans) {
        if (!StepsSound(p, p.Read, kMaxReadWords) || !StepsSound(p, p.Write, kMaxWriteWords))
            return false;
    }
    return true;
}
static_assert(PlansSound(), "a plan step leaves its block or exceeds a request limit");

} // namespace

// The result points into kPlans; test it for nullptr before walking the steps.
const TImagePlan* PlanForLoggerType(qint32 loggerType)
{
    for (const TImagePlan& p : kPlans) {
        if (p.LoggerType == loggerType)
            return &p;
    }
    return nullptr;
}

std::span<const TImagePlan> AllImagePlans()
{
    return kPlans;
}

// Compares the bytes behind each masked write step. On a K9FX, a change in byte 450 falls in the
// step for bytes 400-799 and gives 0x02; one in byte 7650 falls in a table piece and gives bit 19.
quint32 ChangedSectionMask(const TImagePlan& plan, QByteArrayView before, QByteArrayView after,
                           QByteArrayView samplerBefore, QByteArrayView samplerAfter)
{
    quint32 mask = 0;
    for (const TPlanStep& s : plan.Write) {
        // Several steps may share a bit, and the first difference settles it, so the remaining
        // pieces need no comparison.
        if (s.MaskBit == 0 || (mask & s.MaskBit) != 0)
            continue;
        QByteArrayView a = before;
        QByteArrayView b = after;
        if (s.Source == TPlanSource::SamplerBlock) {
            a = samplerBefore;
            b = samplerAfter;
        } else if (s.Source != TPlanSource::Image) {
            continue;
        }
        const qsizetype end = qsizetype(s.First) + qsizetype(s.Length);
        const bool aHolds = a.size() >= end;
        const bool bHolds = b.size() >= end;
        // Past the first test both sides agree, so aHolds alone shows that both slices are in
        // range. If neither copy holds the section, the bit stays clear.
        if (aHolds != bHolds || (aHolds && a.sliced(s.First, s.Length) != b.sliced(s.First, s.Length)))
            mask |= s.MaskBit;
    }
    return mask;
}

QList<std::pair<quint32, quint32>> ImageBytesNeverWritten(const TImagePlan& plan)
{
    // 1: read from the logger; 2: written too.
    std::vector<int> bytes(plan.ImageSize, 0);
    // Later marks overwrite earlier ones, so reads must be marked before writes; the other way
    // round, sent bytes would be reported as never written.
    const auto mark = [&bytes, &plan](std::span<const TPlanStep> steps, int mark) {
        for (const TPlanStep& step : steps) {
            if (step.Source != TPlanSource::Image)
                continue;
            for (quint32 b = step.First; b < step.First + step.Length && b < plan.ImageSize; ++b)
                bytes[b] = mark;
        }
    };
    mark(plan.Read, 1);
    mark(plan.Write, 2);
    QList<std::pair<quint32, quint32>> runs;
    // The inner loop moves b to the end of a run, so the header has no increment. The K6 yields
    // (0, 2) and (1122, 36); the Quendal FX yields nothing, as its bytes 600-811 keep mark 0.
    for (quint32 b = 0; b < plan.ImageSize;) {
        if (bytes[b] != 1) {
            ++b;
            continue;
        }
        const quint32 first = b;
        while (b < plan.ImageSize && bytes[b] == 1)
            ++b;
        runs.append({first, b - first});
    }
    return runs;
}

QList<quint16> StepWords(const TPlanStep& step, QByteArrayView block)
{
    if (step.Source == TPlanSource::Constant)
        return {step.Value};
    const qsizetype end = qsizetype(step.First) + qsizetype(step.Length);
    // An empty list therefore means the step cannot be sent, not that there is nothing to send.
    if (block.size() < end)
        return {};
    QList<quint16> words;
    words.reserve(step.Words());
    for (quint32 i = 0; i < step.Length; i += 2) {
        // The quint8 casts keep a byte of 0x80 or more from being sign-extended into the other
        // half: bytes 0x34, 0x92 give 0x9234. An odd length gets a zero high byte in its last
        // word.
        const quint16 lo = quint8(block[step.First + i]);
        const quint16 hi = i + 1 < step.Length ? quint8(block[step.First + i + 1]) : 0;
        words.append(quint16(lo | (hi << 8)));
    }
    return words;
}

bool StoreStepWords(QByteArray& block, const TPlanStep& step, const QList<quint16>& words)
{
    // Both this check and the size check come before the first write, which is what leaves the
    // block untouched on failure.
    if (step.Source == TPlanSource::Constant || quint32(words.size()) != step.Words())
        return false;
    const qsizetype end = qsizetype(step.First) + qsizetype(step.Length);
    if (block.size() < end)
        return false;
    // The inverse of StepWords: for First = 22, a first word of 0x9234 puts 0x34 in byte 22 and
    // 0x92 in byte 23.
    for (quint32 i = 0; i < step.Length; ++i) {
        const quint16 w = words[qsizetype(i / 2)];
        block[step.First + i] = char(i % 2 == 0 ? (w & 0xFF) : (w >> 8));
    }
    return true;
}
