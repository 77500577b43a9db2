#pragma once

#include "K8PageHost.h"
#include "ImageCodec.h"

#include <QPoint>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

// The K8 editor's Modbus family: the help page and the page of the Modbus
// device on show, with its register list (the device's variables, which
// its block of measurements follows) and its write value, kept by the
// binder; a variable dragged in the list moves with its sensors.
class TK8ModbusPages final : public TK8PageFamily {
public:
    using TK8PageFamily::TK8PageFamily;

    void Build(const TPageAdder& add);
    // The variables and the write value, kept by the binder.
    void RegisterFields();
    // The device whose page is on show, once the binder shows it.
    void Load(int device);
    [[nodiscard]] int Device() const { return FDevice; }
    void ForgetDevice() { FDevice = -1; }
    // Modbus device d's variables as the page holds them: the list of the
    // device on show as changed on its page and not yet written back, else
    // the editor's register list.
    [[nodiscard]] QByteArray Variables(int device) const;
    // Gives Modbus device d's variables their block of the measurement map
    // in the working copy at once: for a copied device, whose record the
    // copy itself writes.
    void RemapDevice(int device);
    // What a refused write value says (and shows again without a register).
    [[nodiscard]] QString WriteValueRefusal(TFieldResult result);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    [[nodiscard]] bool RegisterMouseEvent(QEvent* event);
    void LoadRegisterList();
    void RegisterListButton(const QString& name);
    // The sensors (0-based) that read row of Modbus device's variables.
    [[nodiscard]] QList<int> SensorsReadingVariable(int device, int row) const;
    // The data type of Modbus device d's first variable (the device on
    // show for -1), 0 without variables.
    [[nodiscard]] int FirstVariableType(int device = -1) const;
    // The page's register list changed (a button, a drop): written back at once.
    // rows: where each row of the list before goes in list (-1: gone);
    // empty when every row stays where it was.
    void RegisterListChanged(const QByteArray& list, const QList<int>& rows = {});
    void EnableByAuthorityRole();
    // "Disabled" picked for a device whose sensors read it: asks, naming
    // them; No shows the channel the device keeps.
    void ConfirmChannelOff();

    QComboBox* cboEnums = nullptr;
    QListWidget* lvRegisters = nullptr;
    QLabel* lblSSIRegisters = nullptr;
    QLineEdit* edtSSIWriteRegVal = nullptr;
    QLineEdit* edtSSIHexDisp = nullptr;
    QComboBox* cboAuthorityRole = nullptr;
    QComboBox* cboSerialChanSrc = nullptr;
    // The register list of the Modbus device on show as its page holds it
    // (changed there, not yet written back) is the binder's, with the
    // field: its device, the list (one data-type byte per variable) and
    // the row in it of each variable of the device's stored list (-1:
    // deleted; none while every variable keeps its row). The editor's list
    // takes it only with an accepted write-back; a new image drops it.
    [[nodiscard]] int PendingDevice() const;
    [[nodiscard]] QList<int> PendingRows() const;
    void SetPending(int device, const QByteArray& list, const QList<int>& rows);
    void DropPending();
    int FDevice = -1;
    int FDragRow = -1; // the variable pressed for a drag
    QPoint FDragStart;
    bool FDragging = false;
};
