#pragma once

#include "K8PageHost.h"

#include "ImageCodec.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTimeEdit;

// The K8 editor's system family: the System, Power, Analog IO, DIO, DO,
// DI, Wi-Fi, Addressing, SSI General and SMS Numbers pages, the date
// format and the schedule times the binder keeps, and the comms address
// the serial number gives.
class TK8SystemPages final : public TK8PageFamily {
public:
    using TK8PageFamily::TK8PageFamily;

    void Build(const TPageAdder& add);
    // The date format and the schedule times, kept by the binder.
    void RegisterFields();
    // What the pages show beyond the stored values once the binder filled
    // them (an empty text for a placeholder, the usual SSI line of a port
    // never set, the output mode a code stands for), and the held schedule
    // times told of once.
    void LoadShown();
    // The logger took held: a Modbus port it holds as never set (no data
    // bits) shows the usual line again, as on an editor newly opened on it,
    // unless the line the page shows is not yet what the logger holds.
    void TakeSsiLineIn(const QByteArray& held);

    // The comms address the serial number and the offset give while the
    // address-from-serial box is ticked by the user (none otherwise, or
    // when the addressing is as the logger holds it or as the image the
    // editor took in has it); none set when the sum is no address.
    [[nodiscard]] std::optional<int> SerialCommsAddress(bool& none) const;
    // Refuses, before anything is written, a serial address that is no
    // address, on the page where it is mended (true: refused, told).
    [[nodiscard]] bool CommsAddressRefused();
    // Stores the address the serial number gives, after an accepted
    // write-back; addressingWritten: it wrote the box or the offset.
    void UpdateEditorCommsAddress(bool addressingWritten);
    // A Wi-Fi password the write-back would store (composed) that the user
    // typed too short is refused on its page (false, told).
    [[nodiscard]] bool WiFiPasswordAccepted(const QByteArray& composed);
    // Shows the digital schedule times again as the clock now gives them, on
    // every showing of their page: the wall-clock time at which the logger
    // next acts on a stored UTC time moves when the clocks change.
    void ShowScheduleTimes();
    // The box and the offset of the image the editor took in (the logger's,
    // a loaded file's, the defaults of a reset, what the logger holds after
    // a send): left as it has them, the addressing keeps the address that
    // image brought.
    void TakeAddressingIn(const QByteArray& image);

private:
    // Shows the usual line of a Modbus port never set, as what it holds.
    void ShowUsualSsiLine();
    using TAddressing = std::array<TFieldValue, 2>;
    [[nodiscard]] static TAddressing AddressingOf(const QByteArray& image);
    // The address-from-serial box and the offset as the logger holds them,
    // or as the image taken in has them.
    [[nodiscard]] bool AddressingAsTakenIn() const;
    [[nodiscard]] QTimeEdit* ScheduleTime(const QString& name);
    void LoadScheduleTimes();

    QComboBox* cboDateFormat = nullptr;
    QCheckBox* chkAddressFromSerNum = nullptr;
    QSpinBox* spnAddressOffset = nullptr;
    QSpinBox* spnCommsAddress = nullptr;
    QLineEdit* edtWiFiPassword = nullptr;
    TAddressing FTakenIn;
};
