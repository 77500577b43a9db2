#pragma once

// Camera pictures a view cannot show, each with the reason it gives in their
// place: no bytes, a picture that is not a JPEG (png: the bytes of a PNG
// picture the test made), and a JPEG cut short.
#include <QByteArray>

#include <vector>

struct TUnshowablePicture {
    const char* Name;
    QByteArray Bytes;
    const char* Said;
};

inline std::vector<TUnshowablePicture> UnshowablePictures(const QByteArray& png)
{
    return {
        {"no bytes", {}, "This picture cannot be shown: it holds no data."},
        {"a PNG picture", png, "This picture cannot be shown: its data cannot be read as a JPEG picture."},
        {"a damaged JPEG", QByteArray("\xFF\xD8\xFF\xE0 cut short", 14),
         "This picture cannot be shown: its data cannot be read as a JPEG picture."},
    };
}
