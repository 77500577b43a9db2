/*
 * Checks how texts go into and out of the fixed-size text fields of a K8 image. Writing converts
 * to Windows-1252, cuts the text so that a NUL always fits and zeros the rest of the field;
 * reading also accepts a full field without a NUL. Ids that are unknown or not texts, and images
 * too short for the field, are left unchanged.
 */
#include "K8Dictionary.h"
#include "K8Image.h"
#include "K8TextFields.h"

#include <gtest/gtest.h>

namespace k8_text_fields_test {

namespace {

// Field is compared only when Written is true; otherwise the whole image must equal its earlier
// state.
struct TWriteCase {
    const char* Name;
    std::uint16_t Id;
    QString Text;
    bool Written;
    QByteArray Field; // the whole field afterwards
};

TEST(K8TextFields, WrittenTextsAreCutToKeepTheirNul)
{
    const QByteArray guard(4, char(0x5A));
    const TWriteCase cases[] = {
        {"short text zero-fills the field", 1005, QStringLiteral("abc"), true, QByteArray("abc") + QByteArray(18, '\0')},
        {"20 characters fit a 21-byte field", 1005, QString(20, 'n'), true, QByteArray(20, 'n') + QByteArray(1, '\0')},
        {"longer text is cut", 1005, QString(30, 'n'), true, QByteArray(20, 'n') + QByteArray(1, '\0')},
        {"host name of 40 in a 32-byte field", 41, QString(40, 'h'), true, QByteArray(31, 'h') + QByteArray(1, '\0')},
        {"catalogue code", 1020, QStringLiteral("MN01X"), true, QByteArray("MN01") + QByteArray(1, '\0')},
        {"Windows-1252 bytes", 8, QStringLiteral("Caf\u00e9 \u20ac"), true,
         QByteArray("Caf\xe9 \x80") + QByteArray(15, '\0')},
        {"embedded NUL ends the text", 8, QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), true,
         QByteArray("ab") + QByteArray(19, '\0')},
        {"empty", 8, QString(), true, QByteArray(21, '\0')},
        {"not a text", 31, QStringLiteral("12"), false, guard.left(2)},
        {"unknown id", 9, QStringLiteral("x"), false, {}},
    };
    for (const TWriteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The image is filled with a byte that is not zero, so missing zero-fill and stray writes
        // both show up.
        QByteArray image(kK8ImageSize, char(0x5A));
        const QByteArray before = image;
        EXPECT_EQ(WriteK8Text(image, c.Id, c.Text), c.Written);
        const auto f = K8FieldOf(c.Id);
        // This branch comes before f is used, because the unknown id 9 has no field to
        // dereference.
        if (!c.Written) {
            EXPECT_EQ(image, before);
            continue;
        }
        EXPECT_EQ(image.mid(f->Offset, f->Size).toHex(), c.Field.toHex());
        // Nothing outside the field changes.
        EXPECT_EQ(image.left(f->Offset), before.left(f->Offset));
        EXPECT_EQ(image.mid(f->Offset + f->Size), before.mid(f->Offset + f->Size));
    }
}

TEST(K8TextFields, ReadingStopsAtTheNulOrTheFieldEnd)
{
    QByteArray image(kK8ImageSize, '\0');
    const TK8Field name = *K8FieldOf(1005);
    image.replace(name.Offset, 21, QByteArray(21, 'x')); // filled by a device, no NUL
    image[name.Offset + 21] = 'U';                          // first byte of the units
    // The 'U' right behind the field must not appear in the result, so the field's size has to end
    // the reading.
    EXPECT_EQ(ReadK8Text(image, name), QString(21, 'x'));

    // The length 4 is given because the literal contains a NUL. Neither the 'z' after it nor the
    // old 'x' bytes may be read.
    image.replace(name.Offset, 4, QByteArray("\xe9t\0z", 4));
    EXPECT_EQ(ReadK8Text(image, name), QStringLiteral("\u00e9t"));

    // An image of 100 bytes ends before this field starts.
    EXPECT_TRUE(ReadK8Text(QByteArray(100, 'a'), name).isEmpty());
    QByteArray small(100, 'a');
    WriteK8Text(small, name, QStringLiteral("zz"));
    EXPECT_EQ(small, QByteArray(100, 'a'));
}

} // namespace

} // namespace k8_text_fields_test
