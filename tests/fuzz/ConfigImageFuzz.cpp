// fuzz-libs: config_brellow config_fixed config_k4fx config_k9 config_common profiles core
// Every model's field table read over hostile bytes (short, long or garbage
// images), and the Brellow GT text parser over hostile module answers.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "BrellowFXImage.h"
#include "BrellowGTImage.h"
#include "BrellowGTText.h"
#include "BrellowImage.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "K4Image.h"
#include "K6Image.h"
#include "K9FXImage.h"
#include "K9XImage.h"
#include "QuendalFXImage.h"

namespace {

const TImageLayout* const kLayouts[] = {
    &kBrellowLayout, &kBrellowFXLayout, &kBrellowGTLayout, &kQuendalFXLayout, &kK4Layout, &kK6Layout,
    &kK4FXLayout,    &kK9FXLayout,      &kK9FXSamplerLayout, &kK9XLayout,    &kK9XLookupLayout,
};
constexpr std::size_t kLayoutCount = sizeof(kLayouts) / sizeof(kLayouts[0]);

const std::vector<TFieldAt>& Fields(std::size_t i)
{
    static std::vector<std::vector<TFieldAt>> cache(kLayoutCount);
    if (cache[i].empty())
        cache[i] = FlattenFields(*kLayouts[i]);
    return cache[i];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t which = data[0] % (kLayoutCount + 1);
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (which == kLayoutCount) {
        const TGTParseResult r = ParseGTConfigText(rest);
        if (r.Status == TGTParseStatus::Parsed) {
            if (r.Image.size() != 260)
                std::abort();
            const TGTParseResult again = ParseGTConfigText(BuildGTConfigText(r.Image, TGTLineEnd::CrLf));
            if (again.Status != TGTParseStatus::Parsed || again.Image != r.Image)
                std::abort();
        }
        return 0;
    }
    // Decode every field of the (possibly short) image and write each value back:
    // a field that read a value must accept it again and the image must keep its size.
    QByteArray image = rest;
    for (const TFieldAt& at : Fields(which)) {
        const TFieldValue value = ReadField(image, *at.Field, at.Offset);
        if (std::holds_alternative<std::monostate>(value))
            continue;
        if (const QTime* t = std::get_if<QTime>(&value); t && !t->isValid())
            continue;
        const TFieldResult written = WriteField(image, *at.Field, at.Offset, value);
        if (written == TFieldResult::OutOfBounds || written == TFieldResult::WrongValueType)
            std::abort();
    }
    if (image.size() != rest.size())
        std::abort();
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    std::vector<QByteArray> seeds;
    for (std::size_t i = 0; i < kLayoutCount; ++i) {
        QByteArray seed(1, char(i));
        seed += QByteArray(int(kLayouts[i]->Size), char(0x30 + i));
        seeds.push_back(seed);
    }
    QByteArray gtText(1, char(kLayoutCount));
    gtText += "CfgStart\r\nsite\r\napn\r\nuser\r\npw\r\n1.2.3.4\r\n40000\r\n0\r\nhost\r\n-25536\r\n1\r\n930\r\n1705\r\n"
              "120\r\n60\r\n0\r\n1244\r\n1\r\n10\r\n1234\r\n9600\r\n3000000000\r\n1\r\n-330\r\n";
    seeds.push_back(gtText);
    return seeds;
}
