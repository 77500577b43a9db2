// ctest-label: regional
#include "SoundFile.h"

#include "TestSupport.h"
#include "WavFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QLocale>

#include <gtest/gtest.h>

namespace sound_file_test {

namespace {

// Checks the layout SoundFileBytes builds: a zero byte, the page count in one byte, whole pages of
// 528 sample bytes, then a tail of 0x80.
TEST(SoundFile, SizesAroundThePages)
{
    struct TCase {
        qint64 N;
        int Pages;
        qint64 FileBytes;
    };
    // 11025 samples make 20 pages (10560 bytes) with 465 left over, and the file is 2 + 11025 +
    // 257 = 11284 bytes. A length that is an exact multiple, such as 11088 = 21 * 528, gets no
    // tail at all. The count must fit one byte, so 300 pages are cut to 255, again without a tail.
    const TCase cases[] = {{11025, 20, 11284}, {11088, 21, 11090}, {527, 0, 786}, {0, 0, 2}, {528, 1, 530},
                           {255 * 528 + 10, 255, 2 + 255 * 528 + 267}, {300 * 528, 255, 2 + 255 * 528}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.N);
        QByteArray samples(c.N, char(0x41));
        const QByteArray lsf = SoundFileBytes(samples);
        EXPECT_EQ(lsf.size(), c.FileBytes);
        ASSERT_GE(lsf.size(), 2);
        EXPECT_EQ(quint8(lsf[0]), 0x00);
        EXPECT_EQ(quint8(lsf[1]), c.Pages);
        // The tail spans the left-over samples plus 257 bytes, 465 + 257 = 722 for the first case.
        // Samples are 0x41, so expecting 0x80 throughout shows that a partial page is blanked and
        // not carried over.
        const qint64 tail = lsf.size() - 2 - qint64(c.Pages) * 528;
        EXPECT_EQ(lsf.mid(2 + c.Pages * 528), QByteArray(tail, char(0x80)));
    }
}

TEST(SoundFile, PartitionLimits)
{
    // Limits count 528-byte pages. Partition 0 takes 21 pages, or 11088 bytes, just enough for one
    // second at 11025 bytes a second.
    EXPECT_EQ(PartitionPageLimit(0), 21);
    EXPECT_EQ(PartitionPageLimit(1), 42);
    EXPECT_EQ(PartitionPageLimit(2), 63);
    EXPECT_EQ(PartitionPageLimit(3), 105);
}

TEST(SoundFile, ConvertsOrRefusesWavFiles)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // texts and typing with a decimal point
    QTemporaryDir dir;
    struct TCase {
        const char* Name;
        QByteArray File;
        int Partition;
        bool Written;
        bool Fits;
        const char* Label; // the failing label's text, or the format label
        qint64 Samples;    // the sample bytes carried when written
    };
    TWav stereo;
    stereo.Channels = 2;
    TWav wide;
    wide.Bits = 16;
    TWav rate;
    rate.Rate = 22050;
    TWav fact;
    fact.Fact = true;
    TWav list;
    list.ListBeforeData = true;
    TWav mulaw;
    mulaw.Format = 7;
    mulaw.Fact = true;
    // One page over partition 0's limit of 21. The file is still written there; only Fits turns
    // false.
    TWav pages22;
    pages22.DataBytes = 22 * 528;
    // 100000 claimed bytes would be 189 pages, past partition 3's 105, so Fits holds only if the
    // 11025 bytes really present are counted. The next case claims the largest 32-bit size, which
    // would read as -1 if taken as signed.
    TWav truncated;
    truncated.ClaimedData = 100000;
    TWav hostile;
    hostile.ClaimedData = 0xFFFFFFFF;
    const TCase cases[] = {
        {"one second", MakeWav({}), 0, true, true, "PCM", 11025},
        {"stereo", MakeWav(stereo), 0, false, false, "stereo", 0},
        {"16 bit", MakeWav(wide), 0, false, false, "11.025 kHz 16 bps", 0},
        {"22 kHz", MakeWav(rate), 0, false, false, "22.050 kHz 8 bps", 0},
        {"fact chunk", MakeWav(fact), 0, true, true, "PCM", 11025},
        {"list chunk before data", MakeWav(list), 0, true, true, "PCM", 11025},
        {"not PCM but 8-bit mono", MakeWav(mulaw), 0, true, true, "Not PCM!", 11025},
        {"22 pages in partition 0", MakeWav(pages22), 0, true, false, "PCM", 22 * 528},
        {"22 pages in partition 1", MakeWav(pages22), 1, true, true, "PCM", 22 * 528},
        {"data size past the end", MakeWav(truncated), 3, true, true, "PCM", 11025},
        {"hostile data size", MakeWav(hostile), 3, true, true, "PCM", 11025},
        {"not RIFF", QByteArray("RIFX") + MakeWav({}).mid(4), 0, false, false, "Not a RIFF file!", 0},
        {"not WAVE", MakeWav({}).replace(8, 4, "AVI "), 0, false, false, "Not a WAVE file!", 0},
        {"no format chunk", MakeWav({}).left(12), 0, false, false, "Format not found", 0},
        {"empty file", QByteArray(), 0, false, false, "Not a RIFF file!", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString wav = dir.filePath(QString::fromLatin1(c.Name).replace(' ', '_') + ".wav");
        ASSERT_TRUE(WriteAll(wav, c.File));
        // Any earlier output is removed first, so the file's existence afterwards tells whether
        // this conversion wrote it.
        const QString lsf = SoundFilePath(wav);
        QFile::remove(lsf);
        const TSoundFileResult r = WaveToSoundFile(wav, c.Partition);
        EXPECT_EQ(r.Written, c.Written);
        EXPECT_EQ(r.Fits, c.Fits);
        EXPECT_EQ(QFile::exists(lsf), c.Written);
        const TWaveCheck& k = r.Check;
        // The expected text must equal one whole label, because a string list's contains compares
        // full entries and not parts of them.
        const QStringList labels{k.HeaderError, k.Format, k.Channels, k.SampleRate};
        // Rates in the user's number format.
        EXPECT_TRUE(labels.contains(QString::fromLatin1(c.Label).replace(QLatin1Char('.'), QLocale().decimalPoint())))
            << labels.join('|').toStdString();
        if (c.Written) {
            // Skips the four letters of the chunk name and the four size bytes to reach the
            // samples, wherever a fact or list chunk has pushed them.
            const QByteArray samples = c.File.mid(c.File.indexOf("data") + 8, c.Samples);
            EXPECT_EQ(ReadAll(lsf), SoundFileBytes(samples));
        }
    }
}

TEST(SoundFile, LabelsAndPaths)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // texts and typing with a decimal point
    QTemporaryDir dir;
    const QString wav = dir.filePath("one.second.wav");
    ASSERT_TRUE(WriteAll(wav, MakeWav({})));
    const TWaveCheck k = CheckWaveFile(wav);
    EXPECT_EQ(k.Channels, "mono");
    EXPECT_EQ(k.SampleRate, QStringLiteral("11") + QLocale().decimalPoint() + QStringLiteral("025 kHz 8 bps"));
    EXPECT_EQ(k.Length, "1");
    // Only the last extension is exchanged, so the dot inside the name stays, and a name without
    // an extension gains one.
    EXPECT_EQ(SoundFilePath(wav), dir.filePath("one.second.lsf"));
    EXPECT_EQ(SoundFilePath(dir.filePath("noext")), dir.filePath("noext.lsf"));

    TWav quarter;
    // Integer division gives 2756, plus 1 is 2757 bytes, just over a quarter of a second. The
    // length label drops the zero before the decimal point.
    quarter.DataBytes = 11025 / 4 + 1;
    ASSERT_TRUE(WriteAll(wav, MakeWav(quarter)));
    EXPECT_EQ(CheckWaveFile(wav).Length, QLocale().decimalPoint() + QStringLiteral("25"));

    // An existing sound file is replaced.
    ASSERT_TRUE(WriteAll(SoundFilePath(wav), QByteArray(50000, 'z')));
    ASSERT_TRUE(WaveToSoundFile(wav, 3).Written);
    // 2757 bytes are 5 pages (2640) and 117 left over: 2 + 2640 + 117 + 257 = 3016. Any remainder
    // of the 50000 old bytes would show in the size.
    EXPECT_EQ(ReadAll(SoundFilePath(wav)).size(), 2 + 5 * 528 + (2757 - 5 * 528) + 257);
}

} // namespace

} // namespace sound_file_test
