#pragma once

#include "K8PageHost.h"

class QCheckBox;

// The K8 editor's comms-module family: the Modem, Schedule, FTP, TCP,
// Iridium, Ethernet and Serial pages of the comms slot on show, the
// fields the binder keeps of them (the schedule times, the Ethernet type
// word a write of the slot sets, the secondary base that goes with a
// primary taken away) and the controls that follow the others.
class TK8CommsPages final : public TK8PageFamily {
public:
    using TK8PageFamily::TK8PageFamily;

    void Build(const TPageAdder& add);
    void RegisterFields();
    // Fills the pages of comms slot (0 or 1): none of it is a change.
    // again: the pages of the module on show are shown again after an action.
    void ShowSlot(int slot, bool again = false);
    // The slot on show (-1: none, as after a load).
    [[nodiscard]] int Slot() const { return FSlot; }
    void ForgetSlot() { FSlot = -1; }
    // While the pages are filled: what they show is no change.
    [[nodiscard]] bool Loading() const { return FLoading; }
    void SetLoading(bool loading) { FLoading = loading; }
    // A user's change of control: a port shown with the usual line takes
    // the whole line, a write of the slot its Ethernet type word.
    void ControlEdited(QWidget* control);
    // A base host the user typed with a blank is refused, named (true
    // after the message), before anything is written.
    [[nodiscard]] bool HostNameRefused();

private:
    // Whether the comms module on show has a primary base (a host and a
    // port), in the binder or in image.
    [[nodiscard]] bool HasPrimaryBase(const QByteArray* image = nullptr) const;
    void UpdateControls();
    // What the serial line's controls (those the GOES line sets) show.
    [[nodiscard]] QStringList SerialLineShown() const;
    // Whether the serial protocol on show is the one the logger holds.
    [[nodiscard]] bool SerialProtocolAsHeld() const;
    void LoadTimes(int slot);
    void LoadDisplay(int slot);
    [[nodiscard]] bool EthernetPortConflict();
    void RunCatalogCodes();

    QCheckBox* cbxSaveUnsafeValues1 = nullptr;
    QList<QWidget*> FUnsafeControls;
    // Set while the unsafe-values box closes: what was typed while allowed is stored.
    bool FUnsafeClosing = false;
    bool FLoading = false;
    int FSlot = -1;
    bool FUpdating = false;
    // Set while the protocol's rule sets the serial line.
    bool FWritingLine = false;
};
