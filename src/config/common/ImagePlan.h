#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <span>

// How one model's configuration travels between device and profile: which
// bytes of which block go to which registers or device memory, in which
// order, in which pieces. The reader (GetConfig) and the writer
// (SendConfig) both walk these steps, so the two can never disagree about
// where a byte lives. Register r of a block based at B holds bytes 2(r-B)
// and 2(r-B)+1 of it, low byte first.

// The block of the profile a step moves.
enum class TPlanSource : quint8 {
    Image,         // the model's configuration image
    LookupBlock,   // the separate lookup-table block (Tamrix K9X, 2,560 bytes)
    SamplerBlock,  // the separate sampler block (Tamrix K9FX with a sampler, 140 bytes)
    Constant,      // no block: the one word Value (written only)
};

enum class TPlanSpace : quint8 {
    Registers,  // 16-bit registers; Address is the first register
    Memory,     // device memory; Address is the first byte address
};

// When a step applies beyond its mask bit.
enum class TPlanCondition : quint8 {
    Always,
    SamplerPresent,  // logger type 13 whose log flags have bit 3 (the device has a sampler)
};

// The progress text shown before a step, whether or not its mask bit lets it run.
enum class TPlanNote : quint8 {
    None,
    Sensor,        // "Sending Sensor %d config" with NoteArg
    Alarm,         // "Sending Alarm %d config" with NoteArg
    LookupTable,   // "Sending Lookup Table (%d/%d bytes sent)" with NoteArg, NoteTotal
    LookupTable1,  // "Sending Lookup Table 1 (%d/%d bytes sent)"
    LookupTable2,  // "Sending Lookup Table 2 (%d/%d bytes sent)"
};

// The progress text of a read: "Getting Device Configuration (part %d of %d)",
// or the same "including Sensor Configuration".
enum class TReadNote : quint8 { Plain, IncludingSensors };

// One request: Length bytes of Source from byte First, to or from Space at Address.
struct TPlanStep {
    TPlanSource Source = TPlanSource::Image;
    quint32 First = 0;
    quint32 Length = 0;
    TPlanSpace Space = TPlanSpace::Registers;
    quint32 Address = 0;
    quint32 MaskBit = 0;  // the section-mask bit that selects the step; 0 = always sent
    TPlanCondition Condition = TPlanCondition::Always;
    quint16 Value = 0;    // the word of a Constant step
    TPlanNote Note = TPlanNote::None;
    qint32 NoteArg = 0;
    qint32 NoteTotal = 0;

    // 16-bit words of a register step (a Constant step is one word).
    [[nodiscard]] constexpr quint32 Words() const { return Source == TPlanSource::Constant ? 1 : (Length + 1) / 2; }
};

struct TImagePlan {
    qint32 LoggerType = 0;
    const char* ModelName = "";      // fills the %s of "Sending %s configuration"
    quint32 ImageSize = 0;
    quint32 BaseRegister = 0;
    quint32 LookupBlockSize = 0;     // 0 when the model has no separate lookup block
    quint32 SamplerBlockSize = 0;    // 0 when the model has no sampler block
    bool UsesMask = false;           // the writer honours the section mask
    quint32 DefinedMask = 0;         // the mask bits the model defines; others are ignored
    TReadNote ReadNote = TReadNote::Plain;
    std::span<const TPlanStep> Read = {};   // GetConfig: the image (and blocks) are zeroed first
    std::span<const TPlanStep> Write = {};  // SendConfig, in this order; the first failure ends it
};

// Largest request of each kind.
inline constexpr quint32 kMaxReadWords = 200;
inline constexpr quint32 kMaxWriteWords = 240;
inline constexpr quint32 kMaxMemoryPiece = 200;

// Whether a write step runs for a mask (steps without a bit always run; the
// step's Condition is the caller's to check).
[[nodiscard]] constexpr bool StepSelected(const TPlanStep& step, quint32 mask, bool usesMask)
{
    return step.MaskBit == 0 || !usesMask || (mask & step.MaskBit) != 0;
}

// Builders for the plan tables.
namespace PlanRow {

[[nodiscard]] constexpr TPlanStep Regs(quint32 first, quint32 length, quint32 reg, quint32 maskBit = 0,
                                       TPlanSource source = TPlanSource::Image)
{
    TPlanStep s;
    s.Source = source;
    s.First = first;
    s.Length = length;
    s.Space = TPlanSpace::Registers;
    s.Address = reg;
    s.MaskBit = maskBit;
    return s;
}

[[nodiscard]] constexpr TPlanStep Memory(quint32 first, quint32 length, quint32 address, quint32 maskBit = 0,
                                         TPlanSource source = TPlanSource::Image)
{
    TPlanStep s = Regs(first, length, address, maskBit, source);
    s.Space = TPlanSpace::Memory;
    return s;
}

[[nodiscard]] constexpr TPlanStep Constant(quint32 reg, quint16 value)
{
    TPlanStep s = Regs(0, 2, reg, 0, TPlanSource::Constant);
    s.Value = value;
    return s;
}

[[nodiscard]] constexpr TPlanStep Noted(TPlanStep s, TPlanNote note, qint32 arg, qint32 total = 0)
{
    s.Note = note;
    s.NoteArg = arg;
    s.NoteTotal = total;
    return s;
}

[[nodiscard]] constexpr quint32 Pieces(quint32 length, quint32 piece)
{
    return (length + piece - 1) / piece;
}

// Length bytes from first in pieces of at most piece bytes: register reads
// of piece / 2 registers, or memory pieces of piece bytes.
template <std::size_t N>
[[nodiscard]] constexpr std::array<TPlanStep, N> Chunked(TPlanSource source, quint32 first, quint32 length,
                                                         TPlanSpace space, quint32 address, quint32 piece)
{
    std::array<TPlanStep, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const quint32 at = quint32(i) * piece;
        const quint32 len = at < length ? (length - at < piece ? length - at : piece) : 0;
        TPlanStep s;
        s.Source = source;
        s.First = first + at;
        s.Length = len;
        s.Space = space;
        s.Address = address + (space == TPlanSpace::Registers ? at / 2 : at);
        out[i] = s;
    }
    return out;
}

template <std::size_t A, std::size_t B>
[[nodiscard]] constexpr std::array<TPlanStep, A + B> Join(const std::array<TPlanStep, A>& a,
                                                          const std::array<TPlanStep, B>& b)
{
    std::array<TPlanStep, A + B> out{};
    for (std::size_t i = 0; i < A; ++i)
        out[i] = a[i];
    for (std::size_t i = 0; i < B; ++i)
        out[A + i] = b[i];
    return out;
}

} // namespace PlanRow
