/*
 * Turns a logger type into a picture index and an index into a family name. The case results and
 * the name array share one order, so a change to either needs the other.
 */
#include "DeviceImages.h"

int DeviceImageIndex(int loggerType, TImageUser user)
{
    switch (loggerType) {
    case 5: return 0;
    case 11: case 14: return 1;
    case 16: case 19: return 2;
    case 15: return 3;
    case 8: case 12: return 4;
    case 10: case 13: return 5;
    case 9: return user == TImageUser::ProgrammingView ? 5 : -1;
    case 18: return 6;
    case 17: return 7;
    default: return -1;
    }
}

const char* DeviceImageFamily(int index)
{
    static constexpr const char* kFamilies[kDeviceImageCount] = {
        "Tamrix K6", "Brellow", "Brellow GT", "Quendal FX", "Tamrix K4", "Tamrix K9", "Tamrix Pindrel", "Tamrix K8"};
    // The -1 of a model without a picture gives an empty string here.
    return index >= 0 && index < kDeviceImageCount ? kFamilies[index] : "";
}
