#pragma once

#include "K8PageHost.h"

class QComboBox;

// The K8 editor's wind family: the related sensor of a wind pair on the
// sensor's Logging page (its merge asked first), the controls the vector
// modes show, and the wind-device wizard that adds a pair.
class TK8WindPages final : public TK8PageFamily {
public:
    using TK8PageFamily::TK8PageFamily;

    // The related sensor as the binder's composite field, over the sensor
    // pages' related sensor and process mode lists.
    void BindFields(QComboBox* related, QComboBox* mode);
    // What the process mode on show shows of the pair.
    void UpdateControls();
    void RunWizard();

private:
    void LoadSiblings(const QByteArray& image, int sensor);
    void MergePair();

    QComboBox* cboSiblingSensor = nullptr;
};
