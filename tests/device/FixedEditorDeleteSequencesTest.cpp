// ctest-label: regional
// ctest-regional-skip: FixedEditorDeleteSequences.
// The editors run with C settings of their own and the deletes type no
// regional text: the suite's German and US reruns would only repeat them.
// The fixed-record editors' deletes of a record that another record points
// at, as users meet them: an SDI-12 device switched off ("Disabled") that
// sensors read, a sensor switched off ("0. Disabled") that alarms watch,
// that a derived sensor reads or that the analogue output follows. Each is
// driven through the widgets against the simulated logger, followed by every
// page, Save and Send and by the record switched on again (and another one
// switched on); the pointers are judged in the working copy and in what the
// logger holds, at the offsets of the second reading of each image.
#include "FixedEditorDevice.h"

#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/ImageBytes.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "EditorReferenceImages.h"
#include "HeldValues.h"
#include "K9XImage.h"
#include "ModelPlans.h"
#include "SecondReading.h"
#include "TEditorSession.h"
#include "TK9FXAlarmGrid.h"
#include "TPageTree.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fixed_editor_delete_sequences_test {

namespace {

// A row of the second reading: where a field lies, how many there are.
struct TAt {
    int Offset = 0;
    int Width = 0;
    int Count = 0;
    int Stride = 0;
    int At(int n) const { return Offset + Stride * n; }
};

TAt Reading(const char* model, const char* control, const char* label = nullptr)
{
    for (const SecondReading::TReadField& f : SecondReading::kFields)
        if (std::strcmp(f.Model, model) == 0 && std::strcmp(f.Control, control) == 0 &&
            (!label || std::strcmp(f.Label, label) == 0))
            return {int(f.Offset), f.Width, f.Count, f.Stride};
    ADD_FAILURE() << "the second reading has no " << model << " " << control;
    return {};
}

qint64 ReadInt(const QByteArray& image, const TAt& at, int n)
{
    const int offset = at.At(n);
    if (at.Width == 1)
        return quint8(image[offset]);
    return qint16(quint16(quint8(image[offset]) | quint8(image[offset + 1]) << 8));
}

void WriteInt(QByteArray& image, const TAt& at, int n, qint64 value)
{
    image[at.At(n)] = char(value & 0xFF);
    if (at.Width == 2)
        image[at.At(n) + 1] = char((value >> 8) & 0xFF);
}

void WriteText(QByteArray& image, const TAt& at, int n, const char* text)
{
    image.replace(at.At(n), at.Width, QByteArray(text).leftJustified(at.Width, '\0', true));
}

// Who points at what in one model, as the second reading places it.
struct TPointers {
    TAt SensorSource;
    TAt SensorName;
    int Sdi12Source = -1; // the source code that reads an SDI-12 device
    TAt SensorDevice;     // a sensor's SDI-12 device number
    TAt DeviceAddress;    // an SDI-12 device's address code, -1 off
    TAt DeviceName;
    int DerivedSource = -1; // the source code that derives from a sensor
    TAt DerivedFrom;        // a derived sensor's source sensor (0-based)
    TAt AlarmSensor;        // an alarm's sensor (1-based, 0 none)
    TAt AnalogueOut;        // the analogue output's sensor (1-based, 0 fixed)
};

// Every pointer an image holds, as "what points: what it names".
std::map<std::string, qint64> Pointers(const TPointers& p, const QByteArray& image)
{
    std::map<std::string, qint64> pointers;
    for (int k = 0; k < p.SensorSource.Count; ++k) {
        const qint64 source = ReadInt(image, p.SensorSource, k);
        if (p.Sdi12Source >= 0 && source == p.Sdi12Source)
            pointers["sensor " + std::to_string(k + 1) + " device"] = ReadInt(image, p.SensorDevice, k);
        if (p.DerivedSource >= 0 && source == p.DerivedSource)
            pointers["sensor " + std::to_string(k + 1) + " derived from"] = ReadInt(image, p.DerivedFrom, k) + 1;
    }
    for (int j = 0; j < p.AlarmSensor.Count; ++j)
        if (const qint64 sensor = ReadInt(image, p.AlarmSensor, j); sensor > 0)
            pointers["alarm " + std::to_string(j + 1) + " sensor"] = sensor;
    if (p.AnalogueOut.Count > 0)
        if (const qint64 sensor = ReadInt(image, p.AnalogueOut, 0); sensor > 0)
            pointers["analogue output sensor"] = sensor;
    return pointers;
}

struct TModel {
    const char* Name;
    int Type;
    quint16 FirstRegister;
    int RegisterBytes;
    std::vector<std::tuple<int, quint16, int>> Memory; // image offset, memory address, bytes
    TPointers Points;
    std::function<QByteArray(const TPointers&)> Image;
    std::function<std::unique_ptr<TfrFixedEditor>(TFixedEditorServices)> Open;
};

// Each model's records pointing at one another every way its editor lets
// them: sensors on each device that is on, alarms on an SDI-12 sensor and on
// a plain one, a derived sensor and the analogue output on a sensor.
const std::vector<TModel>& Models()
{
    static const std::vector<TModel> models = [] {
        std::vector<TModel> list;
        {
            TPointers p;
            p.SensorSource = Reading("K4FX", "cboSensorSource");
            p.SensorName = Reading("K4FX", "edtSensorName");
            p.Sdi12Source = 12;
            p.SensorDevice = Reading("K4FX", "cboSDI12Device");
            p.DeviceAddress = Reading("K4FX", "cboSDI12Address");
            p.DeviceName = Reading("K4FX", "edtSDI12SensorName");
            p.AlarmSensor = Reading("K4FX", "", "Alarm Source Sensor");
            list.push_back({"Tamrix K4 FX", 12, 850, 812, {}, p,
                            [](const TPointers& p) {
                                // Sensor 3 reads Probe B (the fixture's); sensor 4 Probe A, sensor 5
                                // Probe B's first variable; alarms on sensors 1, 3 and 5.
                                QByteArray image = K4FXTest::FixtureImage();
                                WriteInt(image, p.SensorSource, 3, 12);
                                WriteInt(image, p.SensorDevice, 3, 0);
                                WriteText(image, p.SensorName, 3, "Stage");
                                WriteInt(image, p.SensorSource, 4, 12);
                                WriteInt(image, p.SensorDevice, 4, 1);
                                WriteText(image, p.SensorName, 4, "Cond");
                                WriteInt(image, p.AlarmSensor, 1, 3);
                                WriteInt(image, p.AlarmSensor, 2, 5);
                                // Sensor 6 names device 3, which the logger has off.
                                WriteInt(image, p.SensorSource, 5, 12);
                                WriteInt(image, p.SensorDevice, 5, 2);
                                WriteText(image, p.SensorName, 5, "Spare");
                                return image;
                            },
                            [](TFixedEditorServices s) { return std::make_unique<TfrCfgTamrixK4FX>(nullptr, s); }});
        }
        {
            TPointers p;
            p.SensorSource = Reading("K9FX", "cboSensorSource");
            p.SensorName = Reading("K9FX", "edtSensorName");
            p.Sdi12Source = 19;
            p.SensorDevice = Reading("K9FX", "cboSDI12Device");
            p.DeviceAddress = Reading("K9FX", "cboSDI12Address");
            p.DeviceName = Reading("K9FX", "edtSDI12SensorName");
            p.DerivedSource = 26;
            p.DerivedFrom = Reading("K9FX", "cboDerivationSourceSensor");
            p.AlarmSensor = Reading("K9FX", "", "Alarm Source Sensor");
            p.AnalogueOut = Reading("K9FX", "cboAOutSource");
            list.push_back({"Tamrix K9 FX", 13, 3000, 7400, {{7400, 0x7000, 2000}, {9400, 0x77D0, 2000}}, p,
                            [](const TPointers& p) {
                                // Sensor 2 reads "Level", sensor 3 "Rain"; sensor 4 derives from
                                // sensor 2; the output follows sensor 3; alarms on sensors 1-3.
                                QByteArray image = K9FXTest::FixtureImage();
                                // Sensor 5 names device 3, which the logger has off.
                                const std::tuple<int, int, int, const char*> sensors[] = {
                                    {1, 19, 0, "Stage"}, {2, 19, 1, "Rainfall"}, {3, 26, 0, "Flow"}, {4, 19, 2, "Spare"}};
                                for (const auto& [k, source, device, name] : sensors) {
                                    WriteInt(image, p.SensorSource, k, source);
                                    WriteText(image, p.SensorName, k, name);
                                    if (source == 19)
                                        WriteInt(image, p.SensorDevice, k, device);
                                    Put32(image, p.SensorSource.At(k) + 40, 0x3F800000);
                                }
                                WriteInt(image, p.DerivedFrom, 3, 1);
                                WriteInt(image, p.AnalogueOut, 0, 3);
                                for (int j = 0; j < 3; ++j)
                                    WriteInt(image, p.AlarmSensor, j, j + 1);
                                return image;
                            },
                            [](TFixedEditorServices s) { return std::make_unique<TfrCfgTamrixK9FX>(nullptr, s); }});
        }
        {
            TPointers p;
            p.SensorSource = Reading("K9X", "cboSensorSource");
            p.SensorName = Reading("K9X", "edtSensorName");
            p.AnalogueOut = Reading("K9X", "cboAOutSource");
            list.push_back({"Tamrix K9 X", 10, 3000, 10000, {}, p,
                            [](const TPointers& p) {
                                QByteArray image = EditorReference::K9X();
                                WriteInt(image, p.SensorSource, 1, 1);
                                WriteText(image, p.SensorName, 1, "Stage");
                                WriteInt(image, p.AnalogueOut, 0, 2);
                                return image;
                            },
                            [](TFixedEditorServices s) { return std::make_unique<TfrCfgTamrixK9X>(nullptr, s); }});
        }
        {
            TPointers p;
            p.SensorSource = Reading("QuendalFX", "cboSensorSource");
            p.SensorName = Reading("QuendalFX", "edtSensorName");
            p.AlarmSensor = Reading("QuendalFX", "", "Alarm Sensor");
            list.push_back({"Quendal FX", 15, 850, 600, {}, p,
                            [](const TPointers& p) {
                                QByteArray image = EditorReference::QuendalFX();
                                WriteInt(image, p.SensorSource, 0, 6);
                                WriteText(image, p.SensorName, 0, "Level");
                                WriteInt(image, p.SensorSource, 1, 8);
                                WriteText(image, p.SensorName, 1, "Temp");
                                WriteInt(image, p.AlarmSensor, 0, 1);
                                WriteInt(image, p.AlarmSensor, 1, 2);
                                return image;
                            },
                            [](TFixedEditorServices s) { return std::make_unique<TfrCfgQuendalFX>(nullptr, s); }});
        }
        {
            TPointers p;
            p.SensorSource = Reading("BrellowFX", "cboSensorSource");
            p.SensorName = Reading("BrellowFX", "edtSensorName");
            p.AlarmSensor = Reading("BrellowFX", "", "Alarm Sensor");
            list.push_back({"Brellow FX", 14, 1960, 1616, {}, p,
                            [](const TPointers& p) {
                                QByteArray image = BrellowFXTest::FixtureImage();
                                WriteInt(image, p.SensorSource, 0, 1);
                                WriteText(image, p.SensorName, 0, "Level");
                                WriteInt(image, p.SensorSource, 1, 2);
                                WriteText(image, p.SensorName, 1, "Rain");
                                WriteInt(image, p.AlarmSensor, 0, 1);
                                WriteInt(image, p.AlarmSensor, 1, 2);
                                return image;
                            },
                            [](TFixedEditorServices s) { return std::make_unique<TfrCfgBrellowFX>(nullptr, s); }});
        }
        return list;
    }();
    return models;
}

// The simulated logger holding a model's image, the profile that reaches
// it and the editor open on it.
struct TSequenceRig {
    TSequenceRig(const TModel& model, const QByteArray& image) : M(model), Rig(model.Type, TSimTransport::TcpClient)
    {
        Rig.Sim.Device.LoadRegisterImage(M.FirstRegister, image.left(M.RegisterBytes));
        for (const auto& [at, address, bytes] : M.Memory)
            Rig.Sim.Device.LoadMemory(address, image.mid(at, bytes));
        Connected = Rig.ConnectAs(M.Type);
        Rig.Profile.SetLoggerType(M.Type);
        Rig.Profile.CommsAddr = TDeviceRig::kAddress;
        *Rig.Profile.ModelImage() = image;
        if (M.Type == 10) {
            Rig.Profile.LookupTable = std::make_unique<QByteArray>(int(kK9XLookupBlockSize), '\0');
            Rig.Sim.Device.LoadMemory(0x7400, *Rig.Profile.LookupTable);
        }
        Rig.Sim.Device.Writes.clear();
        TFixedEditorServices services;
        services.Prompter = &Rig.Prompter;
        services.Clock = &Rig.Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Rig.Base.path();
        services.Locale = QLocale::c();
        Frame = M.Open(services);
        Frame->LoggerComms = &Rig.Comms;
        Frame->LoggerProfile = &Rig.Profile;
        Frame->resize(1280, 900);
        Frame->show();
        Frame->Initialise();
    }
    ~TSequenceRig() { Frame->Clear(); }

    // What the logger holds now, as an image (bytes it never holds are the
    // profile's).
    [[nodiscard]] QByteArray Held() const
    {
        QByteArray image = Rig.Sim.Device.RegisterImage(M.FirstRegister, M.RegisterBytes / 2);
        image.append(Rig.Profile.ModelImage()->mid(image.size()));
        for (const auto& [at, address, bytes] : M.Memory)
            image.replace(at, bytes, Rig.Sim.Device.Memory(address, bytes));
        return image;
    }
    QByteArray& Working() { return Frame->Session()->WorkingCopy(); }
    QList<int> Nodes() const
    {
        QList<int> ids;
        for (int id = 0; id < 500; ++id)
            if (Frame->Pages()->Node(id))
                ids << id;
        return ids;
    }
    // Picks the entry of a list that carries code, as the user does.
    bool Choose(const char* name, qint64 code)
    {
        auto* list = Frame->findChild<QComboBox*>(QLatin1String(name));
        if (!list)
            return false;
        const int index = list->findData(QVariant::fromValue(code));
        if (index < 0)
            return false;
        list->setFocus();
        list->setCurrentIndex(index);
        emit list->activated(index);
        Frame->findChild<QTreeWidget*>(QStringLiteral("tvConfig"))->setFocus();
        return true;
    }

    const TModel& M;
    TDeviceRig Rig;
    bool Connected = false;
    std::unique_ptr<TfrFixedEditor> Frame;
};

// What the page of a pointer shows for the record it names: the list's
// text, and whether it is marked held.
struct TShown {
    QString Text;
    bool Held = false;
};

TShown ShownOn(TSequenceRig& rig, const char* list)
{
    auto* box = rig.Frame->findChild<QComboBox*>(QLatin1String(list));
    if (!box)
        return {};
    return {box->currentText(), IsHeld(box)};
}

// The captions of the sensors an image has reading SDI-12 device d.
QStringList Readers(const TPointers& p, const QByteArray& image, int d)
{
    QStringList readers;
    for (int k = 0; k < p.SensorSource.Count; ++k)
        if (p.Sdi12Source >= 0 && ReadInt(image, p.SensorSource, k) == p.Sdi12Source &&
            ReadInt(image, p.SensorDevice, k) == d)
            readers << QStringLiteral("%1: %2").arg(k + 1).arg(QString::fromLatin1(
                           image.mid(p.SensorName.At(k), p.SensorName.Width).split('\0').front()));
    return readers;
}

// The sensors of an image derived from the sensors off, and from those in
// turn (a derived sensor never reads one that is off: they go off with it).
std::vector<int> DerivedFrom(const TPointers& p, const QByteArray& image, std::vector<int> off)
{
    std::vector<int> derived;
    for (std::size_t n = 0; p.DerivedSource >= 0 && n < off.size(); ++n)
        for (int i = 0; i < p.SensorSource.Count; ++i)
            if (ReadInt(image, p.SensorSource, i) == p.DerivedSource && ReadInt(image, p.DerivedFrom, i) == off[n] &&
                std::find(off.begin(), off.end(), i) == off.end()) {
                off.push_back(i);
                derived.push_back(i);
            }
    return derived;
}

// What the records of an image that use sensor k are called on its page.
QStringList Users(const TPointers& p, const QByteArray& image, int k)
{
    QStringList users;
    for (int j = 0; j < p.AlarmSensor.Count; ++j)
        if (ReadInt(image, p.AlarmSensor, j) == k + 1)
            users << QStringLiteral("alarm %1").arg(j + 1);
    for (int i = 0; p.DerivedSource >= 0 && i < p.SensorSource.Count; ++i)
        if (i != k && ReadInt(image, p.SensorSource, i) == p.DerivedSource && ReadInt(image, p.DerivedFrom, i) == k)
            users << QStringLiteral("sensor %1").arg(i + 1);
    if (p.AnalogueOut.Count > 0 && ReadInt(image, p.AnalogueOut, 0) == k + 1)
        users << QStringLiteral("the analogue output");
    return users;
}

// What the page on show says of the records that use its sensor.
QString UsedByText(TSequenceRig& rig)
{
    auto* label = rig.Frame->findChild<QLabel*>(QStringLiteral("lblSensorUsedBy"));
    return label ? label->text() : QStringLiteral("(no such label)");
}

// What the page of an SDI-12 device on show says of the sensors reading it.
QString ReadByText(TSequenceRig& rig)
{
    auto* label = rig.Frame->findChild<QLabel*>(QStringLiteral("lblSDI12ReadBy"));
    return label ? label->text() : QStringLiteral("(no such label)");
}

struct TDelete {
    std::string Name;
    int Page;        // the page the record is switched off on
    const char* List; // the list that switches it off
    qint64 Off;      // the code that switches it off
    TAt Field;       // the record's own field of that list
    int Instance;
};

std::vector<TDelete> Deletes(const TModel& m, const QByteArray& image)
{
    const TPointers& p = m.Points;
    std::vector<TDelete> deletes;
    for (int d = 0; d < p.DeviceAddress.Count; ++d)
        if (ReadInt(image, p.DeviceAddress, d) >= 0)
            deletes.push_back({"SDI-12 device " + std::to_string(d + 1), 300 + d, "cboSDI12Address", -1,
                               p.DeviceAddress, d});
    for (int k = 0; k < p.SensorSource.Count; ++k)
        if (ReadInt(image, p.SensorSource, k) != 0)
            deletes.push_back({"sensor " + std::to_string(k + 1), 100 + k, "cboSensorSource", 0, p.SensorSource, k});
    return deletes;
}

} // namespace

// Every record another one points at, switched off through its page: the
// sensors reading a device switched off, and those derived from a sensor
// switched off (or from such a reader), go off with it (the question named
// them), the other pointers keep what the logger holds (a switched-off
// record is named as such, marked held, on the pages that point at it), every page opens
// without a word, Save and Send go through and the logger holds what the
// editor holds; switching the record on again brings back what the logger
// held, and switching on another record gives it no pointer.
TEST(FixedEditorDeleteSequences, EverySwitchedOffRecordLeavesSoundPointersAndAWayOn)
{
    std::map<std::string, std::pair<int, int>> counts; // model: sequences, deletes
    for (const TModel& m : Models()) {
        const QByteArray image = m.Image(m.Points);
        const std::map<std::string, qint64> pointers = Pointers(m.Points, image);
        const std::vector<TDelete> deletes = Deletes(m, image);
        counts[m.Name] = {0, int(deletes.size())};
        // Each delete also with the page of the alarms, and of the analogue
        // output, the last one seen before it (its controls then still
        // stand for the records they point at).
        std::vector<std::pair<TDelete, int>> runs;
        for (const TDelete& d : deletes)
            for (const int seen : {-1, 7, 50})
                runs.push_back({d, seen});
        for (const auto& [d, seen] : runs) {
            SCOPED_TRACE(std::string(m.Name) + ", " + d.Name + ", page " + std::to_string(seen) + " seen last");
            TSequenceRig rig(m, image);
            ASSERT_TRUE(rig.Connected);
            if (seen >= 0 && !rig.Frame->Pages()->Node(seen))
                continue;
            if (seen >= 0)
                ASSERT_TRUE(rig.Frame->Pages()->ShowPage(seen));
            const qint64 held = ReadInt(image, d.Field, d.Instance);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(d.Page));
            const bool device = d.List == std::string("cboSDI12Address");
            // The sensors reading a device switched off go off with it, and
            // so do the sensors derived from them or from a sensor switched off.
            std::vector<int> readers;
            for (int k = 0; device && k < m.Points.SensorSource.Count; ++k)
                if (ReadInt(image, m.Points.SensorSource, k) == m.Points.Sdi12Source &&
                    ReadInt(image, m.Points.SensorDevice, k) == d.Instance)
                    readers.push_back(k);
            std::vector<int> roots = readers;
            if (!device)
                roots.push_back(d.Instance);
            const std::vector<int> derived = DerivedFrom(m.Points, image, roots);
            readers.insert(readers.end(), derived.begin(), derived.end());
            std::map<std::string, qint64> kept = pointers;
            for (const int k : readers) {
                kept.erase("sensor " + std::to_string(k + 1) + " device");
                kept.erase("sensor " + std::to_string(k + 1) + " derived from");
            }
            ASSERT_TRUE(rig.Choose(d.List, d.Off)) << d.List;
            ASSERT_TRUE(rig.Frame->ValidateGeneral());
            EXPECT_EQ(ReadInt(rig.Working(), d.Field, d.Instance), d.Off) << "the record is switched off";
            // The question named the sensors it switched off.
            const QString asked = rig.Rig.Prompter.Messages().join(u'|');
            EXPECT_EQ(rig.Rig.Prompter.Messages().size(), readers.empty() ? 0 : 1) << asked.toStdString();
            for (const int k : readers) {
                EXPECT_TRUE(asked.contains(QStringLiteral("%1: ").arg(k + 1)))
                    << "sensor " << k + 1 << " in " << asked.toStdString();
                EXPECT_EQ(ReadInt(rig.Working(), m.Points.SensorSource, k), 0) << "sensor " << k + 1;
            }
            rig.Rig.Prompter.Clear();
            if (device) {
                // The device's page names no reader now.
                for (const QString& reader : Readers(m.Points, image, d.Instance))
                    EXPECT_TRUE(asked.contains(reader)) << reader.toStdString() << " in " << asked.toStdString();
                EXPECT_EQ(ReadByText(rig).toStdString(), "");
            } else {
                // The sensor's page says what uses it still and that they keep it.
                const QString said = UsedByText(rig);
                const QStringList users = Users(m.Points, rig.Working(), d.Instance);
                for (const QString& user : users)
                    EXPECT_TRUE(said.contains(user)) << user.toStdString() << " in " << said.toStdString();
                EXPECT_EQ(said.contains(QLatin1String("Disabled")), !users.isEmpty()) << said.toStdString();
            }
            // The pointers keep what the logger holds, but those of the
            // records switched off.
            for (const auto& [what, named] : pointers)
                EXPECT_EQ(Pointers(m.Points, rig.Working()).count(what) ? Pointers(m.Points, rig.Working()).at(what)
                                                                         : -999,
                          (what.starts_with("sensor " + std::to_string(d.Instance + 1) + " ") && !device) ||
                                  !kept.contains(what)
                              ? -999
                              : named)
                    << what;
            // Every page opens without a word; a sensor page that read the
            // switched-off device, or derived from a sensor switched off,
            // shows the sensor off.
            for (const int node : rig.Nodes()) {
                EXPECT_TRUE(rig.Frame->Pages()->ShowPage(node) ||
                            rig.Frame->Pages()->CurrentPageId() == rig.Frame->Pages()->FirstChildOf(node))
                    << "node " << node << ": " << rig.Rig.Prompter.Messages().join(u'|').toStdString();
                const int k = node - 100;
                if (std::find(readers.begin(), readers.end(), k) != readers.end()) {
                    const auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
                    EXPECT_FALSE(IsHeld(source)) << "sensor " << k + 1 << " shows " << source->currentText().toStdString();
                    EXPECT_EQ(source->currentData().toLongLong(), 0)
                        << "sensor " << k + 1 << " shows " << source->currentText().toStdString();
                }
            }
            EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "") << "every page opens without a word";
            EXPECT_TRUE(rig.Frame->ValidateGeneral());
            const QByteArray edited = rig.Working();

            const QString path = rig.Rig.Base.filePath(QStringLiteral("after-delete.cfg"));
            rig.Rig.Prompter.QueueText(path);
            ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSaveConfig));
            EXPECT_TRUE(QFileInfo::exists(path));
            // The models with a configuration report write it too.
            if (m.Type == 12 || m.Type == 13 || m.Type == 14) {
                const QString report = rig.Rig.Base.filePath(QStringLiteral("after-delete.rtf"));
                rig.Rig.Prompter.QueueText(report);
                ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSaveConfig));
                EXPECT_TRUE(QFileInfo::exists(report));
            }
            EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
            rig.Rig.Prompter.Clear();
            ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSendConfig));
            EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
            EXPECT_FALSE(rig.Frame->Session()->Modified());
            const QByteArray logger = rig.Held();
            EXPECT_EQ(Pointers(m.Points, logger), Pointers(m.Points, edited)) << "the logger holds the editor's pointers";
            EXPECT_EQ(ReadInt(logger, d.Field, d.Instance), d.Off) << "the logger holds the record switched off";
            EXPECT_EQ(*rig.Rig.Profile.ModelImage(), rig.Working());
            rig.Rig.Prompter.Clear();

            // Switched on again: the pointers are those the logger held at
            // first; another device switched on is given no pointer. A
            // sensor given the SDI-12 source again once the logger holds it
            // off reads the first device that is on, never one that is off.
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(d.Page));
            ASSERT_TRUE(rig.Choose(d.List, held)) << d.List;
            if (d.List == std::string("cboSensorSource") && held == m.Points.Sdi12Source &&
                ReadInt(image, m.Points.DeviceAddress, int(ReadInt(image, m.Points.SensorDevice, d.Instance))) < 0) {
                int first = 0;
                while (first < m.Points.DeviceAddress.Count && ReadInt(image, m.Points.DeviceAddress, first) < 0)
                    ++first;
                kept["sensor " + std::to_string(d.Instance + 1) + " device"] = first;
            }
            if (d.List == std::string("cboSensorSource") && !Users(m.Points, image, d.Instance).isEmpty())
                EXPECT_TRUE(UsedByText(rig).startsWith(QLatin1String("Used by: "))) << UsedByText(rig).toStdString();
            for (int other = 0; other < m.Points.DeviceAddress.Count; ++other) {
                if (ReadInt(image, m.Points.DeviceAddress, other) >= 0)
                    continue;
                ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300 + other));
                // Its page names the sensors that read it before it is switched on.
                const QString said = ReadByText(rig);
                const QStringList readers = Readers(m.Points, rig.Working(), other);
                for (const QString& reader : readers)
                    EXPECT_TRUE(said.contains(reader) && said.contains(QLatin1String("Disabled")))
                        << reader.toStdString() << " in " << said.toStdString();
                ASSERT_TRUE(rig.Choose("cboSDI12Address", 7));
                if (!readers.isEmpty())
                    EXPECT_TRUE(ReadByText(rig).startsWith(QLatin1String("Read by: "))) << ReadByText(rig).toStdString();
                break;
            }
            EXPECT_TRUE(rig.Frame->ValidateGeneral());
            for (const int node : rig.Nodes())
                EXPECT_TRUE(rig.Frame->Pages()->ShowPage(node) ||
                            rig.Frame->Pages()->CurrentPageId() == rig.Frame->Pages()->FirstChildOf(node))
                    << "node " << node;
            EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
            // The sensors switched off with a device stay off.
            EXPECT_EQ(Pointers(m.Points, rig.Working()), kept) << "the pointers the logger held at first";
            ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSendConfig));
            EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
            EXPECT_EQ(Pointers(m.Points, rig.Held()), kept);
            EXPECT_EQ(ReadInt(rig.Held(), d.Field, d.Instance), held);
            ++counts[m.Name].first;
        }
    }
    for (const auto& [model, figures] : counts)
        std::printf("%s delete sequences: %d runs of %d switch-offs (each also with the alarms' or the analogue "
                    "output's page seen last; every page, Save, Send, switched on again, Send)\n",
                    model.c_str(), figures.first, figures.second);
}

} // namespace fixed_editor_delete_sequences_test

namespace fixed_editor_delete_sequences_test {

// The edges of a sensor holding a switched-off device (as the logger holds
// them: the editor switches a device's sensors off with it): the page's list
// offers only the devices that are on and holds the one the sensor reads
// (named as the tree names it); a device picked there is stored and shown as
// any other; Discard puts the device and the sensor back as the logger holds
// them; a device never set up (every address 0) is held the same.
TEST(FixedEditorDeleteSequences, ASensorHoldingASwitchedOffDeviceTakesAPickAndDiscardPutsAllBack)
{
    for (const TModel& m : Models()) {
        if (m.Points.Sdi12Source < 0)
            continue;
        SCOPED_TRACE(m.Name);
        const TPointers& p = m.Points;
        QByteArray image = m.Image(p);
        WriteInt(image, p.DeviceAddress, 0, -1);
        // The first sensor that reads device 1.
        int k = 0;
        while (k < p.SensorSource.Count &&
               (ReadInt(image, p.SensorSource, k) != p.Sdi12Source || ReadInt(image, p.SensorDevice, k) != 0))
            ++k;
        ASSERT_LT(k, p.SensorSource.Count);
        TSequenceRig rig(m, image);
        ASSERT_TRUE(rig.Connected);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + k));
        auto* devices = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Device"));
        EXPECT_TRUE(IsHeld(devices));
        EXPECT_EQ(devices->currentText(), "1: Disabled");
        for (int i = 0; i < devices->count(); ++i)
            if (!IsHeldEntry(devices, i))
                EXPECT_GE(ReadInt(rig.Working(), p.DeviceAddress, int(devices->itemData(i).toLongLong())), 0)
                    << devices->itemText(i).toStdString() << " is offered";
        // The device that is on, picked: stored, no longer held.
        ASSERT_TRUE(rig.Choose("cboSDI12Device", 1));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(ReadInt(rig.Working(), p.SensorDevice, k), 1);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + k));
        EXPECT_FALSE(IsHeld(devices));
        EXPECT_EQ(devices->currentData().toLongLong(), 1);
        // The first device's page names no sensor now.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        EXPECT_EQ(ReadByText(rig).toStdString(), "");
        rig.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionDiscardChanges));
        EXPECT_EQ(rig.Working(), image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + k));
        EXPECT_TRUE(IsHeld(devices));
        EXPECT_EQ(devices->currentText(), "1: Disabled");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        EXPECT_TRUE(ReadByText(rig).startsWith(QStringLiteral("Disabled, yet read by: %1: ").arg(k + 1)))
            << ReadByText(rig).toStdString();
    }
    // Every address 0: no device set up; each reads as off and the sensor's
    // device is held, its page naming the sensors that keep it.
    for (const TModel& m : Models()) {
        if (m.Points.Sdi12Source < 0)
            continue;
        SCOPED_TRACE(std::string(m.Name) + ", no device set up");
        const TPointers& p = m.Points;
        QByteArray image = m.Image(p);
        for (int d = 0; d < p.DeviceAddress.Count; ++d)
            WriteInt(image, p.DeviceAddress, d, 0);
        int k = 0;
        while (k < p.SensorSource.Count &&
               (ReadInt(image, p.SensorSource, k) != p.Sdi12Source || ReadInt(image, p.SensorDevice, k) != 0))
            ++k;
        ASSERT_LT(k, p.SensorSource.Count);
        TSequenceRig rig(m, image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + k));
        auto* devices = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Device"));
        EXPECT_TRUE(IsHeld(devices));
        EXPECT_EQ(devices->currentText(), "1: Disabled");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        EXPECT_TRUE(ReadByText(rig).startsWith(QStringLiteral("Disabled, yet read by: %1: ").arg(k + 1)))
            << ReadByText(rig).toStdString();
        EXPECT_EQ(rig.Working(), image);
        EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
    }
}

} // namespace fixed_editor_delete_sequences_test

namespace fixed_editor_delete_sequences_test {

// A sensor holding a switched-off device, walked the ways a user goes on
// from there: its source changed and set back, the held entry picked again,
// its variable changed; the device's page offered an address another device
// has; the device picked away from on the sensor page. The sensor keeps the
// device the logger holds until the user picks one, and the device's page
// names the sensors as the working copy has them after each step.
TEST(FixedEditorDeleteSequences, AHeldDeviceSurvivesEveryWayOnAndItsPageFollowsThePointers)
{
    for (const TModel& m : Models()) {
        if (m.Points.Sdi12Source < 0)
            continue;
        SCOPED_TRACE(m.Name);
        const TPointers& p = m.Points;
        QByteArray image = m.Image(p);
        // Device 2 off as the logger holds it (the editor switches a
        // device's sensors off with it).
        WriteInt(image, p.DeviceAddress, 1, -1);
        // The first sensor that reads device 2, and the address device 1 has.
        int k = 0;
        while (k < p.SensorSource.Count &&
               (ReadInt(image, p.SensorSource, k) != p.Sdi12Source || ReadInt(image, p.SensorDevice, k) != 1))
            ++k;
        ASSERT_LT(k, p.SensorSource.Count);
        const qint64 taken = ReadInt(image, p.DeviceAddress, 0);
        ASSERT_GE(taken, 0);
        TSequenceRig rig(m, image);
        ASSERT_TRUE(rig.Connected);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(301));
        // Offered the address device 1 has: refused (when picked, or when
        // the page is left), the device stays off and its page still says so.
        ASSERT_TRUE(rig.Choose("cboSDI12Address", taken));
        (void)rig.Frame->ValidateGeneral();
        EXPECT_FALSE(rig.Rig.Prompter.Messages().isEmpty()) << "the taken address is refused";
        rig.Rig.Prompter.Clear();
        EXPECT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(ReadInt(rig.Working(), p.DeviceAddress, 1), -1);
        EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Address"))->currentData().toLongLong(), -1);
        EXPECT_TRUE(ReadByText(rig).startsWith(QStringLiteral("Disabled, yet read by: %1: ").arg(k + 1)))
            << ReadByText(rig).toStdString();
        // Left and come back to: refused again, still off.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(301));
        ASSERT_TRUE(rig.Choose("cboSDI12Address", taken));
        (void)rig.Frame->ValidateGeneral();
        EXPECT_FALSE(rig.Rig.Prompter.Messages().isEmpty()) << "the taken address is refused";
        rig.Rig.Prompter.Clear();
        EXPECT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_TRUE(ReadByText(rig).startsWith(QStringLiteral("Disabled, yet read by: %1: ").arg(k + 1)))
            << ReadByText(rig).toStdString();
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(ReadInt(rig.Working(), p.DeviceAddress, 1), -1);
        EXPECT_EQ(ReadInt(rig.Working(), p.DeviceAddress, 0), taken);

        auto* devices = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Device"));
        const auto holds = [&](const char* step) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(rig.Frame->ValidateGeneral());
            EXPECT_EQ(ReadInt(rig.Working(), p.SensorSource, k), p.Sdi12Source);
            EXPECT_EQ(ReadInt(rig.Working(), p.SensorDevice, k), 1);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + k));
            EXPECT_TRUE(IsHeld(devices)) << devices->currentText().toStdString();
            EXPECT_EQ(devices->currentText(), "2: Disabled");
        };
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + k));
        ASSERT_TRUE(IsHeld(devices));
        // The source changed and set back.
        ASSERT_TRUE(rig.Choose("cboSensorSource", 1));
        ASSERT_TRUE(rig.Choose("cboSensorSource", p.Sdi12Source));
        holds("source changed and set back on the page");
        ASSERT_TRUE(rig.Choose("cboSensorSource", 1));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + k));
        ASSERT_TRUE(rig.Choose("cboSensorSource", p.Sdi12Source));
        holds("source changed, stored and set back");
        // The held entry picked again, the variable changed.
        const int heldAt = [&] {
            for (int i = 0; i < devices->count(); ++i)
                if (IsHeldEntry(devices, i))
                    return i;
            return -1;
        }();
        ASSERT_GE(heldAt, 0);
        devices->setCurrentIndex(heldAt);
        emit devices->activated(heldAt);
        holds("the held entry picked again");
        ASSERT_TRUE(rig.Choose("cboSDI12Variable", 3));
        holds("the variable changed");
        EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
        // The device page names the sensor until it reads another device.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(301));
        EXPECT_TRUE(ReadByText(rig).contains(QStringLiteral("%1: ").arg(k + 1))) << ReadByText(rig).toStdString();
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + k));
        ASSERT_TRUE(rig.Choose("cboSDI12Device", 0));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(301));
        EXPECT_FALSE(ReadByText(rig).contains(QStringLiteral("%1: ").arg(k + 1))) << ReadByText(rig).toStdString();
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        EXPECT_TRUE(ReadByText(rig).contains(QStringLiteral("%1: ").arg(k + 1))) << ReadByText(rig).toStdString();
        ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSendConfig));
        EXPECT_EQ(ReadInt(rig.Held(), p.SensorDevice, k), 0);
        EXPECT_EQ(ReadInt(rig.Held(), p.DeviceAddress, 1), -1);
    }
}

} // namespace fixed_editor_delete_sequences_test

namespace fixed_editor_delete_sequences_test {

// A K9 FX alarm sends a user message by its number. A message emptied that
// an alarm sends by SMS keeps the alarm's number (the logger holds both as
// the user left them), and the messages' page says that the alarm sends no
// text until the message has one; the page follows the alarms' numbers as
// they change, and Discard puts all back.
TEST(FixedEditorDeleteSequences, AK9FXMessageEmptiedThatAnAlarmSendsIsToldOnItsPage)
{
    const TModel& m = Models()[1];
    ASSERT_EQ(m.Type, 13);
    QByteArray image = m.Image(m.Points);
    const TAt msgId = Reading("K9FX", "", "Alarm MsgId");
    for (int j = 0; j < msgId.Count; ++j) {
        WriteInt(image, msgId, j, 0);
        image[msgId.At(j) - 4] = char(image[msgId.At(j) - 4] & ~0x2);
    }
    // Alarm 1 sends message 3 by SMS; alarm 2 names it but sends no SMS.
    WriteInt(image, msgId, 0, 3);
    image[msgId.At(0) - 4] = char(image[msgId.At(0) - 4] | 0x2);
    WriteInt(image, msgId, 1, 3);
    const int message3 = 800 + 40 * 2;
    image.replace(message3, 40, QByteArray("Flood at the weir").leftJustified(40, '\0'));
    TSequenceRig rig(m, image);
    ASSERT_TRUE(rig.Connected);
    const auto said = [&] {
        auto* label = rig.Frame->findChild<QLabel*>(QStringLiteral("lblUserMsgUsedBy"));
        return label ? label->text().toStdString() : std::string("(no such label)");
    };
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(11));
    EXPECT_EQ(said(), "Message 3 is sent by SMS by alarm 1.");
    TypeInto(*rig.Frame, "edtUserMsg3", QString());
    EXPECT_EQ(said(), "Message 3 is empty, yet sent by SMS by alarm 1: they send no text until it has one.");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSendConfig));
    EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
    EXPECT_EQ(rig.Held().at(message3), '\0') << "the message is empty on the logger";
    EXPECT_EQ(ReadInt(rig.Held(), msgId, 0), 3) << "the alarm keeps its message number";
    EXPECT_EQ(ReadInt(rig.Held(), msgId, 1), 3);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(11));
    EXPECT_EQ(said(), "Message 3 is empty, yet sent by SMS by alarm 1: they send no text until it has one.");
    TypeInto(*rig.Frame, "edtUserMsg3", QStringLiteral("Weir"));
    EXPECT_EQ(said(), "Message 3 is sent by SMS by alarm 1.");
    // The alarms' numbers changed: alarm 2 sends it by SMS, alarm 1 another one.
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    auto* alarms = rig.Frame->findChild<TK9FXAlarmGrid*>();
    ASSERT_NE(alarms, nullptr);
    QTableWidget* table = alarms->Grid();
    table->item(1, TK9FXAlarmGrid::SMS)->setCheckState(Qt::Checked);
    table->item(0, TK9FXAlarmGrid::MsgId)->setText(QStringLiteral("4"));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(11));
    EXPECT_EQ(said(), "Message 3 is sent by SMS by alarm 2.\nMessage 4 is empty, yet sent by SMS by alarm 1: they send no "
                      "text until it has one.");
    rig.Rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionDiscardChanges));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(11));
    EXPECT_EQ(said(), "Message 3 is empty, yet sent by SMS by alarm 1: they send no text until it has one.");
}

} // namespace fixed_editor_delete_sequences_test

namespace fixed_editor_delete_sequences_test {

// A K9 FX derived sensor whose source sensor the logger holds switched off
// keeps it held through its own source changed and set back, stored or not,
// and through another field of its page changed.
TEST(FixedEditorDeleteSequences, AK9FXDerivedSensorKeepsItsSwitchedOffSourceThroughATakenBackSource)
{
    const TModel& m = Models()[1];
    ASSERT_EQ(m.Type, 13);
    const TPointers& p = m.Points;
    QByteArray image = m.Image(p);
    // Sensor 4 derives from sensor 2, which the logger holds off.
    ASSERT_EQ(ReadInt(image, p.SensorSource, 3), p.DerivedSource);
    ASSERT_EQ(ReadInt(image, p.DerivedFrom, 3), 1);
    WriteInt(image, p.SensorSource, 1, 0);
    TSequenceRig rig(m, image);
    ASSERT_TRUE(rig.Connected);
    auto* from = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDerivationSourceSensor"));
    const auto holds = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(ReadInt(rig.Working(), p.SensorSource, 3), p.DerivedSource);
        EXPECT_EQ(ReadInt(rig.Working(), p.DerivedFrom, 3), 1);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(103));
        EXPECT_TRUE(IsHeld(from)) << from->currentText().toStdString();
        EXPECT_EQ(from->currentText(), "2: Disabled");
    };
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(103));
    ASSERT_TRUE(IsHeld(from));
    ASSERT_TRUE(rig.Choose("cboSensorSource", 1));
    ASSERT_TRUE(rig.Choose("cboSensorSource", p.DerivedSource));
    holds("source changed and set back on the page");
    ASSERT_TRUE(rig.Choose("cboSensorSource", 1));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(103));
    ASSERT_TRUE(rig.Choose("cboSensorSource", p.DerivedSource));
    holds("source changed, stored and set back");
    TypeInto(*rig.Frame, "edtUnits", QStringLiteral("l/s"));
    holds("another field changed");
    EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
    ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSendConfig));
    EXPECT_EQ(ReadInt(rig.Held(), p.DerivedFrom, 3), 1);
    EXPECT_EQ(ReadInt(rig.Held(), p.SensorSource, 1), 0);
}

} // namespace fixed_editor_delete_sequences_test

namespace fixed_editor_delete_sequences_test {

namespace {

// What the alarms' grid shows as alarm j's sensor (the column whose
// caption names the sensor), read from its list or its cell.
QString AlarmSensorShown(TSequenceRig& rig, int j)
{
    for (auto* view : rig.Frame->findChildren<QTableView*>()) {
        QAbstractItemModel* model = view->model();
        if (!view->isVisible() || !model || model->rowCount() <= j)
            continue;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (!model->headerData(c, Qt::Horizontal).toString().contains(QLatin1String("Sensor")))
                continue;
            const QModelIndex at = model->index(j, c);
            if (auto* box = qobject_cast<QComboBox*>(view->indexWidget(at)))
                return box->currentText();
            return model->data(at).toString();
        }
    }
    return QStringLiteral("(no alarm grid)");
}

} // namespace

// A list that offers every sensor (an alarm's, the analogue output's) names
// one that is switched off as the tree names it ("3: Disabled"), on the
// page seen before the switch-off too, and by its name again once it is on;
// the pointer stays what the logger holds (the sensors derived from it go
// off with it, once asked).
TEST(FixedEditorDeleteSequences, AListOfEverySensorNamesASwitchedOffOneAsTheTreeDoes)
{
    for (const TModel& m : Models()) {
        const TPointers& p = m.Points;
        const QByteArray image = m.Image(p);
        // Each alarm on a sensor, and the analogue output.
        std::vector<std::pair<int, qint64>> watched; // alarm (or -1 the output), sensor from 1
        for (int j = 0; j < p.AlarmSensor.Count; ++j)
            if (const qint64 s = ReadInt(image, p.AlarmSensor, j); s > 0 && ReadInt(image, p.SensorSource, int(s - 1)) != 0)
                watched.push_back({j, s});
        if (p.AnalogueOut.Count > 0 && ReadInt(image, p.AnalogueOut, 0) > 0)
            watched.push_back({-1, ReadInt(image, p.AnalogueOut, 0)});
        for (const auto& watch : watched) {
            // Named copies, not bindings: the lambdas below capture them.
            const auto j = watch.first;
            const auto s = watch.second;
            SCOPED_TRACE(std::string(m.Name) + (j < 0 ? ", the analogue output" : ", alarm " + std::to_string(j + 1)));
            TSequenceRig rig(m, image);
            ASSERT_TRUE(rig.Connected);
            const int page = j < 0 ? 50 : 7;
            if (m.Type == 10 && j < 0)
                continue; // the K9 X lists its outputs' sources by number only
            const auto shown = [&] {
                if (j >= 0)
                    return AlarmSensorShown(rig, j);
                return rig.Frame->findChild<QComboBox*>(QStringLiteral("cboAOutSource"))->currentText();
            };
            const QString name = QString::fromLatin1(image.mid(p.SensorName.At(int(s - 1)), p.SensorName.Width).split('\0').front());
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
            EXPECT_EQ(shown(), QStringLiteral("%1: %2").arg(s).arg(name));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + int(s - 1)));
            ASSERT_TRUE(rig.Choose("cboSensorSource", 0));
            const std::vector<int> derived = DerivedFrom(p, image, {int(s - 1)});
            EXPECT_EQ(rig.Rig.Prompter.Messages().size(), derived.empty() ? 0 : 1)
                << rig.Rig.Prompter.Messages().join(u'|').toStdString();
            rig.Rig.Prompter.Clear();
            ASSERT_TRUE(rig.Frame->ValidateGeneral());
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
            EXPECT_EQ(shown(), QStringLiteral("%1: Disabled").arg(s));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
            ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSendConfig));
            std::map<std::string, qint64> kept = Pointers(p, image);
            std::erase_if(kept, [&](const auto& e) { return e.first.starts_with("sensor " + std::to_string(s) + " "); });
            for (const int k : derived)
                kept.erase("sensor " + std::to_string(k + 1) + " derived from");
            EXPECT_EQ(Pointers(p, rig.Held()), kept) << "the pointers stay what the logger held";
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + int(s - 1)));
            ASSERT_TRUE(rig.Choose("cboSensorSource", ReadInt(image, p.SensorSource, int(s - 1))));
            ASSERT_TRUE(rig.Frame->ValidateGeneral());
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
            EXPECT_EQ(shown(), QStringLiteral("%1: %2").arg(s).arg(name));
            EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
        }
    }
}

} // namespace fixed_editor_delete_sequences_test

namespace fixed_editor_delete_sequences_test {

// An SDI-12 device set to "Disabled" while sensors read it (one, or two):
// the question names them first (and the sensors derived from them).
// Cancel leaves the device on and everything as loaded; Yes switches the
// sensors off ("Disabled"), in the
// image, on their pages and in the tree, and the device's page names no
// reader any more.
TEST(FixedEditorDeleteSequences, ADeviceSwitchedOffUnderASensorAsksAndSwitchesTheSensorOff)
{
    struct TCase {
        int Model;  // in Models()
        int Device; // 0-based
        std::vector<int> Sensors; // 0-based, those reading it
    };
    const TCase cases[] = {{0, 0, {3}}, {0, 1, {2, 4}}, {1, 0, {1}}, {1, 1, {2}}};
    // Each case on its own: a failed step ends its case only.
    for (const TCase& c : cases) [&] {
        const TModel& m = Models()[std::size_t(c.Model)];
        SCOPED_TRACE(std::string(m.Name) + ", device " + std::to_string(c.Device + 1));
        const TPointers& p = m.Points;
        const QByteArray image = m.Image(p);
        const QStringList readers = Readers(p, image, c.Device);
        ASSERT_EQ(readers.size(), qsizetype(c.Sensors.size())) << readers.join(u',').toStdString();
        TSequenceRig rig(m, image);
        ASSERT_TRUE(rig.Connected);
        auto* address = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Address"));
        auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
        ASSERT_TRUE(address && source);
        const qint64 held = ReadInt(image, p.DeviceAddress, c.Device);

        // Cancel: the device stays on, nothing changed.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300 + c.Device));
        rig.Rig.Prompter.QueueResult(TModalResult::Cancel);
        ASSERT_TRUE(rig.Choose("cboSDI12Address", -1));
        ASSERT_EQ(rig.Rig.Prompter.Messages().size(), 1) << rig.Rig.Prompter.Messages().join(u'|').toStdString();
        const QString question = rig.Rig.Prompter.Messages().front();
        for (const QString& reader : readers)
            EXPECT_TRUE(question.contains(reader)) << question.toStdString();
        EXPECT_TRUE(question.contains(QLatin1String("switched off"))) << question.toStdString();
        EXPECT_EQ(address->currentData().toLongLong(), held);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), image);
        EXPECT_FALSE(rig.Frame->Session()->Modified());
        EXPECT_EQ(ReadByText(rig), QStringLiteral("Read by: %1").arg(readers.join(QStringLiteral(", "))));
        for (const int k : c.Sensors) {
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + k));
            EXPECT_EQ(source->currentData().toLongLong(), p.Sdi12Source) << "sensor " << k + 1;
        }

        // Yes: the device off, its sensors with it.
        rig.Rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300 + c.Device));
        ASSERT_TRUE(rig.Choose("cboSDI12Address", -1));
        EXPECT_EQ(rig.Rig.Prompter.Messages().size(), 1) << rig.Rig.Prompter.Messages().join(u'|').toStdString();
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(ReadInt(rig.Working(), p.DeviceAddress, c.Device), -1);
        EXPECT_EQ(ReadByText(rig), QString());
        std::map<std::string, qint64> kept = Pointers(p, image);
        for (const int k : c.Sensors) {
            SCOPED_TRACE("sensor " + std::to_string(k + 1));
            EXPECT_EQ(ReadInt(rig.Working(), p.SensorSource, k), 0);
            EXPECT_EQ(rig.Frame->Pages()->Node(100 + k)->text(0), QStringLiteral("%1: Disabled").arg(k + 1));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + k));
            EXPECT_EQ(source->currentData().toLongLong(), 0);
            EXPECT_FALSE(IsHeld(source));
            kept.erase("sensor " + std::to_string(k + 1) + " device");
        }
        // The sensors derived from them go off with them.
        for (const int k : DerivedFrom(p, image, c.Sensors)) {
            EXPECT_EQ(ReadInt(rig.Working(), p.SensorSource, k), 0) << "sensor " << k + 1;
            EXPECT_TRUE(rig.Rig.Prompter.Messages().join(u'|').contains(QStringLiteral("%1: ").arg(k + 1)))
                << "sensor " << k + 1 << " named";
            kept.erase("sensor " + std::to_string(k + 1) + " derived from");
        }
        // Every other sensor and pointer stays as loaded.
        EXPECT_EQ(Pointers(p, rig.Working()), kept);
        ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSendConfig));
        EXPECT_EQ(Pointers(p, rig.Held()), kept);
        EXPECT_EQ(ReadInt(rig.Held(), p.DeviceAddress, c.Device), -1);
        EXPECT_EQ(rig.Rig.Prompter.Messages().size(), 1) << rig.Rig.Prompter.Messages().join(u'|').toStdString();
    }();
}

} // namespace fixed_editor_delete_sequences_test

namespace fixed_editor_delete_sequences_test {

// A device the logger holds off (its address -1, or every address 0: none
// set up) that a sensor still reads, held so: the user picks address 5,
// leaves the page, comes back and picks "Disabled" again. That takes the
// device back as loaded: nothing is asked, the sensor reads it on as the
// logger holds it, and nothing counts as a change.
TEST(FixedEditorDeleteSequences, AHeldOffDeviceTakenBackToDisabledLeavesItsSensorsAsLoaded)
{
    for (const bool noneSetUp : {false, true})
        for (const TModel& m : Models()) {
            if (m.Points.Sdi12Source < 0)
                continue;
            SCOPED_TRACE(std::string(m.Name) + (noneSetUp ? ", no device set up" : ", device 1 off"));
            const TPointers& p = m.Points;
            QByteArray image = m.Image(p);
            for (int d = 0; d < (noneSetUp ? p.DeviceAddress.Count : 1); ++d)
                WriteInt(image, p.DeviceAddress, d, noneSetUp ? 0 : -1);
            ASSERT_FALSE(Readers(p, image, 0).isEmpty());
            TSequenceRig rig(m, image);
            ASSERT_TRUE(rig.Connected);
            auto* address = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Address"));
            ASSERT_NE(address, nullptr);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
            ASSERT_EQ(address->currentText(), "Disabled");
            ASSERT_TRUE(rig.Choose("cboSDI12Address", 5));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
            ASSERT_EQ(ReadInt(rig.Working(), p.DeviceAddress, 0), 5);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
            ASSERT_TRUE(rig.Choose("cboSDI12Address", -1));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
            EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
            EXPECT_EQ(Pointers(p, rig.Working()), Pointers(p, image));
            EXPECT_EQ(rig.Working(), image);
            EXPECT_FALSE(rig.Frame->Session()->Changed());
        }
}

} // namespace fixed_editor_delete_sequences_test

namespace fixed_editor_delete_sequences_test {

namespace {

// A field of a model's second reading by the model's short name, or none.
std::optional<TAt> ReadingOf(int type, const char* control)
{
    const char* model = type == 12 ? "K4FX" : type == 13 ? "K9FX" : type == 15 ? "QuendalFX" : type == 14 ? "BrellowFX"
                                                                                                            : "K9X";
    for (const SecondReading::TReadField& f : SecondReading::kFields)
        if (std::strcmp(f.Model, model) == 0 && std::strcmp(f.Control, control) == 0)
            return TAt{int(f.Offset), f.Width, f.Count, f.Stride};
    return std::nullopt;
}

} // namespace

// On a logger with no SDI-12 device set up (every address 0) the user picks
// address 5 for device 1 and sends; the logger then holds 5 and the other
// devices off. "Disabled" picked for device 1 afterwards switches it off:
// it is no take-back to the zeros the editor was opened with, which the
// logger no longer holds, and the logger ends with every device off.
TEST(FixedEditorDeleteSequences, ADeviceSwitchedOffAfterASendIsOffInTheLogger)
{
    for (const TModel& m : Models()) {
        if (m.Points.Sdi12Source < 0)
            continue;
        SCOPED_TRACE(m.Name);
        const TPointers& p = m.Points;
        QByteArray image = m.Image(p);
        for (int d = 0; d < p.DeviceAddress.Count; ++d)
            WriteInt(image, p.DeviceAddress, d, 0);
        TSequenceRig rig(m, image);
        ASSERT_TRUE(rig.Connected);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        ASSERT_TRUE(rig.Choose("cboSDI12Address", 5));
        ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSendConfig));
        EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
        ASSERT_EQ(ReadInt(rig.Held(), p.DeviceAddress, 0), 5);
        for (int d = 1; d < p.DeviceAddress.Count; ++d)
            ASSERT_EQ(ReadInt(rig.Held(), p.DeviceAddress, d), -1) << "device " << d + 1;
        EXPECT_FALSE(rig.Frame->Session()->Changed());

        // The sensors that read device 1 go off with it (the user's Yes).
        rig.Rig.Prompter.Clear();
        rig.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(rig.Choose("cboSDI12Address", -1));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_TRUE(rig.Frame->Session()->Changed());
        ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSendConfig));
        const QByteArray held = rig.Held();
        for (int d = 0; d < p.DeviceAddress.Count; ++d)
            EXPECT_EQ(ReadInt(held, p.DeviceAddress, d), -1) << "device " << d + 1;
        EXPECT_TRUE(Readers(p, held, 0).isEmpty()) << Readers(p, held, 0).join(u',').toStdString();
        EXPECT_EQ(held, rig.Working());
        EXPECT_FALSE(rig.Frame->Session()->Changed());
    }
}

// A sensor whose multiplier the logger held as 0 (shown as 1.0) is given
// another source, which stores the 1.0, and the editor sends. The source
// put back afterwards is a change from what the logger now holds, not a
// take-back: the multiplier the logger holds, 1.0, stays.
TEST(FixedEditorDeleteSequences, ASourceSetBackAfterASendKeepsTheMultiplierTheLoggerHolds)
{
    struct TCase {
        int Model;
        int Sensor;
        qint64 First;
        qint64 Second;
    };
    // Plain sources of each model whose rules touch nothing but the multiplier.
    const TCase cases[] = {{0, 0, 1, 2}, {1, 5, 1, 2}, {3, 2, 1, 12}, {4, 2, 1, 9}};
    for (const TCase& c : cases) {
        const TModel& m = Models()[std::size_t(c.Model)];
        SCOPED_TRACE(m.Name);
        const std::optional<TAt> multiplier = ReadingOf(m.Type, "edtMultiplier");
        ASSERT_TRUE(multiplier && multiplier->Width == 4);
        QByteArray image = m.Image(m.Points);
        WriteInt(image, m.Points.SensorSource, c.Sensor, c.First);
        PutFloat(image, multiplier->At(c.Sensor), 0.0f);
        TSequenceRig rig(m, image);
        ASSERT_TRUE(rig.Connected);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + c.Sensor));
        ASSERT_TRUE(rig.Choose("cboSensorSource", c.Second));
        ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSendConfig));
        ASSERT_EQ(ReadInt(rig.Held(), m.Points.SensorSource, c.Sensor), c.Second);
        ASSERT_EQ(GetFloat(rig.Held(), multiplier->At(c.Sensor)), 1.0f);

        ASSERT_TRUE(rig.Choose("cboSensorSource", c.First));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(GetFloat(rig.Working(), multiplier->At(c.Sensor)), 1.0f);
        ASSERT_TRUE(RunEditorAction(*rig.Frame, kActionSendConfig));
        EXPECT_EQ(ReadInt(rig.Held(), m.Points.SensorSource, c.Sensor), c.First);
        EXPECT_EQ(GetFloat(rig.Held(), multiplier->At(c.Sensor)), 1.0f) << "the multiplier the logger held";
        EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
    }
}

// Device 2 is switched off with the sensors that read it (the user's Yes),
// then one of them is given the SDI-12 source again: it takes the first
// device that is on, never the one just switched off; with no device on the
// source is refused, naming it.
TEST(FixedEditorDeleteSequences, ASensorGivenSDI12AgainNeverReadsTheDeviceJustSwitchedOff)
{
    for (const bool otherOn : {true, false})
        for (const TModel& m : Models()) {
            if (m.Points.Sdi12Source < 0)
                continue;
            SCOPED_TRACE(std::string(m.Name) + (otherOn ? ", device 1 on" : ", no other device on"));
            const TPointers& p = m.Points;
            QByteArray image = m.Image(p);
            ASSERT_GE(ReadInt(image, p.DeviceAddress, 1), 0);
            if (!otherOn)
                for (int d = 0; d < p.DeviceAddress.Count; ++d)
                    if (d != 1)
                        WriteInt(image, p.DeviceAddress, d, -1);
            int k = 0;
            while (k < p.SensorSource.Count &&
                   (ReadInt(image, p.SensorSource, k) != p.Sdi12Source || ReadInt(image, p.SensorDevice, k) != 1))
                ++k;
            ASSERT_LT(k, p.SensorSource.Count);
            TSequenceRig rig(m, image);
            ASSERT_TRUE(rig.Connected);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(301));
            rig.Rig.Prompter.QueueResult(TModalResult::Yes);
            ASSERT_TRUE(rig.Choose("cboSDI12Address", -1));
            ASSERT_TRUE(rig.Frame->ValidateGeneral());
            ASSERT_EQ(ReadInt(rig.Working(), p.SensorSource, k), 0);
            rig.Rig.Prompter.Clear();

            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100 + k));
            ASSERT_TRUE(rig.Choose("cboSensorSource", p.Sdi12Source));
            const bool stored = rig.Frame->ValidateGeneral();
            if (otherOn) {
                EXPECT_TRUE(stored);
                EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
                EXPECT_EQ(ReadInt(rig.Working(), p.SensorSource, k), p.Sdi12Source);
                EXPECT_EQ(ReadInt(rig.Working(), p.SensorDevice, k), 0) << "the first device that is on";
                EXPECT_FALSE(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Device"))
                                 ->currentText().contains(QLatin1String("Disabled")));
            } else {
                EXPECT_FALSE(stored);
                EXPECT_TRUE(rig.Rig.Prompter.Messages().join(u'|').contains(QLatin1String("No SDI-12 device is set up")))
                    << rig.Rig.Prompter.Messages().join(u'|').toStdString();
                EXPECT_EQ(ReadInt(rig.Working(), p.SensorSource, k), 0) << "the source is refused";
            }
        }
}

} // namespace fixed_editor_delete_sequences_test
