#pragma once

// Reference configurations of the models whose tests keep no fixture of
// their own, for the tests that drive every editor: values a technician sets,
// each in the range and list of its field.

#include "../config/models/ImageBytes.h"
#include "../config/models/QuendalFXTestImage.h"

#include <QByteArray>

namespace EditorReference {

// The Quendal FX fixture with measurement factors of more digits than four
// decimals show.
inline QByteArray QuendalFX()
{
    QByteArray image = QuendalFXTest::FixtureImage();
    PutFloat(image, 552, 0.99997f);     // user density factor
    PutFloat(image, 556, 0.00012f);     // user offset
    PutFloat(image, 560, -1.23456789f); // air temperature offset
    return image;
}

// A K9 X with a site, a power schedule of 07:00 to 19:00 and sensor 1 on
// analogue input 1.
inline QByteArray K9X()
{
    QByteArray image(10000, '\0');
    PutText(image, 0, "Creek Mouth");
    Put16(image, 580, 700);
    Put16(image, 582, 1900);
    Put16(image, 2000, 1);
    return image;
}

// A Brellow GT: site, APN, a primary base by address and a secondary by
// name, a comms window of 06:00 to 23:59, the comms address commsAddress
// (offset 242, which travels in the image) and a time stamp.
inline QByteArray BrellowGT(int commsAddress)
{
    QByteArray image(260, '\0');
    PutText(image, 0, "Tower");
    PutText(image, 20, "apn.example");
    PutText(image, 140, "10.2.3.4");
    Put16(image, 180, 40000);
    PutText(image, 184, "gt.example");
    Put16(image, 224, 5000);
    Put16(image, 230, 600);
    Put16(image, 234, 2359);
    Put16(image, 242, commsAddress);
    Put32(image, 256, 1700000000);
    return image;
}

} // namespace EditorReference
