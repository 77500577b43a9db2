#pragma once

#include "TViewServices.h"
#include "TfrContentFrame.h"

class QTableWidget;
class QTimer;

// The SDI-12 diagnostics view (content id 20) of a K9 FX: one row per
// configured SDI-12 device slot with what the logger keeps about it,
// refreshed 4.5 s after the end of each read while the connection allows.
// A failed read at a tick closes the connection and stops the refresh.
class TfrSDI12Config final : public TfrContentFrame, public TViewServices {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 4500;

    explicit TfrSDI12Config(QWidget* owner);
    ~TfrSDI12Config() override;
    Q_DISABLE_COPY_MOVE(TfrSDI12Config)

    void Initialise() override;
    void Clear() override;

    // Rebuilds the grid from a fresh read, or only empties it; false when
    // the read failed.
    bool UpdateDeviceGrid(bool clearOnly);
    void tmrFiveSecTimer();
    [[nodiscard]] bool Refreshing() const;

private:
    QTableWidget* grdSDI12Devices = nullptr;
    QTimer* tmrFiveSec = nullptr;
};
