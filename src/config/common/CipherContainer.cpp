#include "CipherContainer.h"

#include "Burn.h"
#include "Digests.h"
#include "TCodec.h"

#include "Registry.h"

#include <QFile>

#include "SaveFileCommit.h"
#include "StaleReplaceFiles.h"

namespace {

constexpr int kPasswordLength = 32;
constexpr int kTrailerLength = 32;

} // namespace

QString FileCodecPassword(const QString& key)
{
    const QString constant = ReadRegString(QString::fromLatin1(kFileCodecConstantSetting),
                                           QString::fromLatin1(kFileCodecConstantDefault));
    QString joined = key + constant;
    QString password = joined.left(kPasswordLength);
    BurnText(joined);
    return password;
}

QByteArray EncryptContainer(const QByteArray& plain, const QString& key)
{
    TCodec codec;
    QString password = FileCodecPassword(key);
    codec.SetPassword(password);
    BurnText(password);
    // The record (bytes, then their digest text) is fed in two pieces, so
    // the plain bytes are not copied.
    const QByteArray trailer = Md5Hex(plain);
    return codec.EncryptMemory({QByteArrayView(plain), QByteArrayView(trailer)});
}

TContainerContent DecryptContainer(const QByteArray& container, const QString& key)
{
    TContainerContent content;
    if (container.size() < kContainerOverhead)
        return content;
    TCodec codec;
    QString password = FileCodecPassword(key);
    codec.SetPassword(password);
    BurnText(password);
    QByteArray record = codec.DecryptMemory(container);
    const qsizetype plainSize = record.size() - kTrailerLength;
    const bool match = plainSize >= 0
        && Md5Hex(record.constData(), plainSize) == QByteArray::fromRawData(record.constData() + plainSize, kTrailerLength);
    if (match) {
        content.Result = TContainerResult::Done;
        record.truncate(plainSize); // keeps the one allocation: no second copy of the content
        content.Plain = std::move(record);
        return content;
    }
    BurnBytes(record);
    return content;
}

bool ReadWholeFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One allocation of the final size, so no stray copy of the content is
    // left behind by a growing buffer.
    const qint64 size = file.size();
    bytes.resize(qsizetype(size));
    if (size > 0 && file.read(bytes.data(), size) != size) {
        BurnBytes(bytes);
        return false;
    }
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    // The new content goes to "<name>.XXXXXX" beside the file first; a run
    // stopped before the rename leaves it, and the note tells the next start
    // where to sweep. What an earlier run left here goes now.
    (void)RemoveStaleReplaceFilesOf(path);
    const TReplaceNote note(path);
    return WriteWholeFile(path, bytes);
}

TContainerResult EncryptFileWithKey(const QString& sourcePath, const QString& destPath, const QString& key)
{
    QByteArray plain;
    if (!ReadWholeFile(sourcePath, plain)) {
        BurnBytes(plain);
        return TContainerResult::Failed;
    }
    const QByteArray container = EncryptContainer(plain, key);
    BurnBytes(plain);
    return WriteFileAtomically(destPath, container) ? TContainerResult::Done : TContainerResult::Failed;
}

TContainerResult DecryptFileWithKey(const QString& sourcePath, const QString& destPath, const QString& key)
{
    QByteArray container;
    if (!ReadWholeFile(sourcePath, container))
        return TContainerResult::Failed;
    TContainerContent content = DecryptContainer(container, key);
    if (content.Result != TContainerResult::Done)
        return content.Result;
    const bool written = WriteFileAtomically(destPath, content.Plain);
    BurnBytes(content.Plain);
    return written ? TContainerResult::Done : TContainerResult::Failed;
}
