// ctest-label: regional
// The service-log graph: the rows and plots of a log, and the view reading
// it from the simulated K8 and saving its chart as a PDF.
#include "ServiceLogGraph.h"
#include "TfrCalibrationGraph.h"

#include "DeviceRig.h"
#include "ServiceLogFixtures.h"
#include "TestSupport.h"

#include <QChartView>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace service_log_graph_test {

namespace {

// Manufacture date, firmware download and activation, and an AIN1 5 V
// validation of 11 pairs (0 to 5 V; the reference reading at 5 V is 5.06,
// out of its 0.05 tolerance).
std::vector<float> FivePairs()
{
    std::vector<float> v;
    for (int k = 0; k <= 10; ++k) {
        const float nominal = 0.5f * float(k);
        // Each pair is stored as the reference reading, then the logger reading. Steps of 0.5 are
        // exact in single precision, so only the reference at k = 10 strays from its nominal, by
        // 0.06.
        v.push_back(k == 10 ? 5.06f : nominal);
        v.push_back(nominal);
    }
    return v;
}

// The order here fixes the row numbers the tests use: entry i is Rows()[i] and Show(i + 1). The
// six records take 17 + 11 + 11 + 95 + 91 + 23 = 248 bytes, so the log fits in one 480-byte chunk.
// The firmware payloads state their length, 4, because the literal holds zero bytes that would
// otherwise end it.
QByteArray FixtureLog()
{
    std::vector<float> output;
    for (int k = 0; k <= 20; ++k)
        output.push_back(float(k));
    return ServiceLogRecord(1700000000, 1, "2023-11-14") + ServiceLogRecord(1700000100, 2, QByteArray("\x5B\x27\0\0", 4))
        + ServiceLogRecord(1700000200, 3, QByteArray("\x5B\x27\0\0", 4)) + ServiceLogRecord(1700000300, 1006, Floats(FivePairs()))
        + ServiceLogRecord(1700000400, 1018, Floats(output)) + ServiceLogRecord(1700000500, 1019, Floats({1, 2, 3, 4}));
}

TServiceLogGraph GraphOf(const QByteArray& log)
{
    // The offset moves on by a fixed 480, so a log given here must not need reading again from
    // inside a chunk; the test fails if ParseChunk returns anything but -1.
    TServiceLogGraph graph;
    TServiceLogHandler handler;
    handler.OnEntryComplete = [&](const TServiceLogEntry& e, const QString& text) { graph.AddEntry(e, text); };
    TServiceLogParser parser(handler, QLatin1Char('.'));
    for (qsizetype at = 0; at < log.size(); at += 480) {
        // The tail is padded with zeros, 232 of them for the 248-byte fixture: a zero time ends
        // the entries of a chunk, and a resize without a fill byte would leave the new bytes
        // uninitialised.
        QByteArray chunk = log.mid(at, 480);
        chunk.resize(480, '\0');
        EXPECT_EQ(parser.ParseChunk(reinterpret_cast<const quint8*>(chunk.constData())), -1);
    }
    return graph;
}

TEST(ServiceLogGraph, RowsAndTheStepsOfAValidation)
{
    const TServiceLogGraph graph = GraphOf(FixtureLog());
    ASSERT_EQ(graph.Rows().size(), 6u);
    EXPECT_EQ(graph.Rows()[3].CodeName, QStringLiteral("AIN1 5V"));
    EXPECT_EQ(graph.Rows()[3].Data, QStringLiteral("11 Validation pairs"));
    // 0x275B is 10075, shown as 1, 0 and 75 joined by the separator given to the parser.
    EXPECT_EQ(graph.Rows()[1].Data, QStringLiteral("1.0.75"));
    EXPECT_EQ(graph.Rows()[5].CodeName, QStringLiteral("UNKNOWN"));

    EXPECT_FALSE(graph.Show(0).has_value()) << "the title row";
    EXPECT_FALSE(graph.Show(1).has_value()) << "a row without readings";
    EXPECT_FALSE(graph.Show(6).has_value()) << "1019 is listed, not kept";

    const auto input = graph.Show(4);
    ASSERT_TRUE(input.has_value());
    EXPECT_FALSE(input->Output);
    ASSERT_EQ(input->Samples.size(), 11u);
    // The first cell is the nominal and not the reading: at k = 10 it is 5, though the reference
    // there reads 5.06.
    for (size_t k = 0; k < 11; ++k)
        EXPECT_DOUBLE_EQ(input->Samples[k][0], 0.5 * double(k));
    EXPECT_DOUBLE_EQ(input->XMax, 11);
    EXPECT_DOUBLE_EQ(input->YMin, 0);
    EXPECT_DOUBLE_EQ(input->YMax, 5.5) << "the logger reading of the last pair carries the next nominal";
    // The step is the axis height divided by the number of samples: 5.5 / 11 here, and 20 / 21 for
    // the output entry below, though its readings are 1 apart.
    EXPECT_DOUBLE_EQ(input->YStep, 0.5);
    ASSERT_EQ(input->Measured.size(), 11u);
    ASSERT_EQ(input->Logger.size(), 11u);
    EXPECT_TRUE(input->Measured[10].Flagged) << "5.06 at 5 with tolerance 0.05";
    EXPECT_FALSE(input->Measured[9].Flagged);

    const auto output = graph.Show(5);
    ASSERT_TRUE(output.has_value());
    EXPECT_TRUE(output->Output);
    EXPECT_TRUE(output->Logger.empty());
    ASSERT_EQ(output->Samples.size(), 21u);
    EXPECT_EQ(output->Samples[0].size(), 2u);
    EXPECT_DOUBLE_EQ(output->Samples[20][0], 20);
    EXPECT_DOUBLE_EQ(output->YMax, 20);
    EXPECT_DOUBLE_EQ(output->YStep, 20.0 / 21.0);
}

TEST(ServiceLogGraph, KeepsAThousandValidationsAndListsTheRest)
{
    TServiceLogGraph graph;
    TServiceLogEntry e;
    e.Code = 1015;
    e.Payload = Floats({0, 5});
    for (int i = 0; i < 1002; ++i)
        graph.AddEntry(e, QStringLiteral("2 Validation pairs"));
    e.Payload.clear();
    graph.AddEntry(e, QString()); // an entry without readings
    EXPECT_EQ(graph.Rows().size(), 1003u);
    // Two validations past the thousand and the one without readings: 1002 - 1000 + 1 = 3. Row
    // 1000 is the last one kept, since row 0 is the titles.
    EXPECT_EQ(graph.NotKept(), 3);
    EXPECT_TRUE(graph.Show(1000).has_value());
    EXPECT_FALSE(graph.Show(1001).has_value());
}

TEST(ServiceLogGraph, TheViewReadsTheLoggerAndSavesThePdf)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // a 12-hour clock
    TDeviceRig rig(17, TSimTransport::TcpClient);
    rig.Sim.Device.Databases[TSimDevice::kServiceLogAddress] = FixtureLog();
    ASSERT_TRUE(rig.ConnectAs(17));
    TfrCalibrationGraph frame(nullptr);
    // Initialise reads the log at once, as the six rows checked right after it show, so the link
    // must be set first.
    frame.LoggerComms = &rig.Comms;
    frame.WindowPrompter = &rig.Prompter;
    frame.resize(1000, 600);
    frame.show();
    frame.Initialise();

    auto* log = frame.findChild<QTableWidget*>(QStringLiteral("strgServiceLog"));
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->rowCount(), 6);
    EXPECT_EQ(log->item(3, 1)->text(), QStringLiteral("AIN1 5V"));
    EXPECT_EQ(log->item(3, 2)->text(), QStringLiteral("11 Validation pairs"));
    // The wall-clock time keeps AM/PM and shows no zone name.
    for (int row = 0; row < log->rowCount(); ++row)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+/\\d+/\\d\\d \\d+:\\d\\d:\\d\\d [AP]M$"))
                        .match(log->item(row, 0)->text())
                        .hasMatch())
            << log->item(row, 0)->text().toStdString();

    // The argument counts the title row, so 4 opens the entry at table row 3.
    frame.strgServiceLogDblClick(4);
    auto* samples = frame.findChild<QTableWidget*>(QStringLiteral("strgCalibValues"));
    ASSERT_EQ(samples->rowCount(), 11);
    EXPECT_FALSE(samples->isColumnHidden(2));
    auto* view = frame.findChild<QChartView*>(QStringLiteral("chrtCalib"));
    ASSERT_NE(view, nullptr);
    const QList<QAbstractSeries*> series = view->chart()->series();
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(static_cast<QLineSeries*>(series[0])->count(), 11);
    EXPECT_TRUE(series[1]->isVisible());

    // The table and series pointers taken for the input entry are used again below, so the view
    // must refill those same objects and not replace them.
    frame.strgServiceLogDblClick(5);
    EXPECT_EQ(samples->rowCount(), 21);
    EXPECT_TRUE(samples->isColumnHidden(2)) << "an output entry has no logger column";
    EXPECT_FALSE(series[1]->isVisible());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("CalibrationGraph.pdf"));
    // The path is queued before the click because the file must exist as soon as click() returns.
    rig.Prompter.QueueText(pdf);
    frame.findChild<QPushButton*>(QStringLiteral("btnPdf"))->click();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess info;
    // pdfinfo must be on the PATH, or waitForFinished fails. It prints document properties and not
    // page text, so the last check looks for the name among the properties.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_EQ(info.exitCode(), 0);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Pages:"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Calibration Values"))) << out.toStdString();
}

TEST(ServiceLogGraph, WithoutADeviceOnlyTheTitlesShow)
{
    // LoggerComms stays unset, so Initialise has to manage without a link.
    TfrCalibrationGraph frame(nullptr);
    frame.Initialise();
    EXPECT_EQ(frame.findChild<QTableWidget*>(QStringLiteral("strgServiceLog"))->rowCount(), 0);
}

} // namespace

} // namespace service_log_graph_test
