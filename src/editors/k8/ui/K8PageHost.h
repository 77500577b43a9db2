#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>
#include <QWidget>

#include "NamedControls.h"

#include <functional>

class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TClock;
class TImageBinder;
class TK8EditorSession;
class TK8Records;
class TLoggerProfile;
class TPrompter;
struct TK8EditorServices;

// What a page family of the K8 editor uses of the frame that owns it: the
// working session and its binder, the records, the tree and the page on
// show, and the frame's messages. What a family keeps of a field is the
// binder's state of it; the family holds its controls and what its page
// shows of its record.
class TK8PageHost {
public:
    virtual ~TK8PageHost() = default;

    // The frame the pages are built in: their controls are found under it
    // and its dialogs open over it.
    [[nodiscard]] virtual QWidget& Frame() = 0;
    [[nodiscard]] virtual TImageBinder* Binder() const = 0;
    [[nodiscard]] virtual TK8EditorSession* Session() const = 0;
    [[nodiscard]] virtual TK8Records* Records() const = 0;
    [[nodiscard]] virtual const TLoggerProfile* Profile() const = 0;
    [[nodiscard]] virtual const TK8EditorServices& Services() const = 0;
    [[nodiscard]] virtual TPrompter& Prompter() = 0;
    [[nodiscard]] virtual const TClock& Clock() const = 0;
    [[nodiscard]] virtual QTimeZone Zone() const = 0;
    // While the pages are filled from the image: nothing shown is an edit.
    [[nodiscard]] virtual bool Initialising() const = 0;
    // While the pages are stored for Discard: no messages.
    [[nodiscard]] virtual bool QuietStore() const = 0;

    // The tree and the pages.
    [[nodiscard]] virtual QTreeWidget* Tree() const = 0;
    [[nodiscard]] virtual QTreeWidgetItem* NodeOf(int data) const = 0;
    [[nodiscard]] virtual int SelectedData() const = 0;
    virtual void Select(QTreeWidgetItem* item) = 0;
    virtual void SetSelectedCaption(int data, const QString& caption) = 0;
    // As SetSelectedCaption, for a caption that follows a name still being
    // typed: messages go on naming the record by the caption the node had
    // before, as the working copy holds it, until the pages are written back.
    virtual void ShowTypedCaption(int data, const QString& caption) = 0;
    [[nodiscard]] virtual QWidget* Page(const QString& name) const = 0;
    // The page on show, null while the tree fills the frame.
    [[nodiscard]] virtual QWidget* ShownPage() const = 0;
    virtual void ShowPageOf(int data) = 0;
    virtual void HidePages() = 0;
    // The children of the record groups, rebuilt from the working copy.
    virtual void BuildTree() = 0;

    // The edits: a change of the user's, the write-back of the pages (all or
    // nothing; accepts checks the image it would leave first), a refusal.
    virtual void Changed() = 0;
    [[nodiscard]] virtual bool ReadPages(const std::function<bool(const QByteArray& composed)>& accepts = {}) = 0;
    [[nodiscard]] virtual bool ValidateGeneral(bool forTransfer) = 0;
    virtual void ShowErrorAt(QWidget* control, const QString& text) = 0;
    // The field of control as messages name it.
    [[nodiscard]] virtual QString FieldTitle(const QWidget* control) const = 0;
    // Held times: whether a place's stored text is told of for the first
    // time since the image came in, and the fields to tell of.
    [[nodiscard]] virtual bool FirstReport(int offset, const QString& stored) = 0;
    virtual void WarnTimesSetToDefault(const QList<const QWidget*>& fields) = 0;

    // What more than one family shares.
    // The lines of the sensors a remap moved, to the "TempLogging" log.
    virtual void AppendRemapLog(const QStringList& lines) = 0;
    // Captions the nodes of sensors (0-based) switched off as such.
    virtual void ShowSensorsOff(const QList<int>& sensors) = 0;
    // "Name (sensor n)" for each sensor (0-based), for the questions.
    [[nodiscard]] virtual QString SensorList(const QList<int>& sensors) const = 0;
    // Tells why a sensor add found no slot it may take.
    virtual void TellSensorSlotsHeld() = 0;
    virtual void FillAlarmSensorList() = 0;
    // The sensor whose pages are on show (-1: none).
    [[nodiscard]] virtual int CurrentSensor() const = 0;
    // Modbus device d's variables as the page holds them.
    [[nodiscard]] virtual QByteArray ModbusVariables(int device) const = 0;
    // Gives Modbus device d's variables their block in the working copy.
    virtual void RemapModbusDevice(int device) = 0;
};

// A page family: its pages, the controls they are built of, and the
// binder's fields of its own; built into the frame's page control.
class TK8PageFamily : public QObject {
public:
    explicit TK8PageFamily(TK8PageHost& host) : FHost(host) {}
    Q_DISABLE_COPY_MOVE(TK8PageFamily)

    // Puts a page into the page control under its caption.
    using TPageAdder = std::function<void(QWidget* page, const QString& caption)>;

protected:
    // The control of the frame named name (T a pointer type). The pages ask
    // for their controls by name each time a node is chosen: a control found
    // once is kept (TNamedControls).
    template <typename T>
    [[nodiscard]] T Child(const QString& name) const
    {
        return FNamed.Find<T>(FHost.Frame(), name);
    }
    [[nodiscard]] QWidget& Frame() const { return FHost.Frame(); }
    [[nodiscard]] TImageBinder* Binder() const { return FHost.Binder(); }
    [[nodiscard]] TK8EditorSession* Session() const { return FHost.Session(); }
    [[nodiscard]] TK8Records* Records() const { return FHost.Records(); }
    [[nodiscard]] const TLoggerProfile* Profile() const { return FHost.Profile(); }
    [[nodiscard]] const TK8EditorServices& Services() const { return FHost.Services(); }
    [[nodiscard]] TPrompter& Prompter() const { return FHost.Prompter(); }
    [[nodiscard]] const TClock& Clock() const { return FHost.Clock(); }
    [[nodiscard]] QTimeZone Zone() const { return FHost.Zone(); }
    [[nodiscard]] bool Initialising() const { return FHost.Initialising(); }
    void Changed() const { FHost.Changed(); }
    [[nodiscard]] bool ReadPages(const std::function<bool(const QByteArray& composed)>& accepts = {}) const
    {
        return FHost.ReadPages(accepts);
    }
    void ShowErrorAt(QWidget* control, const QString& text) const { FHost.ShowErrorAt(control, text); }

    // The schedule times, kept in UTC: as the pages show them (by the time
    // option) and back; the UTC time a control stands for (stored while it
    // shows what the page showed for it, else its time moved by shift
    // seconds and read back); the standard offset of the zone.
    [[nodiscard]] QTime ShownFromUtc(QTime utc) const;
    [[nodiscard]] QTime UtcFromShown(QTime shown) const;
    [[nodiscard]] QTime UtcOfTime(const QTimeEdit* edit, QTime stored, int shift = 0) const;
    [[nodiscard]] int StandardOffsetSeconds() const;

    TK8PageHost& FHost;
    TNamedControls FNamed;
};
