// The configuration read of every model: register plans, the K8 delta
// window and the Brellow GT text on its module.
#include "TLoggerCommunication.h"

#include "ATCommands.h"
#include "BrellowGTText.h"
#include "DeltaRecords.h"
#include "DeviceMap.h"
#include "ModelPlans.h"
#include "PmFrame.h"
#include "Prompter.h"
#include "StatusText.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "TSerialNumber.h"
#include "Windows1252.h"
#include "texts/Loggercommunicationstrings.h"

#include <QList>

#include <vector>

namespace LCS = Loggercommunicationstrings;

namespace {

bool StepRuns(const TPlanStep& step, const TLoggerProfile& profile)
{
    return step.Condition != TPlanCondition::SamplerPresent
        || (profile.Type == 13 && (profile.LogFlags & DeviceMap::kSamplerFlag) != 0);
}

// Copies a scratch block over the profile's, allocating it when absent.
void Commit(std::unique_ptr<QByteArray>& target, const QByteArray& scratch)
{
    if (scratch.isEmpty())
        return;
    if (!target)
        target = std::make_unique<QByteArray>();
    *target = scratch;
}

} // namespace

TResultCode TLoggerCommunication::GetConfig()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    // A send cut after the logger may have taken a new address leaves the
    // profile noting it: the logger answers at one of the two, and a read
    // asked only at the old one would find nothing where the logger moved.
    // It is asked where it is first, as a connection asks, and the profile
    // (with the read below) follows it there.
    // Nothing answering at the old address while the one at the new
    // address is not taken (another logger's serial number, or the user
    // said no) leaves the read nowhere to go: the user is told why, as a
    // connection tells it.
    if (FProfile->CommsAddrUnconfirmed && FProfile->CommsAddr >= 0 && !IsGT()) {
        QString reason;
        if (!AnswersWhereItMayHaveMoved(reason) && !reason.isEmpty()) {
            const TResultCode failed = Fail(TResultCode::NoReply);
            TellFailure(reason);
            return failed;
        }
    }
    const int type = FProfile->Type;
    TResultCode r = TResultCode::BadArgument;
    if (type == 16 || type == 19)
        r = ReadGTConfig();
    else if (type == 17 || type == 18)
        r = ReadK8Config();
    else if (const TImagePlan* plan = PlanForLoggerType(type))
        r = ReadPlanConfig(*plan);
    if (r == TResultCode::Done)
        ShowStatus(QString());
    return r;
}

TResultCode TLoggerCommunication::ReadPlanConfig(const TImagePlan& plan)
{
    QByteArray image(qsizetype(plan.ImageSize), '\0');
    QByteArray lookup(qsizetype(plan.LookupBlockSize), '\0');
    QByteArray sampler(qsizetype(plan.SamplerBlockSize), '\0');
    bool samplerRead = false;

    int parts = 0;
    for (const TPlanStep& step : plan.Read)
        parts += StepRuns(step, *FProfile) ? 1 : 0;
    const TText& note = plan.ReadNote == TReadNote::IncludingSensors ? LCS::GettingConfigIncSensor : LCS::GettingConfig;

    int part = 0;
    for (const TPlanStep& step : plan.Read) {
        if (!StepRuns(step, *FProfile))
            continue;
        ShowStatus(FormatText(note, ++part, parts));
        QByteArray* block = &image;
        if (step.Source == TPlanSource::LookupBlock)
            block = &lookup;
        else if (step.Source == TPlanSource::SamplerBlock) {
            block = &sampler;
            samplerRead = true;
        }
        if (step.Space == TPlanSpace::Registers) {
            std::vector<quint16> words(step.Words(), 0);
            const TResultCode r = FProtocol->ReadRegisters(words.data(), int(step.Address), false, DeviceAddress(),
                                                           int(words.size()));
            if (r != TResultCode::Done)
                return Fail(r);
            if (!StoreStepWords(*block, step, QList<quint16>(words.begin(), words.end())))
                return TResultCode::BadArgument;
        } else {
            QByteArray bytes(qsizetype(step.Length), '\0');
            const TResultCode r = FProtocol->ReadMemory(reinterpret_cast<quint8*>(bytes.data()), int(step.Address),
                                                        false, DeviceAddress(), int(step.Length));
            if (r != TResultCode::Done)
                return Fail(r);
            block->replace(qsizetype(step.First), bytes.size(), bytes);
        }
    }

    // The whole read succeeded: only now does the profile change.
    FProfile->SetLoggerType(plan.LoggerType);
    if (QByteArray* target = FProfile->ModelImage())
        *target = image;
    Commit(FProfile->LookupTable, lookup);
    if (samplerRead)
        Commit(FProfile->SamplerBlock, sampler);
    return TResultCode::Done;
}

// The device hands its configuration out as 400-byte blocks of delta
// records through register 58: an empty write there starts the read at its
// first parameter, each read of 200 registers gives the next block, and a
// block that ends without a record is the last. The image's time of last
// change is no parameter; it comes from the configuration identifier.
// The blocks carry parameters only, so they are applied onto a copy of the
// profile's image: the SDI-12 devices' numbers of variables and the scan
// results, which the device never sends, keep what the profile held.
TResultCode TLoggerCommunication::ReadK8Config()
{
    const QByteArray* held = FProfile->ModelImage();
    QByteArray image = held && held->size() == qsizetype(kK8ImageSize) ? *held : QByteArray(kK8ImageSize, '\0');
    const int address = DeviceAddress();
    const quint16 none = 0;
    TResultCode r = FProtocol->WriteRegisters(&none, DeviceMap::kK8DeltaRegister, false, address, 0);
    if (r != TResultCode::Done)
        return Fail(r);
    bool ended = false;
    for (int block = 1; block <= kK8MaxDeltaBlocks && !ended; ++block) {
        ShowStatus(FormatText(LCS::GettingK8Config, block));
        std::vector<quint16> words(kK8TransferBlockSize / 2, 0);
        r = FProtocol->ReadRegisters(words.data(), DeviceMap::kK8DeltaRegister, false, address, int(words.size()));
        if (r != TResultCode::Done)
            return Fail(r);
        ended = ApplyDeltaRecords(WordsToBytes(words), image, kK8TransferBlockSize) == 0;
    }
    // A device that never ends its blocks gave no usable configuration. It
    // answered every read: the link is sound and nothing was lost on it.
    if (!ended) {
        ShowStatus(QString());
        FPrompter.ShowError(FormatText(LCS::K8ConfigWithoutEnd, kK8MaxDeltaBlocks));
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }
    quint16 id[2] = {0, 0};
    r = FProtocol->ReadRegisters(id, DeviceMap::kK8ConfigIdRegister, false, address, 2);
    if (r != TResultCode::Done)
        return Fail(r);
    K8WriteU32(image, kK8StampOffset, quint32(id[0]) | (quint32(id[1]) << 16));

    FProfile->SetLoggerType(FProfile->Type);
    if (QByteArray* target = FProfile->ModelImage())
        *target = image;
    return TResultCode::Done;
}

QByteArray TLoggerCommunication::GTConfigReadCommand() const
{
    return FProfile && FProfile->Type == 16 ? QByteArray("at#rscript=\"config\"\r")
                                            : QByteArray("at#m2mread=\"/config\"\r");
}

// Brellow GT: the configuration is a text kept on the cellular module. Only
// an answer that holds a whole configuration replaces the profile's image.
TResultCode TLoggerCommunication::ReadGTConfig()
{
    const int type = FProfile->Type;
    ShowStatus(FormatText(LCS::GettingConfig, 1, 1));
    const QByteArray command = GTConfigReadCommand();
    // The module's "ERROR" is its refusal (it keeps no configuration to
    // give); no whole answer is its silence. An answer that holds no whole
    // configuration is neither: the module answered, and what it gave is
    // refused, in a box of its own. Each ends the command as what happened,
    // so the user is told it: the profile keeps the image it had.
    const TATAnswer answer = SendATQueryResult(*FLink, command, true);
    if (answer.Result == TATResult::Error)
        return ModuleRefused();
    if (answer.Result != TATResult::Ok)
        return ModuleNoReply();
    const TGTParseResult parsed = ParseGTConfigText(answer.Text.toLatin1());
    if (parsed.Status != TGTParseStatus::Parsed || parsed.Image.size() < qsizetype(kBrellowGTImageSize)) {
        ShowStatus(QString());
        FPrompter.ShowError(Tr(LCS::GTConfigUnreadable));
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }

    FProfile->SetLoggerType(type);
    if (QByteArray* target = FProfile->ModelImage())
        *target = parsed.Image;
    // Line 16 of the text is the comms address.
    constexpr int kGTCommsAddressOffset = 242;
    const qint16 commsAddress = qint16(GetU16(parsed.Image, kGTCommsAddressOffset));
    FProfile->CommsAddr = commsAddress;
    // The module's own text says where it answers: an address a lost answer
    // left unsure is settled by it.
    FProfile->CommsAddrUnconfirmed.reset();
    QByteArray& cal = FProfile->CalibrationBlock;
    if (cal.size() < TLoggerProfile::kCalibrationBlockSize)
        cal.append(QByteArray(TLoggerProfile::kCalibrationBlockSize - cal.size(), '\0'));
    cal[DeviceMap::kCalCommsAddress] = char(commsAddress & 0xFF);
    cal[DeviceMap::kCalCommsAddress + 1] = char((commsAddress >> 8) & 0xFF);
    QByteArray model("BrellowGT");
    model.append(QByteArray(DeviceMap::kCalSerialText - model.size(), '\0'));
    cal.replace(DeviceMap::kCalModelText, model.size(), model);
    // The block carries the number as the module holds it (padded with
    // blanks, say) when the profile goes by that number; the profile's own
    // text otherwise. A serial number the block's code page cannot carry is
    // not written altered ("?"): the block keeps the serial number it held.
    const bool moduleHoldsIt = !FGTSerialField.isEmpty()
        && TSerialNumber::ToldText(FromWindows1252(FGTSerialField)) == FProfile->SerialNo;
    const TWindows1252Text encoded = EncodeWindows1252(FProfile->SerialNo);
    if (moduleHoldsIt || encoded.Whole()) {
        QByteArray serial = (moduleHoldsIt ? FGTSerialField : encoded.Bytes).left(DeviceMap::kCalSerialSize - 1);
        serial.append(QByteArray(DeviceMap::kCalSerialSize - serial.size(), '\0'));
        cal.replace(DeviceMap::kCalSerialText, serial.size(), serial);
    }
    return TResultCode::Done;
}
