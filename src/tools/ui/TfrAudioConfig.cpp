/*
 * Builds the audio view and does its work: converting and previewing a WAV file, sending the
 * result to the logger, and validating or running a script of such files. Browse, Send and the
 * scripts share one conversion method, which fills the labels and the preview and turns failures
 * into messages. The chosen partition decides both the list of messages and the limit a conversion
 * is held to. Initialise has to run before the view is used, since it picks a partition and fills
 * the list; Clear stores the script path that the next Initialise reads back.
 */
#include "TfrAudioConfig.h"

#if VANTELO_HAVE_MULTIMEDIA
#include <QUrl>
#endif

#include "AudioMessages.h"
#include "Clock.h"
#include "FormatText.h"
#include "Globals.h"
#include "ModuleLoader.h"
#include "modules/MediaModule.h"
#include "Prompter.h"
#include "Registry.h"
#include "TAudioScript.h"
#include "TLoggerCommunication.h"
#include "TOwnSoundFile.h"
#include "ToolsTexts.h"
#include "texts/Cfgstr.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// In pixels: both the fixed height of the strip and the height its picture is drawn at, so only
// the width is ever scaled.
constexpr int kPreviewHeight = 60;

QLabel* Label(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    return button;
}

// The style stays on the label until it is set again, so a label that was red has to be coloured
// anew when its next value is good.
void Colour(QLabel* label, bool ok)
{
    label->setStyleSheet(ok ? QStringLiteral("color: black") : QStringLiteral("color: red"));
}

} // namespace

TfrAudioConfig::TfrAudioConfig(QWidget* owner) : TfrContentFrame(owner)
{
    resize(739, 384);
    setMinimumSize(451, 304);
    auto* pnlContent = new QGroupBox(this);
    pnlContent->setObjectName(QStringLiteral("pnlContent"));

    gbxConvertAudio = new QGroupBox(QStringLiteral("Audio File"), pnlContent);
    gbxConvertAudio->setObjectName(QStringLiteral("gbxConvertAudio"));
    edtSourceFile = new QLineEdit(gbxConvertAudio);
    edtSourceFile->setObjectName(QStringLiteral("edtSourceFile"));
    btnBrowseSource = Button(gbxConvertAudio, "btnBrowseSource", QStringLiteral("..."));
    btnPlayFile = Button(gbxConvertAudio, "btnPlayFile", QStringLiteral("Play"),
                         QStringLiteral("Plays the sound file from the default audio output device"));
    // Enabled once a WAV file has been chosen (where the build can play it).
    btnPlayFile->setEnabled(false);
    btnSendFile = Button(gbxConvertAudio, "btnSendFile", QStringLiteral("Send"),
                         QStringLiteral("Sends a single sound file"));
    lblFormat1 = Label(gbxConvertAudio, "lblFormat1", {});
    lblChannels1 = Label(gbxConvertAudio, "lblChannels1", {});
    lblSampleRate1 = Label(gbxConvertAudio, "lblSampleRate1", {});
    lblLength1 = Label(gbxConvertAudio, "lblLength1", {});

    rgpPartition = new QGroupBox(QStringLiteral(" Audio File Partition"), gbxConvertAudio);
    rgpPartition->setObjectName(QStringLiteral("rgpPartition"));
    rgpPartition->setToolTip(QStringLiteral("Defines the partition to save the file in"));
    FPartitionButtons = new QButtonGroup(rgpPartition);
    auto* partitions = new QVBoxLayout(rgpPartition);
    const QStringList partitionNames{QStringLiteral("0 - Reserved"), QStringLiteral("1 - Sensor Units"),
                                     QStringLiteral("2 - Sensor Names"), QStringLiteral("3 - Miscellaneous")};
    for (int p = 0; p < partitionNames.size(); ++p) {
        auto* radio = new QRadioButton(partitionNames[p], rgpPartition);
        // The button id is the partition number, which lets SelectedPartition return the checked
        // id as it is. The order of the names above therefore carries meaning.
        FPartitionButtons->addButton(radio, p);
        partitions->addWidget(radio);
    }
    cbxMsgIndex = new QComboBox(gbxConvertAudio);
    cbxMsgIndex->setObjectName(QStringLiteral("cbxMsgIndex"));
    cbxMsgIndex->setToolTip(QStringLiteral("Defines the index within the partition"));

    auto* convert = new QGridLayout(gbxConvertAudio);
    convert->addWidget(Label(gbxConvertAudio, "lblSourceTitle", QStringLiteral("File Name:")), 0, 0);
    convert->addWidget(edtSourceFile, 0, 1, 1, 3);
    convert->addWidget(btnBrowseSource, 0, 4);
    convert->addWidget(btnPlayFile, 0, 5);
    convert->addWidget(btnSendFile, 0, 6);
    const std::pair<const char*, const char*> values[] = {
        {"lblFormat", "Format Type:"}, {"lblChannels", "Channels:"}, {"lblSampleRate", "Sample Rate:"},
        {"lblLength", "Sound Length:"}};
    // Same order as the titles in values: entry i of both goes into grid row i + 1.
    QLabel* const valueLabels[] = {lblFormat1, lblChannels1, lblSampleRate1, lblLength1};
    for (int i = 0; i < 4; ++i) {
        convert->addWidget(Label(gbxConvertAudio, values[i].first, QLatin1String(values[i].second)), i + 1, 0);
        convert->addWidget(valueLabels[i], i + 1, 1);
    }
    // Row 4 is the Sound Length row (i = 3 in the loop above), so the unit stands right after its
    // value.
    convert->addWidget(Label(gbxConvertAudio, "Label2", QStringLiteral("secs")), 4, 2);
    convert->addWidget(rgpPartition, 1, 3, 4, 2);
    convert->addWidget(Label(gbxConvertAudio, "lblMsgIndex", QStringLiteral("Msg Index:")), 1, 5);
    convert->addWidget(cbxMsgIndex, 2, 5, 1, 2);

    gbxScript = new QGroupBox(QStringLiteral("Audio Script"), pnlContent);
    gbxScript->setObjectName(QStringLiteral("gbxScript"));
    edtScriptFile = new QLineEdit(gbxScript);
    edtScriptFile->setObjectName(QStringLiteral("edtScriptFile"));
    btnBrowseScript = Button(gbxScript, "btnBrowseScript", QStringLiteral("..."));
    btnValidate = Button(gbxScript, "btnValidate", QStringLiteral("Validate Script"));
    btnValidate->setEnabled(false);
    btnRunScript = Button(gbxScript, "btnRunScript", QStringLiteral("Run Script"));
    auto* script = new QHBoxLayout(gbxScript);
    script->addWidget(Label(gbxScript, "Label1", QStringLiteral("Script File:")));
    script->addWidget(edtScriptFile, 1);
    script->addWidget(btnBrowseScript);
    script->addWidget(btnValidate);
    script->addWidget(btnRunScript);

    auto* content = new QVBoxLayout(pnlContent);
    content->addWidget(gbxConvertAudio);
    content->addWidget(gbxScript);
    content->addStretch();

    pnlBottom = new QLabel(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(kPreviewHeight);
    // The picture is drawn for the width the strip has at that moment; scaling fits it again when
    // the view is resized later.
    pnlBottom->setScaledContents(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlContent, 1);
    layout->addWidget(pnlBottom);

    // idClicked comes from a user's click, not from setChecked, so code that checks a partition
    // button must call rgpPartitionClick itself.
    connect(FPartitionButtons, &QButtonGroup::idClicked, this, [this] { rgpPartitionClick(); });
    connect(btnBrowseSource, &QPushButton::clicked, this, [this] { btnBrowseSourceClick(); });
    connect(btnPlayFile, &QPushButton::clicked, this, &TfrAudioConfig::btnPlayFileClick);
    connect(btnSendFile, &QPushButton::clicked, this, [this] { btnSendFileClick(); });
    connect(btnBrowseScript, &QPushButton::clicked, this, [this] { btnBrowseScriptClick(); });
    connect(btnValidate, &QPushButton::clicked, this, [this] { btnValidateClick(); });
    connect(btnRunScript, &QPushButton::clicked, this, [this] { btnRunScriptClick(); });
}

TfrAudioConfig::~TfrAudioConfig() = default;

TPrompter& TfrAudioConfig::Prompts()
{
    return FPrompter.Get(WindowPrompter);
}

// No link at all counts as not connected, so this can be asked at any time.
bool TfrAudioConfig::DeviceConnected() const
{
    return LoggerComms && LoggerComms->Connected();
}

void TfrAudioConfig::AbortBar(bool show)
{
    if (OnAbortBar)
        OnAbortBar(show);
}

QString TfrAudioConfig::SoundsFolder()
{
    return QDir(Globals().BaseFolder).filePath(QStringLiteral("Sounds"));
}

void TfrAudioConfig::Initialise()
{
    ClearWaveInfo();
    FPartitionButtons->button(0)->setChecked(true);
    // Checking the button in code emits no idClicked; without this call the message list would not
    // be filled for partition 0.
    rgpPartitionClick();
    btnSendFile->setEnabled(false);
    edtScriptFile->setText(ReadRegString(QStringLiteral("AudioScript"), QString()));
    // Validating needs only a script path, while running one also needs a connected logger at this
    // moment.
    const bool haveScript = !edtScriptFile->text().isEmpty();
    btnValidate->setEnabled(haveScript);
    btnRunScript->setEnabled(haveScript && DeviceConnected());
}

void TfrAudioConfig::Clear()
{
    WriteRegString(QStringLiteral("AudioScript"), edtScriptFile->text());
}

// checkedId is -1 while no button is checked; that is read as partition 0.
int TfrAudioConfig::SelectedPartition() const
{
    return qMax(0, FPartitionButtons->checkedId());
}

// The first entry gives 1. An empty list has the current index -1 and so gives 0.
int TfrAudioConfig::SelectedMessageIndex() const
{
    return cbxMsgIndex->currentIndex() + 1;
}

// Refilling puts the list back on its first entry, so a message picked earlier is dropped, even
// when the partition that is already checked is clicked again.
void TfrAudioConfig::rgpPartitionClick()
{
    const int partition = SelectedPartition();
    // Repainting is held off while the list is emptied and refilled, so that the half-filled
    // states are not drawn.
    cbxMsgIndex->setUpdatesEnabled(false);
    cbxMsgIndex->clear();
    cbxMsgIndex->addItems(MessageIndexNames(partition));
    cbxMsgIndex->setMaxVisibleItems(partition == 3 ? 10 : 20);
    cbxMsgIndex->setCurrentIndex(0);
    cbxMsgIndex->setUpdatesEnabled(true);
}

// Takes away the texts only: the colours stay until the next ShowWaveCheck, and the preview strip
// keeps its picture.
void TfrAudioConfig::ClearWaveInfo()
{
    for (QLabel* label : {lblFormat1, lblChannels1, lblSampleRate1, lblLength1})
        label->clear();
}

void TfrAudioConfig::ShowWaveCheck(const TWaveCheck& check)
{
    // With a header error there are no properties to judge, so the error text takes the place of
    // the format, in red, and the rest is skipped.
    if (!check.HeaderError.isEmpty()) {
        lblFormat1->setText(check.HeaderError);
        Colour(lblFormat1, false);
        return;
    }
    lblFormat1->setText(check.Format);
    Colour(lblFormat1, check.FormatOk);
    lblChannels1->setText(check.Channels);
    Colour(lblChannels1, check.ChannelsOk);
    lblSampleRate1->setText(check.SampleRate);
    Colour(lblSampleRate1, check.SampleRateOk);
    lblLength1->setText(check.Length);
    // The length is black whatever its value: a message too long for the partition is a separate
    // answer (Fits), which WaveToSoundFile reports.
    Colour(lblLength1, true);
    // The window is drawn here, in the middle of a conversion. A caller that depends on the
    // controls has to read them before it converts, as btnSendFileClick does.
    ProcessPendingEvents();
}

// Draws unsigned 8-bit samples, whose silence is 128, as vertical lines around the middle of a
// framed strip. Fewer than 3 samples leave just the frame and the middle line.
void TfrAudioConfig::PaintWavePreview(const QByteArray& samples)
{
    // At least 8, so that 2 * w - 8 below is not negative and the frame has a size even on a very
    // narrow strip.
    const int w = qMax(8, pnlBottom->width());
    const int h = kPreviewHeight;
    QPixmap strip(w, h);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setBrush(Qt::white);
    painter.setPen(QColor(0, 0, 128));
    painter.drawRect(1, 1, w - 3, h - 3);
    painter.drawLine(2, h / 2, w - 2, h / 2);
    // One column for every second 8-bit sample, spread over the strip.
    const qint64 n = samples.size();
    // The bound keeps 2 * k + 1 below n. It also keeps the loop from running at n = 0, where the
    // division by n would fail.
    for (qint64 k = 0; 2 * k < n - 2; ++k) {
        const int c = quint8(samples[2 * k + 1]);
        // Distance from silence, 0 to 128: a sample of 192 gives 64 and a sample of 0 gives 128.
        const int a = c >= 128 ? c - 128 : 128 - c;
        // Scaled to the half height less a margin of 2. With h = 60 that is 28, so a = 64 gives 14
        // and a = 127 gives 28; a = 128 also gives 28 by integer division, so no line leaves the
        // frame.
        const int half = a * (h / 2 - 2) / 127;
        // Spreads the columns evenly. With w = 739 and n = 1000 the first lands at 2 + 1470 / 1000
        // = 3 and the last (k = 498) at 2 + 733 = 735, inside the frame. The product is 64-bit
        // because sample position times width can pass 32 bits in a long file.
        const int x = int(2 + ((k + 1) * (2 * qint64(w) - 8)) / n);
        painter.drawLine(x, h / 2 + half, x, h / 2 - half);
    }
    // Painting ends before the label takes the pixmap, so it gets the finished picture.
    painter.end();
    pnlBottom->setPixmap(strip);
}

// Wraps the global function of the same name, which converts and writes the file, and shows what
// came of it. The failures are tested in the order unusable, not written, too long, and each
// returns at once, so a later test can rely on the earlier ones having passed.
bool TfrAudioConfig::WaveToSoundFile(const QString& wavPath, int partition, bool tellIncompatible,
                                     QByteArray* written)
{
    const TSoundFileResult result = ::WaveToSoundFile(wavPath, partition);
    // Handed over before the tests below, so the bytes may be set on a false return too; a caller
    // should use them only after true.
    if (written)
        *written = result.Bytes;
    ShowWaveCheck(result.Check);
    if (result.Check.Usable())
        PaintWavePreview(result.Check.Samples);
    // Without tellIncompatible nothing is prompted here: the labels show what is wrong, and the
    // caller learns it from the return value.
    if (!result.Check.Usable()) {
        if (tellIncompatible)
            Prompts().ShowError(Tr(Cfgstr::AudioFileCompat));
        return false;
    }
    if (!result.Written) {
        Prompts().ShowError(FormatText(Tr(Toolsstr::AudioSoundFileNotWritten),
                                       {QDir::toNativeSeparators(SoundFilePath(wavPath)), result.Error}));
        return false;
    }
    // The file has been written by now. False here means only that it is too long for this
    // partition; another partition may still take it.
    if (!result.Fits) {
        Prompts().ShowError(FormatText(Tr(Cfgstr::AudioValTooBig),
                                       {QFileInfo(wavPath).fileName(), QString::number(partition)}));
        return false;
    }
    return true;
}

void TfrAudioConfig::btnBrowseSourceClick()
{
    const QString path = Prompts().OpenFileName(QStringLiteral("Open Source Wave File"), SoundsFolder(),
                                                QStringLiteral("Wave Files (*.wav)"));
    // A cancelled dialog gives an empty path; the file chosen before and its labels then stay as
    // they are.
    if (path.isEmpty())
        return;
    // The conversion that follows is for show: its result is dropped, since Send converts again
    // with the partition checked at that time.
    edtSourceFile->setText(path);
    (void)WaveToSoundFile(path, SelectedPartition());
#if VANTELO_HAVE_MULTIMEDIA
    btnPlayFile->setEnabled(true);
#endif
    // Depends on the connection and not on the conversion: after a failed one the user may pick
    // another partition, and Send makes its own checks.
    btnSendFile->setEnabled(DeviceConnected());
}

void TfrAudioConfig::btnPlayFileClick()
{
#if VANTELO_HAVE_MULTIMEDIA
    const QString wav = edtSourceFile->text();
    if (wav.isEmpty())
        return;
    if (!FPlayer) {
        // Sound output is loaded at the first Play, not at the program's start.
        const TModuleEntry entry = FindModuleEntry(QString::fromLatin1(kMediaModule), kMediaCreatePlayerEntry);
        // On failure FPlayer stays null, so the next Play tries to load the module again.
        if (!entry.Entry) {
            Prompts().ShowError(QStringLiteral("The sound file cannot be played:\n\n") + entry.Error);
            return;
        }
        // The entry comes untyped, so the cast must name exactly the signature the module exports.
        // The callback captures this view and must not be called after the view is gone.
        FPlayer = reinterpret_cast<TCreateMediaPlayer>(entry.Entry)(this, [this](const QString& text) {
            Prompts().ShowError(QStringLiteral("The sound file cannot be played:\n\n") + text);
        });
        FPlayer->setObjectName(QStringLiteral("mpPlayer"));
    }
    // Pressed again: the file from its start, the file now chosen.
    QMetaObject::invokeMethod(FPlayer, "stop");
    // The player is driven by property and method names, so no multimedia class is needed here at
    // compile time. A wrong name would show only at run time, as a call without effect.
    FPlayer->setProperty("source", QUrl::fromLocalFile(wav));
    QMetaObject::invokeMethod(FPlayer, "play");
#endif
}

// Goes through hold, inputs, device, conversion, own copy, abort test and upload in that order. A
// step that fails returns, and the local objects undo what was set up, the last one first.
void TfrAudioConfig::btnSendFileClick()
{
    // The window keeps the link and this view until the upload has ended
    // (the sound file is written first, and that draws the window).
    const TCommandHold hold(*this);
    // Everything the send goes by is taken now: the conversion draws the
    // window, and the slot picked meanwhile is not the one on show at the
    // press.
    const QString wav = edtSourceFile->text();
    const int partition = SelectedPartition();
    const int message = SelectedMessageIndex();
    // The device is this command's from the conversion on: no other command
    // comes between the file's conversion and its send.
    const TLoggerCommunication::TCommand command(LoggerComms);
    // When the device cannot be had, the press ends before the bar, the cursor or any file has
    // been touched.
    if (!command)
        return;
    // Abort is at hand from the press: the conversion draws the window, and
    // an Abort pressed during it ends the send before anything is sent.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AbortBar(true);
    // The bar and the cursor are put back on every way out.
    struct TRestore {
        TfrAudioConfig* Frame;
        // Being declared after hold and command, this runs before either is released: the bar and
        // the cursor are back before the device is free for another command.
        ~TRestore()
        {
            Frame->AbortBar(false);
            QApplication::restoreOverrideCursor();
        }
    } restore{this};
    // A file that cannot be converted, written or held is told once, by
    // what failed. What goes is what this conversion made: the sound file
    // beside the WAV file is shared with every other window.
    QByteArray converted;
    if (!WaveToSoundFile(wav, partition, true, &converted))
        return;
    const TOwnSoundFile own(SoundFilePath(wav), converted);
    if (own.Path().isEmpty()) {
        Prompts().ShowError(FormatText(Tr(Toolsstr::AudioSoundFileNotWritten),
                                       {QDir::toNativeSeparators(SoundFilePath(wav)), own.Error()}));
        return;
    }
    if (!LoggerComms) {
        Prompts().ShowError(Tr(Cfgstr::AudioDLFail));
        return;
    }
    // AbortCheck is optional, and an empty one counts as not aborted. It is asked after the
    // conversion, the last point at which stopping leaves the logger untouched.
    if (LoggerComms->AbortCheck && LoggerComms->AbortCheck()) {
        Prompts().ShowInformation(Tr(Cfgstr::AudioDLAbort));
        return;
    }
    // own has to stay alive until this returns, because its destructor removes the folder the file
    // is read from.
    const TResultCode r = LoggerComms->SendAudioFile(own.Path(), partition, message);
    // A send that ended after blocks went out leaves part of the file there:
    // a failure then says it was sent in part, never that it was not sent.
    const bool partly = r != TResultCode::Done && LoggerComms && LoggerComms->SendBlocksTaken > 0;
    // The message index comes before the partition, the order in which both texts for a partly
    // sent file receive their values.
    const QStringList where{QString::number(message), QString::number(partition)};
    // Example: a cancel with 3 blocks taken shows the abort text, an empty line and the partly
    // sent text; with 0 blocks it shows the abort text alone.
    if (r == TResultCode::Done)
        Prompts().ShowInformation(Tr(Cfgstr::AudioDLSuccess));
    else if (r == TResultCode::Cancelled)
        Prompts().ShowInformation(Tr(Cfgstr::AudioDLAbort)
                                  + (partly ? QStringLiteral("\r\n\r\n") + FormatText(Tr(Cfgstr::AudioPartlySent), where)
                                            : QString()));
    else
        Prompts().ShowError(WithOutcomeCause(partly ? FormatText(Tr(Cfgstr::AudioDLFailPartly), where)
                                                    : Tr(Cfgstr::AudioDLFail),
                                             LoggerComms ? LoggerComms->CommandEnd() : TCommandEnd(), r));
}

void TfrAudioConfig::btnBrowseScriptClick()
{
    const QString path = Prompts().OpenFileName(QStringLiteral("Open Sound Script File"), SoundsFolder(),
                                                QStringLiteral("Script Files (*.txt)"));
    if (path.isEmpty())
        return;
    // The script is not looked at here. Validate and Run read the path from this field when
    // pressed, so a path edited by hand afterwards is the one used.
    edtScriptFile->setText(path);
    btnValidate->setEnabled(true);
    btnRunScript->setEnabled(DeviceConnected());
}

// Gives the script a converter that returns the sound file's bytes, or nullopt for a file that
// cannot be used. An incompatible WAV file is not prompted for here, but one that is not written
// or too long still brings its message. The lambdas capture this view, so the script must not
// outlive it; both callers keep it as a local.
TAudioScript TfrAudioConfig::Script()
{
    TAudioScript script(SoundsFolder(), Prompts(), [this](const QString& wav, int p) -> std::optional<QByteArray> {
        QByteArray written;
        if (!WaveToSoundFile(wav, p, false, &written))
            return std::nullopt;
        return written;
    });
    // The labels hold the properties of whichever file was converted last; emptying them keeps a
    // script's file from passing for the one in the source field.
    script.OnValidationEnd = [this] { ClearWaveInfo(); };
    return script;
}

// Takes no command and needs no link, as nothing here uses the logger; a script can be checked
// while disconnected.
void TfrAudioConfig::btnValidateClick()
{
    TAudioScript script = Script();
    if (script.Validate(edtScriptFile->text()))
        Prompts().ShowInformation(Tr(Cfgstr::AudioValSuccess));
    else
        Prompts().ShowError(Tr(Cfgstr::AudioValFail));
}

void TfrAudioConfig::btnRunScriptClick()
{
    // Run takes the link by reference, so it must exist before it is dereferenced below.
    if (!LoggerComms)
        return;
    const TCommandHold hold(*this);
    // The device is the run's from the press, as a Send's is: the script's
    // files convert (and the window draws) before the programs are
    // stopped, and no other command comes between them and the uploads.
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    // The bar goes along as a callback, so the run decides when it shows and hides;
    // btnSendFileClick does this itself.
    TAudioScript script = Script();
    (void)script.Run(edtScriptFile->text(), *LoggerComms, [this](bool show) { AbortBar(show); });
}
