// ctest-label: regional
// ctest-regional-skip: UtcOffsetShown.
// (both tests give the editor the C, German and US forms themselves, with
// the process's own form left at C, so that a place that took the
// process's form instead fails too: the German and US reruns add nothing)
// A stored UTC offset (minutes, shown in hours) on every fixed-layout
// editor's page: the edit shows it exactly, whole, or marks it held and
// names the stored value in its tool tip; typed back as shown it stays as
// stored, and a typed offset is written.
#include "FixedEditorRig.h"

#include "BrellowFXImage.h"
#include "BrellowGTImage.h"
#include "BrellowImage.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "K4Image.h"
#include "K6Image.h"
#include "K9FXImage.h"
#include "K9XImage.h"
#include "QuendalFXImage.h"
#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include <QLineEdit>

#include <optional>
#include <span>

#include <gtest/gtest.h>

namespace utc_offset_shown_test {

namespace {

struct TOffsetCase {
    qint16 Minutes;
    const char* Exact;  // the hours that give the minutes back exactly
    const char* Held;   // what the page shows when it cannot show Exact
    const char* Stored = nullptr; // the tool tip's value, where neither gives it
};

// 615 minutes need six characters; 779, 20 and 5 minutes are no decimal
// number of hours. 507, 123 and 246 minutes are hours whose nearest binary
// number times 60 falls just short of the minutes.
constexpr TOffsetCase kCases[] = {
    {570, "9.5", nullptr},      {345, "5.75", nullptr},     {-330, "-5.5", nullptr},
    {507, "8.45", nullptr},     {-507, "-8.45", nullptr},   {123, "2.05", nullptr},
    {-246, "-4.1", nullptr},
    {0, "0.0", nullptr},        {-615, "-10.25", nullptr},  {779, nullptr, "12.98"},
    {20, nullptr, "0.33"},      {5, nullptr, "0.08"},       {-5, nullptr, "-0.08"},
    // Beyond -12..+14 hours, as a logger may hold them: held, never refused
    // when typed back as shown.
    {-721, nullptr, nullptr, "-12.01666667"}, {841, nullptr, nullptr, "14.01666667"},
    {-780, nullptr, "-13.0"},   {900, nullptr, "15.0"},
};

// The forms a user's regional settings give the editor: C, German (decimal
// comma, point between thousands) and US (point, comma between thousands).
// The editor shows and reads in the form it is given, whatever the
// process's own: the default stays C, so a place that took the process's
// form instead shows or reads the German and US offsets wrongly.
const QLocale kForms[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                          QLocale(QLocale::English, QLocale::UnitedStates)};

qint64 StoredOffset(const QByteArray& image, const TImageLayout& layout)
{
    const TFieldValue value = ReadField(image, layout, QStringLiteral("edtUTCOffset"));
    return std::get<qint64>(value);
}

template <typename TFrame>
void ExpectOffsetsShownExactlyOrHeld(int loggerType, const TImageLayout& layout, int imageSize)
{
    for (const QLocale& locale : kForms)
    for (const TOffsetCase& c : kCases) {
        SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(c.Minutes));
        const TRigLocaleScope regional(locale);
        // In the regional form.
        const auto regionalText = [&locale](const char* text) {
            return QString::fromLatin1(text).replace(u'.', locale.decimalPoint());
        };
        QByteArray image(imageSize, '\0');
        // As the logger holds it: the bytes, in range or not.
        const std::optional<TFieldAt> at = FindField(layout, QStringLiteral("edtUTCOffset"));
        ASSERT_TRUE(at);
        ASSERT_TRUE(WriteUnsigned(image, at->Offset, 2, quint16(c.Minutes)));
        TFixedRig<TFrame> rig(loggerType, image, "GT000123");
        ASSERT_TRUE(ShowControl(rig, "edtUTCOffset"));
        auto* edit = rig.template Control<QLineEdit>("edtUTCOffset");
        const QString shown = edit->text();
        // Shown exactly: the whole text, which the edit can hold, and no
        // marker. Otherwise held, with the stored value named.
        const bool fits = c.Exact && qsizetype(qstrlen(c.Exact)) <= edit->maxLength();
        if (fits) {
            EXPECT_EQ(shown, regionalText(c.Exact));
            EXPECT_FALSE(IsHeld(edit));
        } else {
            EXPECT_TRUE(IsHeld(edit)) << shown.toStdString();
            EXPECT_LE(shown.size(), edit->maxLength());
            if (c.Held)
                EXPECT_EQ(shown, regionalText(c.Held));
            EXPECT_TRUE(edit->toolTip().contains(QStringLiteral("(stored: ") + regionalText(c.Stored ? c.Stored : c.Exact ? c.Exact : c.Held)))
                << edit->toolTip().toStdString();
        }

        // Typed back as shown, the offset stays as stored.
        rig.Type("edtUTCOffset", shown);
        ASSERT_TRUE(rig.Frame->ValidateGeneral()) << rig.Prompter.Messages().join('\n').toStdString();
        EXPECT_EQ(StoredOffset(rig.Working(), layout), c.Minutes) << "typed back as " << shown.toStdString();
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());

        // A typed offset is the user's ("." stands for the regional point).
        rig.Type("edtUTCOffset", QStringLiteral("-3.5"));
        ASSERT_TRUE(rig.Frame->ValidateGeneral()) << rig.Prompter.Messages().join('\n').toStdString();
        EXPECT_EQ(StoredOffset(rig.Working(), layout), -210);
        EXPECT_FALSE(IsHeld(edit));

        // Typed back as it showed at load after that, the offset is as
        // stored again, and shown as a fill shows it.
        rig.Type("edtUTCOffset", shown);
        ASSERT_TRUE(rig.Frame->ValidateGeneral()) << rig.Prompter.Messages().join('\n').toStdString();
        EXPECT_EQ(StoredOffset(rig.Working(), layout), c.Minutes) << "typed back as " << shown.toStdString();
        EXPECT_EQ(IsHeld(edit), !fits);
        EXPECT_EQ(edit->text(), shown);
    }
}


// Offsets typed fresh (over a stored 0): the hours typed, as the decimal
// typed, times 60 and cut toward zero; outside -12 to +14 hours refused
// with the field's message and nothing stored.
struct TTypedCase {
    const char* Typed; // "." stands for the regional point
    std::optional<qint16> Minutes; // nothing: refused
};

constexpr TTypedCase kTyped[] = {
    {"8.45", 507},  {"-8.45", -507}, {"2.05", 123},   {"-4.1", -246},  {"5.75", 345},
    {"-3.5", -210}, {"0.33", 19},    {"-0.33", -19},  {"14", 840},     {"-12", -720},
    {"13.99", 839}, {"-11.99", -719}, {"14.01", std::nullopt}, {"-12.01", std::nullopt},
    {"14.001", std::nullopt}, {"-12.5", std::nullopt},
};

template <typename TFrame>
void ExpectTypedOffsetsStored(int loggerType, const TImageLayout& layout, int imageSize)
{
    for (const QLocale& locale : kForms)
    for (const TTypedCase& c : kTyped) {
        SCOPED_TRACE(locale.name().toStdString() + " " + c.Typed);
        const TRigLocaleScope regional(locale);
        const QString typed = QString::fromLatin1(c.Typed).replace(u'.', locale.decimalPoint());
        QByteArray image(imageSize, '\0');
        TFixedRig<TFrame> rig(loggerType, image, "GT000123");
        ASSERT_TRUE(ShowControl(rig, "edtUTCOffset"));
        auto* edit = rig.template Control<QLineEdit>("edtUTCOffset");
        if (typed.size() > edit->maxLength())
            continue;
        rig.Type("edtUTCOffset", typed);
        ASSERT_EQ(edit->text(), typed);
        EXPECT_EQ(rig.Frame->ValidateGeneral(), c.Minutes.has_value());
        EXPECT_EQ(StoredOffset(rig.Working(), layout), c.Minutes.value_or(0));
        EXPECT_EQ(rig.Prompter.Messages().contains(QStringLiteral("Invalid offset. Must be between -12 and +14 hours.")),
                  !c.Minutes.has_value())
            << rig.Prompter.Messages().join(u'|').toStdString();
    }
}

// Every fixed-layout editor, with what each test runs on it.
struct TFixedEditor {
    const char* Name;
    void (*ExpectShown)(int, const TImageLayout&, int);
    void (*ExpectStored)(int, const TImageLayout&, int);
    int LoggerType;
    const TImageLayout& Layout;
    int ImageSize;
};

template <class Frame>
TFixedEditor Fixed(const char* name, int loggerType, const TImageLayout& layout, int imageSize)
{
    return {name, ExpectOffsetsShownExactlyOrHeld<Frame>, ExpectTypedOffsetsStored<Frame>, loggerType, layout, imageSize};
}

std::span<const TFixedEditor> FixedEditors()
{
    static const TFixedEditor editors[] = {
        Fixed<TfrCfgBrellow>("Brellow", 11, kBrellowLayout, kBrellowEditorModel.ImageSize),
        Fixed<TfrCfgBrellowFX>("Brellow FX", 14, kBrellowFXLayout, kBrellowFXEditorModel.ImageSize),
        Fixed<TfrCfgBrellowGT>("Brellow GT", 16, kBrellowGTLayout, kBrellowGTEditorModel.ImageSize),
        Fixed<TfrCfgTamrixK4>("K4", 8, kK4Layout, kTamrixK4EditorModel.ImageSize),
        Fixed<TfrCfgTamrixK4FX>("K4 FX", 12, kK4FXLayout, kTamrixK4FXEditorModel.ImageSize),
        Fixed<TfrCfgTamrixK6>("K6", 5, kK6Layout, kTamrixK6EditorModel.ImageSize),
        Fixed<TfrCfgTamrixK9FX>("K9 FX", 13, kK9FXLayout, kTamrixK9FXEditorModel.ImageSize),
        Fixed<TfrCfgTamrixK9X>("K9 X", 10, kK9XLayout, kTamrixK9XEditorModel.ImageSize),
        Fixed<TfrCfgQuendalFX>("Quendal FX", 15, kQuendalFXLayout, kQuendalFXEditorModel.ImageSize),
    };
    return editors;
}

} // namespace

TEST(UtcOffsetShown, EveryFixedEditorShowsTheOffsetExactlyOrHeld)
{
    for (const auto& e : FixedEditors()) {
        SCOPED_TRACE(e.Name);
        e.ExpectShown(e.LoggerType, e.Layout, e.ImageSize);
    }
}

TEST(UtcOffsetShown, EveryFixedEditorStoresTheHoursTypedTimesSixty)
{
    for (const auto& e : FixedEditors()) {
        SCOPED_TRACE(e.Name);
        e.ExpectStored(e.LoggerType, e.Layout, e.ImageSize);
    }
}

} // namespace utc_offset_shown_test
