#pragma once

#include "FramePrompter.h"
#include "IntegerRegisters.h"
#include "TfrContentFrame.h"

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class TPrompter;

// Reads up to 200 consecutive registers of the connected device, shows them
// in one of five modes and writes one value back.
class TfrIntegerDatabase : public TfrContentFrame {
    Q_OBJECT
public:
    explicit TfrIntegerDatabase(QWidget* owner);
    ~TfrIntegerDatabase() override;

    void Initialise() override;
    void Clear() override;

    void btnRetrieveClick();
    // A tick of Auto Update: the same read as a poll, which skips while
    // another command holds the device and leaves the window as it is.
    void AutoUpdateTick();
    void btnWriteClick();
    [[nodiscard]] TRegisterDisplay DisplayMode() const;
    void SetDisplayMode(TRegisterDisplay mode);
    [[nodiscard]] bool ReadFailed() const { return FReadFailed; }

    QTableWidget* sgdValues;
    QLineEdit* edtStartLoc;
    QLineEdit* edtNumToFetch;
    QCheckBox* cbxAutoUpdate;
    QPushButton* btnRetrieve;
    QButtonGroup* rgpDisplay;
    QLineEdit* edtLocation;
    QLabel* lblValue;
    QLineEdit* edtValue;
    QPushButton* btnWrite;
    QTimer* tmrUpdate;

private:
    void Retrieve(bool poll);
    void FillValueGrid();
    void CellChosen(int row, int column);
    [[nodiscard]] TPrompter& Prompts();

    std::array<quint16, kIntegerBlockWords> FBlock{};
    int FStartLocation = 0;
    int FLocationCount = 0;
    bool FReadFailed = false;
    TFramePrompter FPrompter{this};
};
