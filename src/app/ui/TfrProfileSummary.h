#pragma once

#include "TfrContentFrame.h"

class QFormLayout;
class QLabel;

// Stands in for the logger overview (content id 1) until the data views are
// part of the program: the open profile's identity, connection and unload
// pointers. It carries the overview's frame name, so the window's rules for
// the unload and clock commands apply while it is on show.
// TODO(data views): replace by the logger overview of the views subsystem.
class TfrProfileSummary final : public TfrContentFrame {
    Q_OBJECT
public:
    explicit TfrProfileSummary(QWidget* owner);

    void Initialise() override;
    void ActionExecute(QAction& action) override;

    // Fills the labels from the profile (and the connection state).
    void Refresh();
    [[nodiscard]] QString Text(const QString& objectName) const;

private:
    QLabel* AddRow(const QString& caption, const char* objectName);

    QFormLayout* FRows = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblSerialNo = nullptr;
    QLabel* lblModel = nullptr;
    QLabel* lblConnection = nullptr;
    QLabel* lblPointers = nullptr;
};
