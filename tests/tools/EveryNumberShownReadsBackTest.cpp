// ctest-label: regional
#include "TfrIntegerDatabase.h"

#include "DeviceRig.h"
#include "LookupTable.h"
#include "Prompter.h"
#include "RegionalText.h"
#include "TImageBinder.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTableWidget>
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
    {"editors/ui/TImageBinder.cpp", "ExactFloatText: every editor's number field (EditorFieldsAndGrids)"},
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
    "OneOrTwoDecimals|CellFloat)\\s*\\("));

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

} // namespace every_number_shown_reads_back_test
