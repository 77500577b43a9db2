#pragma once

#include "OverviewRefresh.h"
#include "SamplesFetch.h"
#include "TViewServices.h"
#include "TfrContentFrame.h"

#include <QTimeZone>

#include <memory>
#include <vector>

class QLabel;
class QTimer;
class QWidget;
class TClock;
class TPrompter;

// The logger overview (content id 1): who the connected logger is, its
// clock and, every 4.5 s after the end of the previous refresh, its current
// sensor values. A failed read closes the connection and stops the refresh.
class TfrLoggerOverview final : public TfrContentFrame, public TViewServices {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 4500;

    explicit TfrLoggerOverview(QWidget* owner);
    ~TfrLoggerOverview() override;
    Q_DISABLE_COPY_MOVE(TfrLoggerOverview)

    void Initialise() override;
    // The window's link is gone: the picture shows the device's lamp dark.
    void ConnectionClosed() override;
    void Clear() override;
    void ActionExecute(QAction& action) override;

    void tmrFiveSecTimer();
    void ArrangeChannelRows();
    [[nodiscard]] bool Refreshing() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TRowControls {
        QWidget* Panel = nullptr;
        QLabel* Name = nullptr;
        QLabel* Unit = nullptr;
        QLabel* Value = nullptr;
        QLabel* Second = nullptr;
        bool Shown = false;
    };
    void BlankValues();
    void ShowDevicePicture();
    void ShowLoggerTime(const QDateTime& shown);
    void ShowLiveRows(const std::vector<TLiveRow>& rows);
    // Says why no current values show: no sensor in use, or none read yet.
    void UpdateValuesHint();
    // The regional decimal separator, read at the moment of use.
    [[nodiscard]] static QChar DecimalPoint();

    std::vector<TRowControls> FRows;
    bool FValuesShown = false;
    bool FLiveValues = true;

    QLabel* imgDevice = nullptr; // the model's picture
    QLabel* lblLoggerName = nullptr;
    QLabel* lblModel = nullptr;
    QLabel* lblSerialNumber = nullptr;
    QLabel* lblAddress = nullptr;
    QLabel* lblLoggerTime = nullptr;
    QLabel* lblIMEIText = nullptr;
    QLabel* lblIMEI = nullptr;
    QLabel* lblIMSIText = nullptr;
    QLabel* lblIMSI = nullptr;
    QLabel* lblRSSIText = nullptr;
    QLabel* lblRSSI = nullptr;
    QWidget* pnlData = nullptr;
    QLabel* lblImmediateValuesNotSupported = nullptr;
    QLabel* lblLiveValuesHint = nullptr; // in the note's place when the note is hidden
    QTimer* tmrFiveSec = nullptr;
};
