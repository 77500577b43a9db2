// A serial number is taken, or refused naming the field it came from.
#include "TSerialNumber.h"

#include <gtest/gtest.h>

namespace tserialnumber_test {
namespace {

TEST(TSerialNumberTest, TakesWhatTheModelsFieldHoldsAndRefusesTheRest)
{
    using R = TSerialNumber::TRefusal;
    struct TCase {
        const char* Text; // UTF-8
        int Type;
        R Refusal;
    };
    const TCase cases[] = {
        {"K8W-0042", 17, R::None},                 // the K8's 8 characters
        {"K8W-10000", 17, R::TooLong},             // one more
        {"K8W-10000", 18, R::TooLong},             // the Pindrel keeps the K8's table
        {"K9F-0000000-0421", 13, R::None},         // the block's 16
        {"K9F-00000000-0421", 13, R::TooLong},     // one more
        {"GT-00000000-0421", 16, R::None},         // the Brellow GT's module file takes the block's number
        {"", 13, R::Empty},
        {"temp4711", 13, R::WorkingProfileName},
        {"TEMP123", 17, R::WorkingProfileName},    // the profile list ignores letter case
        {"Temp4711", 17, R::WorkingProfileName},
        {"temp", 17, R::KeptFolder},               // no working profile's name, but the data folder's Temp
        {"tempo", 17, R::None},                    // no digits: no working profile's name
        {"temperature", 13, R::None},              // only "temp" and digits is a working profile's form
        {"K9F-\xC5\x81" "042", 13, R::NotInCodePage}, // Ł
        {"K9F-\xC3\xA9" "042", 13, R::None},       // é is in the code page
        {"K9F/0042", 13, R::NotAFolderName},
        {"K9F-0042 ", 13, R::NotAFolderName},
        {"K9F:0042", 13, R::NotAFolderName},
        // What the profile list cannot hold as a key and a section.
        {"AB=12", 13, R::NotAListKey},
        {"[X]12", 13, R::NotAListKey},
        {"X12]", 13, R::NotAListKey},
        {"[X12", 13, R::NotAListKey},
        {";X12", 13, R::NotAListKey},
        {"Profiles", 13, R::NotAListKey},
        // The folders the program keeps in the data folder, in any letter case.
        {"Logs", 13, R::KeptFolder},
        {"logs", 17, R::KeptFolder},
        {"LOGS", 13, R::KeptFolder},
        {"Temp", 13, R::KeptFolder},
        {"TEMP", 17, R::KeptFolder},
        {"tEmP", 13, R::KeptFolder},
        {"Programs", 17, R::KeptFolder},
        {"sounds", 13, R::KeptFolder},
        {"DEFAULTS", 13, R::KeptFolder},
        {".package-Ab12Cd", 13, R::KeptFolder},       // a package being installed
        {"Logs1", 13, R::None},
        {"Temp5a", 13, R::None},
        {"X;12", 13, R::None},                     // inside, a semicolon is no comment
        {"X[12", 13, R::None},
        {"#12", 13, R::None},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TSerialNumber::TParsed p =
            TSerialNumber::Parse(QString::fromUtf8(c.Text), c.Type, QStringLiteral("Serial Number"));
        EXPECT_EQ(p.Refusal, c.Refusal) << p.Message.toStdString();
        EXPECT_EQ(p.Ok(), c.Refusal == R::None);
        if (p.Ok())
            EXPECT_EQ(p.Number->Text(), QString::fromUtf8(c.Text));
        else
            EXPECT_TRUE(p.Message.contains(QLatin1String("\"Serial Number\""))) << p.Message.toStdString();
    }
    // A number already on record or on a device: any width, the rest stands.
    EXPECT_TRUE(TSerialNumber::ParseAnyWidth(QStringLiteral("K9F-00000000-0421"), QStringLiteral("x")).Ok());
    EXPECT_FALSE(TSerialNumber::ParseAnyWidth(QStringLiteral("temp1"), QStringLiteral("x")).Ok());
    // A command's copy of its files, past any model's field.
    EXPECT_EQ(TSerialNumber::ParseAnyWidth(QStringLiteral(".command-files-Ab12Cd"), QStringLiteral("x")).Refusal,
              TSerialNumber::TRefusal::KeptFolder);
}

} // namespace
} // namespace tserialnumber_test
