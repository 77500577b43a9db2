#pragma once

#include <QByteArray>
#include <QString>

// Audio messages for the logger's four message partitions. A message is
// prepared from a mono 11,025 Hz 8-bit WAV file as a sound file (".lsf"):
// 0x00, the page count P (whole pages of 528 sample bytes, at most 255), the
// samples of those pages, and when a part page r remains, r + 257 bytes of
// silence (0x80) that the count leaves out.

inline constexpr int kSoundPageBytes = 528;
inline constexpr int kSoundMaxPages = 255;

// What the header of a WAV file says, as the audio view shows it. Each
// label comes with whether its value is acceptable (shown in black) or not
// (red). HeaderError is set when the file is no WAV file at all; the other
// labels are then empty.
struct TWaveCheck {
    QString HeaderError; // "Not a RIFF file!", "Not a WAVE file!", "Format not found"
    QString Format;      // "PCM" or "Not PCM!"
    bool FormatOk = false;
    QString Channels;    // "mono" or "stereo"
    bool ChannelsOk = false;
    QString SampleRate;  // "11.025 kHz 8 bps"
    bool SampleRateOk = false;
    QString Length;      // seconds, "##.##"
    qint64 DataBytes = 0;
    QByteArray Samples;  // the raw 8-bit samples, when usable
    [[nodiscard]] bool Usable() const { return HeaderError.isEmpty() && ChannelsOk && SampleRateOk; }
};

// Reads a WAV file's header and, when it is usable, its samples. A file
// that cannot be read, or is far larger than any message, is no RIFF file.
[[nodiscard]] TWaveCheck CheckWaveFile(const QString& path);
[[nodiscard]] TWaveCheck CheckWaveBytes(const QByteArray& bytes);

// The sound file for the given sample bytes.
[[nodiscard]] QByteArray SoundFileBytes(const QByteArray& samples);
[[nodiscard]] int SoundFilePages(qint64 sampleBytes);
// The most pages a partition takes (21, 42, 63, 105); -1 for no limit.
[[nodiscard]] int PartitionPageLimit(int partition);
// The WAV file's path with its extension replaced by ".lsf".
[[nodiscard]] QString SoundFilePath(const QString& wavPath);

struct TSoundFileResult {
    TWaveCheck Check;
    bool Written = false;  // the sound file was written
    bool Fits = false;     // and fits the partition
    int Pages = 0;
    QString Error;         // a file that could not be written, with the reason
    QByteArray Bytes;      // what was written
};
// Converts a WAV file into its sound file beside it (replacing one that is
// there). Nothing is written for an unusable file; a file too long for the
// partition is written but does not fit.
[[nodiscard]] TSoundFileResult WaveToSoundFile(const QString& wavPath, int partition);
