// ctest-label: regional
// ctest-regional-skip: EveryNumberShownReadsBack.
// (each test sets the C, German and US forms itself, as the default locale
// before it opens a frame or as the locale it hands the helpers, and the
// listing of places reads sources: the German and US reruns would only
// repeat them)
#include "TfrIntegerDatabase.h"

#include "ConfigHelpers.h"
#include "DeviceRig.h"
#include "FixedFrames.h"
#include "HeldValues.h"
#include "ImageCodec.h"
#include "K8EditorLayout.h"
#include "LookupTable.h"
#include "Prompter.h"
#include "RegionalText.h"
#include "TEditorSession.h"
#include "TK8EditorSession.h"
#include "TImageBinder.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"
#include "BrellowFXImage.h"
#include "BrellowGTImage.h"
#include "BrellowImage.h"
#include "K4FXImage.h"
#include "K4Image.h"
#include "K6Image.h"
#include "K9FXImage.h"
#include "K9XImage.h"
#include "QuendalFXImage.h"
#include "TfrCfgTamrixK8.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>

namespace every_number_shown_reads_back_test {

namespace {

// The regional settings a user may have: the C form, German (decimal comma,
// point as group separator) and US (point, comma as group separator).
const QLocale kLocales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                            QLocale(QLocale::English, QLocale::UnitedStates)};

// Values with a thousands digit, fractions, exponents and a sign.
const float kValues[] = {1234.5f, 65504.0f, 0.125f, 0.1f, -2.75f, 1.5e-7f, 3.0e20f, 123456.789f};

// The sources of the program.
QString SourceFolder()
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../../src"));
}

// Every place in the program that shows a number a user can type back: the
// source file, the helper it shows it with, and what checks it. A source
// that starts to show or read such numbers (through the helpers below)
// and is not listed here fails PlacesAreListed.
const std::map<QString, QString> kPlaces = {
    {"core/RegionalText.cpp", "NumberFromUserText: the one door typed numbers pass (read side of every place)"},
    {"editors/ui/TImageBinder.cpp",
     "ExactFloatText / NumberText: every editor's number field (EditorFieldsAndGrids, EditorNumberFieldsTypedBack)"},
    {"editors/ui/TImageBinderShown.cpp",
     "NumberShown: a held spin box's and number edit's text (EditorNumberFieldsTypedBack, TakenBackSpins)"},
    {"editors/ui/TImageBinderRules.cpp", "FloatText / ExactFloatText: the binder's shortest text that reads back as a single (EditorFieldsAndGrids)"},
    {"editors/k4fx/ui/TfrCfgTamrixK4FX.cpp", "ExactFloatText / NumberFromUserText: K4 FX sensor levels (EditorFieldsAndGrids)"},
    {"editors/k9/ui/TK9FXAlarmGrid.cpp", "ExactFloatText / NumberFromUserText: K9 FX alarm grid cells (EditorFieldsAndGrids)"},
    {"editors/brellow/ui/TfrCfgBrellowFX.cpp", "ExactFloatText: Brellow FX levels (EditorFieldsAndGrids)"},
    {"editors/k9/LookupTable.cpp", "FloatText / CellFloat: K9 FX and K9 X lookup tables (LookupTableCells)"},
    {"editors/k9/ui/TLookupTableGrid.cpp", "NumberFromUserText: lookup table grid (LookupTableCells)"},
    {"config/common/ConfigHelpers.cpp", "ParseNumber: pasted numbers and the scaling calculator (EditorFieldsAndGrids)"},
    {"tools/IntegerRegisters.cpp", "FormatRegisterValue / ParseRegisterWrite: integer-register editor (RegisterEditor)"},
    {"factory/CalibrationFields.cpp",
     "OneOrTwoDecimals / Scaled: calibration cells (TfrCalibration.EveryNumberCellTypedBackAsShownWritesWhatTheLoggerHeld)"},
    {"factory/ui/TfrCalibration.cpp", "OneOrTwoDecimals: the calibration frame's battery and supply volts (factory tests)"},
    {"factory/K8BenchCalibration.cpp", "FloatText: K8 bench step labels (K8Bench.StepLabelsReadBackAsShownInEveryRegion)"},
    {"factory/ui/TServicePointModel.cpp", "ServicePointText: service-log points (ServicePointCells.ReadBackAsShownInEveryRegion)"},
    {"factory/ui/TfrCalibrationGraph.cpp", "ServicePointText: service-log graph values (ServicePointCells.ReadBackAsShownInEveryRegion)"},
    {"tools/ui/TfrIntegerDatabase.cpp", "FormatRegisterValue: the register editor's grid (RegisterEditor)"},
    {"factory/TQcChecklist.cpp", "NumberFromUserText: QC checklist's revision and firmware read from the block (QcChecklistTest)"},
};

// The helpers that show a typed-back number or read one.
const QRegularExpression kHelpers(QStringLiteral(
    "\\b(NumberFromUserText|ExactFloatText|FloatText|ServicePointText|FormatRegisterValue|ParseRegisterWrite|"
    "OneOrTwoDecimals|CellFloat|NumberText|NumberShown)\\s*\\("));

// What the number fields' keys make of text typed key by key into an empty
// field: a key they refuse is left out.
QString TypedByKeys(const QString& text, const QLocale& locale)
{
    QString typed;
    for (const QChar key : text) {
        const TNumericKeyResult result =
            NumericKeyFilter({typed, int(typed.size()), 0, 0}, key, true, {}, locale);
        if (!result.Key.isNull())
            typed += result.Key;
    }
    return typed;
}

} // namespace

TEST(EveryNumberShownReadsBack, PlacesAreListed)
{
    const QString root = SourceFolder();
    ASSERT_TRUE(QFileInfo(root).isDir()) << root.toStdString();
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        if (QString::fromUtf8(file.readAll()).contains(kHelpers))
            found << QDir(root).relativeFilePath(path);
    }
    found.sort();
    for (const QString& place : found)
        EXPECT_TRUE(kPlaces.count(place)) << "a new place shows or reads typed-back numbers: " << place.toStdString()
                                          << " (list it and type back what it shows)";
    for (const auto& [place, how] : kPlaces)
        EXPECT_TRUE(found.contains(place)) << "listed but gone: " << place.toStdString();
}

// The editors' number fields and grids show a single with ExactFloatText
// and read what is typed through NumberFromUserText: the text shown, typed
// back, is the same single.
TEST(EveryNumberShownReadsBack, EditorFieldsAndGrids)
{
    for (const QLocale& locale : kLocales) {
        for (const float value : kValues) {
            const QString shown = ExactFloatText(value, locale);
            SCOPED_TRACE(locale.name().toStdString() + " " + shown.toStdString());
            const std::optional<double> typed = NumberFromUserText(shown, locale);
            ASSERT_TRUE(typed.has_value());
            EXPECT_EQ(float(*typed), value);
            EXPECT_EQ(TypedByKeys(shown, locale), shown) << "the number keys do not take what is shown";
        }
    }
}

// A K9 FX lookup table shown as its cells and written back from them holds
// the same bytes.
TEST(EveryNumberShownReadsBack, LookupTableCells)
{
    for (const QLocale& locale : kLocales) {
        SCOPED_TRACE(locale.name().toStdString());
        QByteArray image(kK9FXLookupTable1Offset + kK9FXLookupTableSize, '\0');
        const int rows = int(std::size(kValues));
        qToLittleEndian<quint16>(quint16(rows), image.data() + kK9FXLookupTable1Offset);
        for (int r = 0; r < rows; ++r) {
            char* at = image.data() + kK9FXLookupTable1Offset + 8 + r * 8;
            qToLittleEndian<float>(kValues[r], at);
            qToLittleEndian<float>(-kValues[r], at + 4);
        }
        const TLookupRows shown =
            K9FXTableRows(QByteArrayView(image).sliced(kK9FXLookupTable1Offset, kK9FXLookupTableSize), locale);
        ASSERT_EQ(shown.size(), rows);
        QByteArray written(image.size(), '\x55');
        ASSERT_TRUE(WriteK9FXTable(written, kK9FXLookupTable1Offset, shown, locale).Ok());
        EXPECT_EQ(written.mid(kK9FXLookupTable1Offset, kK9FXLookupTableSize),
                  image.mid(kK9FXLookupTable1Offset, kK9FXLookupTableSize));
    }
}

// The integer-register editor's window: a single read from the logger and
// shown in the grid, typed into Value and written, leaves the logger's two
// registers as they were.
TEST(EveryNumberShownReadsBack, RegisterEditor)
{
    for (const QLocale& locale : kLocales) {
        SCOPED_TRACE(locale.name().toStdString());
        const TDefaultLocale regional(locale);
        TTempSettings settings;
        TDeviceRig rig(17, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(17));
        const int count = int(std::size(kValues));
        for (int i = 0; i < count; ++i) {
            const quint32 bits = std::bit_cast<quint32>(kValues[i]);
            rig.Sim.Device.SetRegister(quint16(20 + 2 * i), quint16(bits & 0xFFFF));
            rig.Sim.Device.SetRegister(quint16(21 + 2 * i), quint16(bits >> 16));
        }
        TfrIntegerDatabase frame(nullptr);
        frame.LoggerComms = &rig.Comms;
        frame.LoggerProfile = &rig.Profile;
        frame.WindowPrompter = &rig.Prompter;
        frame.WindowClock = &rig.Clock;
        frame.WindowZone = QTimeZone::utc();
        frame.Initialise();
        frame.edtStartLoc->setText(QStringLiteral("20"));
        frame.edtNumToFetch->setText(QString::number(2 * count));
        frame.SetDisplayMode(TRegisterDisplay::FloatEven);
        frame.btnRetrieveClick();
        QStringList shown;
        for (int i = 0; i < count; ++i) {
            const QTableWidgetItem* cell = frame.sgdValues->item((2 * i) / 10, (2 * i) % 10);
            ASSERT_NE(cell, nullptr) << i;
            shown << cell->text();
        }
        // Every register cleared, then each value written back as shown.
        for (int i = 0; i < 2 * count; ++i)
            rig.Sim.Device.SetRegister(quint16(20 + i), 0);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(shown.at(i).toStdString());
            frame.edtLocation->setText(QString::number(20 + 2 * i));
            frame.edtValue->setText(shown.at(i));
            rig.Prompter.QueueResult(TModalResult::Yes);
            frame.btnWriteClick();
            const quint32 bits = quint32(rig.Sim.Device.Register(quint16(20 + 2 * i)))
                                 | quint32(rig.Sim.Device.Register(quint16(21 + 2 * i))) << 16;
            EXPECT_EQ(std::bit_cast<float>(bits), kValues[i]);
        }
    }
}

namespace {

// The models whose editors show the binder's numbers, with their tables.
struct TEditorModel {
    int Type;
    const char* Name;
    const TImageLayout* Layout;
};
const TEditorModel kEditorModels[] = {
    {11, "Brellow", &kBrellowLayout},  {14, "Brellow FX", &kBrellowFXLayout}, {16, "Brellow GT", &kBrellowGTLayout},
    {8, "K4", &kK4Layout},             {12, "K4 FX", &kK4FXLayout},           {5, "K6", &kK6Layout},
    {13, "K9 FX", &kK9FXLayout},       {10, "K9 X", &kK9XLayout},             {15, "Quendal FX", &kQuendalFXLayout},
    {17, "K8", &kK8EditorLayout},
};

// An editor frame opened on an offline profile of the model, in the locale.
class TOpenEditor {
public:
    TOpenEditor(const TEditorModel& model, const QLocale& locale)
    {
        Profile.SetLoggerType(model.Type);
        Profile.Offline = true;
        if (model.Type == 17) {
            TK8EditorServices services;
            services.Prompter = &Prompter;
            services.Zone = QTimeZone::utc();
            services.BaseFolder = Base.path();
            services.Locale = locale;
            auto frame = std::make_unique<TfrCfgTamrixK8>(nullptr, services);
            frame->LoggerProfile = &Profile;
            frame->Initialise();
            Binder = frame->Binder();
            Working = &frame->Session()->WorkingCopy();
            K8 = std::move(frame);
            return;
        }
        TFixedEditorServices services;
        services.Prompter = &Prompter;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Base.path();
        services.Locale = locale;
        Fixed = MakeFixedFrame(model.Type, services);
        Fixed->LoggerProfile = &Profile;
        Fixed->Initialise();
        Binder = Fixed->Binder();
        Working = &Fixed->Session()->WorkingCopy();
    }
    ~TOpenEditor()
    {
        if (Fixed)
            Fixed->Clear();
        if (K8)
            K8->Clear();
    }
    Q_DISABLE_COPY_MOVE(TOpenEditor)

    QTemporaryDir Base;
    TScriptedPrompter Prompter;
    TLoggerProfile Profile;
    std::unique_ptr<TfrFixedEditor> Fixed;
    std::unique_ptr<TfrCfgTamrixK8> K8;
    TImageBinder* Binder = nullptr;
    QByteArray* Working = nullptr;
};

// The values a number field of the kind is given: a thousands digit, a
// fraction, an exponent and a sign, as the field stores them.
std::vector<TFieldValue> ValuesOf(const TImageField& f)
{
    std::vector<TFieldValue> values;
    switch (f.Kind) {
    case TFieldKind::Float32:
        for (const float value : kValues)
            values.emplace_back(double(value));
        break;
    case TFieldKind::DecimalFloat:
        for (const double value : {1234.5, 0.1, -2.75, 1.5e-7, 3.0e20, 123456.789})
            values.emplace_back(value);
        break;
    default:
        for (const qint64 value : {qint64(1234), qint64(12345), qint64(123456), qint64(-1234), qint64(7)})
            values.emplace_back(value);
        break;
    }
    return values;
}

bool IsNumberKind(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Int8:
    case TFieldKind::UInt8:
    case TFieldKind::Int16:
    case TFieldKind::UInt16:
    case TFieldKind::Int32:
    case TFieldKind::UInt32:
    case TFieldKind::Float32:
    case TFieldKind::DecimalFloat:
        return true;
    default:
        return false;
    }
}

// What typing text stores in the field: the number as read from the user,
// in the field's stored units.
std::optional<TFieldValue> StoredFromTyped(const TImageField& f, const QString& text, const QLocale& locale)
{
    const std::optional<double> shown = NumberFromUserText(text, locale);
    if (!shown)
        return std::nullopt;
    if (f.Kind == TFieldKind::Float32 || f.Kind == TFieldKind::DecimalFloat)
        return TFieldValue(*shown);
    const std::optional<qint64> stored = StoredFromDisplay(f, *shown);
    return stored ? std::optional<TFieldValue>(*stored) : std::nullopt;
}

} // namespace

namespace {

// The field of name shown with the value stored, then typed back key by key
// over another number as it was shown, and written: "" when the value
// written is the value shown (and, shown exactly, the value stored), else
// what went wrong. Nothing is checked for a field the control does not
// show with that value (a false result through checked).
std::string TypeBack(TOpenEditor& editor, const TImageLayout& layout, const QString& name, const TFieldValue& value,
                     const QLocale& locale, bool& checked)
{
    checked = false;
    TImageBinder& binder = *editor.Binder;
    QByteArray& working = *editor.Working;
    auto* edit = qobject_cast<QLineEdit*>(binder.Control(name));
    if (!edit || edit->isReadOnly() || !edit->isEnabled())
        return {};
    const std::vector<TFieldAt> fields = FlattenFields(layout);
    const auto at = std::find_if(fields.begin(), fields.end(), [&](const TFieldAt& a) { return a.Name == name; });
    if (at == fields.end() || !IsNumberKind(at->Field->Kind))
        return {};
    const TImageField& f = *at->Field;
    const quint32 width = FieldWidth(f);
    QByteArray image = working;
    // The control shows the field written (the first instance of a record).
    if (WriteField(image, f, at->Offset, value) != TFieldResult::Ok
        || binder.StoredIn(image, name) != ReadField(image, f, at->Offset))
        return {};
    checked = true;
    working = image;
    binder.Fill();
    const QString shown = edit->text();
    const bool held = IsHeld(edit);
    const std::string what = name.toStdString() + " shows \"" + shown.toStdString() + "\"" + (held ? " (held)" : "");
    QByteArray other = image;
    const bool floating = f.Kind == TFieldKind::Float32 || f.Kind == TFieldKind::DecimalFloat;
    (void)WriteField(other, f, at->Offset, floating ? TFieldValue(0.0) : TFieldValue(qint64(0)));
    working = other;
    binder.Fill();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, shown);
    if (edit->text() != shown)
        return what + ": the keys typed \"" + edit->text().toStdString() + "\"";
    if (!binder.Read().isEmpty())
        return what + ": refused as typed";
    const std::optional<TFieldValue> typed = StoredFromTyped(f, shown, locale);
    QByteArray expected = other;
    if (!typed || WriteField(expected, f, at->Offset, *typed) != TFieldResult::Ok)
        return what + ": no number the field takes";
    const QByteArray written = working.mid(at->Offset, width);
    if (written != expected.mid(at->Offset, width))
        return what + ": stored " + written.toHex().toStdString() + ", not the value shown";
    if (!held && written != image.mid(at->Offset, width))
        return what + ": shown exactly, typed back it stores " + written.toHex().toStdString() + ", not " +
               image.mid(at->Offset, width).toHex().toStdString();
    return {};
}

const TEditorModel& EditorModel(int type)
{
    for (const TEditorModel& model : kEditorModels)
        if (model.Type == type)
            return model;
    return kEditorModels[0];
}

} // namespace

// Every number field of every editor that shows the binder's own form of a
// number (a scaled integer as "12.5", a float as "#0.0###" or with the
// digits it needs, a decimal real as its shortest text, a float with all its
// digits): the text shown, typed back key by key into the field under the C,
// German and US forms, is the number the field shows. The value stored is
// the one shown, and a number the field shows exactly (not held) comes back
// byte for byte.
TEST(EveryNumberShownReadsBack, EditorNumberFieldsTypedBack)
{
    for (const TEditorModel& model : kEditorModels) {
        for (const QLocale& locale : kLocales) {
            SCOPED_TRACE(std::string(model.Name) + " " + locale.name().toStdString());
            const TDefaultLocale regional(locale);
            TOpenEditor editor(model, locale);
            ASSERT_NE(editor.Binder, nullptr);
            int typedBack = 0;
            for (const QString& name : editor.Binder->BoundNames()) {
                const std::optional<TFieldAt> at = [&]() -> std::optional<TFieldAt> {
                    for (const TFieldAt& a : FlattenFields(*model.Layout))
                        if (a.Name == name)
                            return a;
                    return std::nullopt;
                }();
                if (!at)
                    continue;
                for (const TFieldValue& value : ValuesOf(*at->Field)) {
                    bool checked = false;
                    EXPECT_EQ(TypeBack(editor, *model.Layout, name, value, locale, checked), "");
                    typedBack += checked ? 1 : 0;
                }
            }
            EXPECT_GT(typedBack, 0) << "no number field found";
            std::printf("%s %s: %d numbers typed back\n", model.Name, locale.name().toUtf8().constData(), typedBack);
        }
    }
}

// The numbers the sweep found shown with an exponent ("1.5e-07", "3E+20"),
// which the number keys cannot type: a single shown with the digits it
// needs, a decimal real's shortest text, and a single shown with all its
// digits.
TEST(EveryNumberShownReadsBack, ANumberShownWithAnExponentIsTypedBackAsShown)
{
    const struct {
        int Type;
        const char* Name;
        TFieldValue Value;
    } rows[] = {
        {11, "edtMultiplier", double(1.5e-7f)},
        {8, "edtReject", 3.0e20},
        {10, "edtTrigger1", 1.5e-7},
        {15, "edtUserFactor", double(1.5e-7f)},
        {15, "edtAirTempOffset", double(3.0e20f)},
    };
    for (const QLocale& locale : kLocales) {
        const TDefaultLocale regional(locale);
        for (const auto& row : rows) {
            const TEditorModel& model = EditorModel(row.Type);
            SCOPED_TRACE(std::string(model.Name) + " " + locale.name().toStdString() + " " + row.Name);
            TOpenEditor editor(model, locale);
            bool checked = false;
            EXPECT_EQ(TypeBack(editor, *model.Layout, QLatin1String(row.Name), row.Value, locale, checked), "");
            EXPECT_TRUE(checked) << "the field does not show the value";
        }
    }
}

} // namespace every_number_shown_reads_back_test
