/*
 * Checks whether a WAV file can serve as a logger message and turns its samples into a paged sound
 * file. WaveToSoundFile drives the whole path: CheckWaveFile loads the file into memory,
 * CheckWaveBytes lets libsndfile parse it through the Mem callbacks, SoundFileBytes lays out the
 * pages, and the result is written beside the WAV file. A refused file ends the path at the check,
 * with the reason in its labels. The library's function table is the one state shared between
 * calls.
 */
#include "SoundFile.h"
#include "SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <sndfile.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The sound library and the codecs it brings are loaded when a sound file is
// first read, not at the program's start: few sessions read one.
struct TSoundLibrary {
    // decltype takes just the types from sndfile.h, so naming the functions here does not link the
    // program to the library.
    decltype(&sf_open_virtual) OpenVirtual = nullptr;
    decltype(&sf_read_raw) ReadRaw = nullptr;
    decltype(&sf_close) Close = nullptr;

    [[nodiscard]] bool Loaded() const { return OpenVirtual && ReadRaw && Close; }
};

const TSoundLibrary& SoundLibrary()
{
    // Built once, at the first call, and a failed load is kept as well: later calls get the same
    // empty table without trying again. The handle stays open because the three pointers lead into
    // the library.
    static const TSoundLibrary library = [] {
        TSoundLibrary l;
        void* handle = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return l;
        l.OpenVirtual = reinterpret_cast<decltype(&sf_open_virtual)>(dlsym(handle, "sf_open_virtual"));
        l.ReadRaw = reinterpret_cast<decltype(&sf_read_raw)>(dlsym(handle, "sf_read_raw"));
        l.Close = reinterpret_cast<decltype(&sf_close)>(dlsym(handle, "sf_close"));
        return l;
    }();
    return library;
}

// unique_ptr calls this for a non-null handle only, and such a handle exists only after Loaded()
// has found Close set.
struct TSndCloser {
    void operator()(SNDFILE* f) const { SoundLibrary().Close(f); }
};

int BitsOf(int subFormat)
{
    switch (subFormat) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 8;
    default:
        return 16;
    }
}

bool IsPcm(int subFormat)
{
    switch (subFormat) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
        return true;
    default:
        return false;
    }
}

// Seconds with at most two decimals and no forced digits: 1.5, .25, 2.
QString LengthText(double seconds)
{
    // Two decimals are forced first, then trimmed: 2 gives "2.00" and "2", 1.5 gives "1.50" and
    // "1.5", 0.25 gives ".25". Zero becomes "0" before the leading-zero test and so keeps its
    // digit.
    QString text = QLocale().toString(std::round(seconds * 100.0) / 100.0, 'f', 2);
    const QString point = QLocale().decimalPoint();
    if (text.endsWith(QStringLiteral("00")))
        text.chop(3);
    else if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.startsWith(QLatin1Char('0') + point))
        text.remove(0, 1);
    return text;
}

// libsndfile reading from a byte array.
struct TMemoryWave {
    // Borrowed: the array must outlive the SNDFILE that reads through it.
    const QByteArray* Bytes;
    sf_count_t Pos = 0;
};

sf_count_t MemLength(void* user)
{
    return static_cast<TMemoryWave*>(user)->Bytes->size();
}

sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
{
    auto* m = static_cast<TMemoryWave*>(user);
    const sf_count_t base = whence == SEEK_CUR ? m->Pos : whence == SEEK_END ? m->Bytes->size() : 0;
    // Pos stays within 0 and the size, which MemRead needs for its remaining count: 20 past the
    // end of 100 bytes lands on 100.
    m->Pos = std::clamp<sf_count_t>(base + offset, 0, m->Bytes->size());
    return m->Pos;
}

sf_count_t MemRead(void* to, sf_count_t count, void* user)
{
    auto* m = static_cast<TMemoryWave*>(user);
    // A read across the end is cut short: at 90 of 100 bytes, a request for 16 gives 10, and the
    // next one 0.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, m->Bytes->size() - m->Pos);
    std::memcpy(to, m->Bytes->constData() + m->Pos, size_t(n));
    m->Pos += n;
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemTell(void* user)
{
    return static_cast<TMemoryWave*>(user)->Pos;
}

// The longest sound file holds 255 pages; a WAV file this large is no
// message for the logger.
constexpr qint64 kLargestWaveFile = 16 * 1024 * 1024;

} // namespace

TWaveCheck CheckWaveFile(const QString& path)
{
    QFile file(path);
    // The size is tested before readAll, so a huge file is refused without being loaded.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestWaveFile) {
        TWaveCheck check;
        check.HeaderError = QStringLiteral("Not a RIFF file!");
        return check;
    }
    return CheckWaveBytes(file.readAll());
}

TWaveCheck CheckWaveBytes(const QByteArray& bytes)
{
    TWaveCheck check;
    const QByteArray head = bytes.left(16);
    if (!head.startsWith("RIFF")) {
        check.HeaderError = QStringLiteral("Not a RIFF file!");
        return check;
    }
    if (head.mid(8, 4) != "WAVE") {
        check.HeaderError = QStringLiteral("Not a WAVE file!");
        return check;
    }
    const TSoundLibrary& library = SoundLibrary();
    if (!library.Loaded()) {
        check.HeaderError = QStringLiteral("The sound library libsndfile.so.1 cannot be loaded");
        return check;
    }
    SF_INFO info{};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    TMemoryWave memory{&bytes};
    // Declared after memory and so destroyed before it: the library closes while its callbacks
    // still have their data.
    std::unique_ptr<SNDFILE, TSndCloser> sound(library.OpenVirtual(&io, SFM_READ, &info, &memory));
    if (!sound || (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV || info.channels <= 0 || info.samplerate <= 0) {
        check.HeaderError = QStringLiteral("Format not found");
        return check;
    }
    const int sub = info.format & SF_FORMAT_SUBMASK;
    check.FormatOk = IsPcm(sub);
    check.Format = check.FormatOk ? QStringLiteral("PCM") : QStringLiteral("Not PCM!");
    check.ChannelsOk = info.channels == 1;
    check.Channels = check.ChannelsOk ? QStringLiteral("mono") : QStringLiteral("stereo");
    const int bits = BitsOf(sub);
    check.SampleRateOk = info.samplerate == 11025 && bits == 8;
    check.SampleRate = QLocale().toString(info.samplerate / 1000.0, 'f', 3) + QStringLiteral(" kHz") +
                       (bits == 8 ? QStringLiteral(" 8 bps") : QStringLiteral(" 16 bps"));
    const qint64 blockAlign = qint64(info.channels) * (bits / 8);
    check.DataBytes = qint64(info.frames) * blockAlign;
    check.Length = LengthText(double(info.frames) / info.samplerate);
    if (!check.Usable())
        return check;
    check.Samples.resize(check.DataBytes);
    const sf_count_t got = library.ReadRaw(sound.get(), check.Samples.data(), check.DataBytes);
    // The header may promise more than the file holds; the samples and DataBytes follow what was
    // really read, and an error result counts as none.
    check.Samples.truncate(qMax<sf_count_t>(got, 0));
    check.DataBytes = check.Samples.size();
    return check;
}

int SoundFilePages(qint64 sampleBytes)
{
    // Capped before the cast, so a very large size cannot overflow int.
    return int(qMin<qint64>(sampleBytes / kSoundPageBytes, kSoundMaxPages));
}

QByteArray SoundFileBytes(const QByteArray& samples)
{
    const int pages = SoundFilePages(samples.size());
    // For 22,050 samples: 41 pages take 21,648, the rest is 402, so 402 + 257 = 659 bytes of
    // silence follow and the file has 2 + 21,648 + 659 = 22,309 bytes.
    const qint64 rest = samples.size() % kSoundPageBytes;
    QByteArray out;
    out.reserve(2 + pages * kSoundPageBytes + (rest > 0 ? rest + 257 : 0));
    out.append(char(0x00));
    out.append(char(pages));
    out.append(samples.left(qsizetype(pages) * kSoundPageBytes));
    if (rest > 0)
        out.append(QByteArray(rest + 257, char(0x80)));
    return out;
}

int PartitionPageLimit(int partition)
{
    switch (partition) {
    case 0: return 21;
    case 1: return 42;
    case 2: return 63;
    case 3: return 105;
    default: return -1;
    }
}

QString SoundFilePath(const QString& wavPath)
{
    const QFileInfo info(wavPath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "a.b.wav" gives "a.b.lsf". A name whose only dot comes first,
    // such as ".wav", is kept whole.
    const QString stem = dot > 0 ? name.left(dot) : name;
    return info.dir().filePath(stem + QStringLiteral(".lsf"));
}

TSoundFileResult WaveToSoundFile(const QString& wavPath, int partition)
{
    TSoundFileResult result;
    result.Check = CheckWaveFile(wavPath);
    if (!result.Check.Usable())
        return result;
    const QByteArray bytes = SoundFileBytes(result.Check.Samples);
    if (!WriteWholeFile(SoundFilePath(wavPath), bytes, &result.Error))
        return result;
    result.Written = true;
    result.Bytes = bytes;
    result.Pages = SoundFilePages(result.Check.Samples.size());
    const int limit = PartitionPageLimit(partition);
    // 41 pages fit partition 1 (42) but not partition 0 (21).
    result.Fits = limit < 0 || result.Pages <= limit;
    return result;
}
