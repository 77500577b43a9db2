#pragma once

#include "K8Dictionary.h"
#include "K8Image.h"

#include <QByteArray>

#include <cstdint>
#include <random>

// A K8 image with every parameter filled from a seeded generator: opaque
// fields get random bytes, texts a random printable text of 0 to the field's
// full size (a full one has no NUL), zero after the text. Bytes that are no
// parameter stay zero apart from the stamp.
inline QByteArray MakePopulatedK8Image(std::uint32_t seed)
{
    QByteArray image(kK8ImageSize, '\0');
    std::mt19937 rng(seed);
    for (int index = 0; index < kK8ParameterCount; ++index) {
        const TK8Field f = *K8FieldAt(index);
        if (f.Kind == TK8Kind::Text) {
            const int length = int(rng() % std::uint32_t(f.Size + 1));
            for (int i = 0; i < length; ++i)
                image[f.Offset + i] = char(' ' + rng() % 95);
        } else {
            for (int i = 0; i < f.Size; ++i)
                image[f.Offset + i] = char(rng());
        }
    }
    SetK8Stamp(image, 1700000000);
    return image;
}

// The index of a parameter id that the test knows to exist.
inline int K8IndexOf(std::uint16_t id)
{
    return K8FieldOf(id)->Index;
}
