#include "BrellowGTImage.h"

#include "ModelPlans.h"

namespace {

using namespace ImageRow;

// The port speed is stored in bits per second; 0 when none is chosen.
constexpr TImageChoice kSpeedChoices[] = {
    {1200, "1200"},   {2400, "2400"},   {4800, "4800"},   {9600, "9600"},
    {19200, "19200"}, {38400, "38400"}, {57600, "57600"}, {115200, "115200"},
};

// The comms address the module answers at: the one typed, or, with the
// serial number as address, worked out from it and the offset when either
// box changes.
constexpr const char* kFromSerialNumber[] = {"chkAddressFromSerNum", "spnAddressOffset"};

// Every byte belongs to a field. The ports are int16 on the module's side;
// the editor offers 0 to 65535, which travel as the same 16 bits.
constexpr TImageField kFields[] = {
    Text("edtSiteName", 0, 20),
    Text("edtAPN", 20, 40),
    Text("edtUsername", 60, 40),
    WithFlags(Text("edtPassword", 100, 40), kFieldSecret),
    Text("edtPrimaryHostName", 140, 40),
    U16("spnPrimaryPort", 180),
    Flag("chkPrimaryUseDNS", 182),
    Text("edtSecondaryHostName", 184, 40),
    U16("spnSecondaryPort", 224),
    Flag("chkSecondaryUseDNS", 226),
    Flag("chkConnectOnStart", 228),
    WithScale(I16("edtUTCOffset", 230, -720, 840), 60),
    Hhmm("dtpCommsStart", 232),
    Hhmm("dtpCommsEnd", 234),
    I16("spnCommsDuration", 236, 0, 32767),
    I16("spnCommsOnInterval", 238, 0, 1440),
    I16("spnCommsOffInterval", 240, 0, 1440),
    Dependent(I16("spnCommsAddress", 242, 0, 32767), kFromSerialNumber),
    Flag("chkAddressFromSerNum", 244),
    I16("spnAddressOffset", 246, 0, 32767),
    WithFlags(TextFull("edtSIMPIN", 248, 4), kFieldSecret),
    WithRange(List("cbxRS232Speed", 252, kSpeedChoices, TFieldKind::UInt32), 0, 115200),
    WithFlags(U32("lblConfigurationVersion", 256), kFieldStamp),
};

} // namespace

constexpr TImageLayout kBrellowGTLayout{"Brellow GT", "TfrCfgBrellowGT", kBrellowGTImageSize, kFields};
static_assert(kBrellowGTLayout.Size == 260, "the Brellow GT image is 260 bytes");
static_assert(LayoutInBounds(kBrellowGTLayout), "a Brellow GT field lies outside the image");
