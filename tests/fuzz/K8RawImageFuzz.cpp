// fuzz-libs: config_k8 config_common core
// The K8 defaults file and a profile's stored copy are raw images read from
// disk, where they may be short, long or damaged, and every text field of
// an image holds whatever bytes the device or the file put there. The reader
// takes only whole images; the text fields read any bytes as a text that
// fits the field and write back without touching any other byte.
#include "K8ConfigFiles.h"
#include "K8Dictionary.h"
#include "K8Image.h"
#include "K8TextFields.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const std::vector<TK8Field>& TextFields()
{
    static const std::vector<TK8Field> fields = [] {
        std::vector<TK8Field> all;
        for (int index = 0; index < kK8ParameterCount; ++index)
            if (const auto f = K8FieldAt(index); f && f->Kind == TK8Kind::Text)
                all.push_back(*f);
        return all;
    }();
    return fields;
}

void CheckFile(const QByteArray& bytes)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    const QString path = folder.filePath(QStringLiteral("Config.TamrixK8cfg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    const TK8ImageFile loaded = LoadRawImageFile(path);
    if (bytes.size() == kK8ImageSize ? !(loaded.Status.Ok() && loaded.Image == bytes)
                                     : (loaded.Status.Code != TK8FileCode::WrongSize || !loaded.Image.isEmpty()))
        std::abort();
}

void CheckTexts(const QByteArray& bytes, unsigned pick)
{
    QByteArray image = bytes.left(kK8ImageSize);
    image.append(QByteArray(kK8ImageSize - image.size(), '\0'));
    const std::vector<TK8Field>& fields = TextFields();
    // A few fields per input keep the replay quick; the inputs pick them.
    for (unsigned i = 0; i < 8; ++i) {
        const TK8Field& f = fields[(pick + i * 97) % fields.size()];
        const QString text = ReadK8Text(image, f);
        if (text.size() > f.Size || text.contains(QChar(0)))
            std::abort();
    }
    // Write one field's text into another field and read it back.
    const TK8Field& from = fields[pick % fields.size()];
    const TK8Field& to = fields[(pick / 7) % fields.size()];
    const QString text = ReadK8Text(image, from);
    QByteArray written = image;
    WriteK8Text(written, to, text);
    if (written.size() != image.size() || written.left(to.Offset) != image.left(to.Offset)
        || written.mid(to.Offset + to.Size) != image.mid(to.Offset + to.Size) || written[to.Offset + to.Size - 1] != '\0')
        std::abort();
    // Every byte reads as one character and back, so the text comes back
    // whole, cut only to leave the field its NUL.
    const QString back = ReadK8Text(written, to);
    if (back != text.left(to.Size - 1))
        std::abort();
    // Writing what was read changes nothing any more.
    QByteArray again = written;
    WriteK8Text(again, to, back);
    if (again != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto pick = static_cast<unsigned>(qHash(bytes, 0));
    // A file on disk for one input in eight, which the input picks: the
    // disk, not the reader, would set the pace otherwise.
    if (pick % 8 == 0)
        CheckFile(bytes);
    CheckTexts(bytes, pick);
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    QByteArray image(kK8ImageSize, '\0');
    unsigned n = 0;
    for (const TK8Field& f : TextFields()) {
        // Texts of every length, some filling the field without a NUL, some
        // with the Windows-1252 letters and the code points it leaves undefined.
        const QByteArray text = QByteArray("Weir \x80\xE9\x81\x8D\x8F\x90\x9D gauge station 12345678901234567890")
                                    .left(int(n++ % (f.Size + 1)));
        std::copy(text.begin(), text.end(), image.begin() + f.Offset);
    }
    QByteArray erased(kK8ImageSize, '\xFF');
    return {image, erased, image.left(kK8ImageSize - 1), image + 'x', QByteArray()};
}
