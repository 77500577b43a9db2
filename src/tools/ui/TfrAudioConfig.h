#pragma once

#include "FramePrompter.h"
#include "SoundFile.h"
#include "TfrContentFrame.h"

#include <memory>

class QButtonGroup;
class QObject;
class TAudioScript;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPrompter;

// The audio message manager: converts a WAV file into the logger's sound
// file, shows the file's properties and a picture of its samples, uploads
// it into a message partition and slot, and runs audio scripts that do the
// same for many files.
class TfrAudioConfig : public TfrContentFrame {
    Q_OBJECT
public:
    explicit TfrAudioConfig(QWidget* owner);
    ~TfrAudioConfig() override;

    void Initialise() override;
    // Keeps the script path for the next time.
    void Clear() override;

    // Handlers, public so tests drive them as the buttons do.
    void rgpPartitionClick();
    void btnBrowseSourceClick();
    void btnSendFileClick();
    // Plays the chosen WAV file on the default audio output device.
    void btnPlayFileClick();
    void btnBrowseScriptClick();
    void btnValidateClick();
    void btnRunScriptClick();
    void ClearWaveInfo();

    // Converts wavPath for partition, shows what was found (red labels for
    // what is wrong), draws the preview and reports a sound file that could
    // not be written and a message too long for the partition; with
    // tellIncompatible also a wave file it cannot convert. True when the
    // sound file was written and fits; false after one message at most.
    // written, when given, takes the bytes of the sound file written.
    bool WaveToSoundFile(const QString& wavPath, int partition, bool tellIncompatible = false,
                         QByteArray* written = nullptr);

    [[nodiscard]] int SelectedPartition() const;
    // The message index that Send uploads: the list position plus 1.
    [[nodiscard]] int SelectedMessageIndex() const;
    // <base data folder>/Sounds.
    [[nodiscard]] static QString SoundsFolder();

    QGroupBox* gbxConvertAudio;
    QLineEdit* edtSourceFile;
    QPushButton* btnBrowseSource;
    QPushButton* btnPlayFile;
    QPushButton* btnSendFile;
    QLabel* lblFormat1;
    QLabel* lblChannels1;
    QLabel* lblSampleRate1;
    QLabel* lblLength1;
    QGroupBox* rgpPartition;
    QButtonGroup* FPartitionButtons;
    QComboBox* cbxMsgIndex;
    QGroupBox* gbxScript;
    QLineEdit* edtScriptFile;
    QPushButton* btnBrowseScript;
    QPushButton* btnValidate;
    QPushButton* btnRunScript;
    QLabel* pnlBottom;

private:
    void ShowWaveCheck(const TWaveCheck& check);
    void PaintWavePreview(const QByteArray& samples);
    [[nodiscard]] bool DeviceConnected() const;
    [[nodiscard]] TPrompter& Prompts();
    void AbortBar(bool show);
    // A script over the Sounds folder that converts with this view.
    [[nodiscard]] TAudioScript Script();

    TFramePrompter FPrompter{this};
    // The media module's player, made at the first Play; none where the
    // build has no audio output.
    QObject* FPlayer = nullptr;

public:
    // The player of the Play button (a QMediaPlayer; tests read its state);
    // null before the first Play.
    [[nodiscard]] QObject* Player() const { return FPlayer; }
};
