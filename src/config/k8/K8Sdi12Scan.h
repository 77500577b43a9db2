#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class TClock;
class TLoggerCommunication;
class TPrompter;

// A device an SDI-12 bus scan found and the user picked to add.
struct TScannedSdi12Device {
    char Address = 0;
    QString Model;
    int Variables = 0;
    QString Command; // "M", "C" or "CC"
};

// How the scan dialog ended: Finished with the picked devices, or not
// (cancelled, failed), with CommsLost when the logger stopped answering.
struct TSdi12ScanOutcome {
    bool Finished = false;
    bool CommsLost = false;
    std::vector<TScannedSdi12Device> Picked;
};

// Runs the scan dialog over the editor's working copy (whose scan-result
// area it fills). The service tools install it when the window starts; the
// K8 editor offers its scan button only while one is installed.
using TSdi12ScanRunner = std::function<TSdi12ScanOutcome(QWidget* owner, TLoggerCommunication* comms,
                                                         QByteArray& image, TPrompter* prompter, TClock* clock)>;
[[nodiscard]] TSdi12ScanRunner& K8Sdi12ScanRunner();
