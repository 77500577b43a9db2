#pragma once

#include "K8Image.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The two file forms of a K8/Pindrel configuration.
//
// Delta file (".tamrixk8cfg", ".tamrixpdcfg"): 480-byte delta blocks and
// nothing else, no header, count or checksum. It holds the records of the
// listed parameters; the image's time stamp is not in it and is taken from
// the file's last-write time on loading. The Shared and Encrypted variants
// are unwrapped by the configuration-file store, which then hands the plain
// bytes to DecodeDeltaFile.
//
// Raw image file (the defaults file and the profile's stored copy): the
// 15,636 image bytes as they stand, stamp included.

enum class TK8FileCode {
    Done,
    CannotOpen,  // the file does not exist or cannot be read
    WrongSize,   // a raw image file that is not exactly 15,636 bytes
    Damaged,     // a delta file whose records do not parse whole
    CannotWrite, // the file cannot be created or written
    BadImage,    // an image to save that is not 15,636 bytes
};

struct TK8FileStatus {
    TK8FileCode Code = TK8FileCode::Done;
    QString Message; // detail for the log, such as the file system's reason
    [[nodiscard]] bool Ok() const { return Code == TK8FileCode::Done; }
};

// A loaded image, or why there is none (Image is empty then).
struct TK8ImageFile {
    TK8FileStatus Status;
    QByteArray Image;
};

// The listed parameters of image as whole 480-byte blocks; consumes list.
// Empty for an empty list.
[[nodiscard]] QByteArray EncodeDeltaFile(TK8ChangeList& list, const QByteArray& image);

// Writes EncodeDeltaFile's blocks to fileName, replacing the file only once
// every byte is written. With an empty list no file is created and the result
// is Done. Callers list the parameters with DiffConfigImages against an
// all-zero image, with the module words.
[[nodiscard]] TK8FileStatus SaveDeltaFile(TK8ChangeList& list, const QByteArray& image, const QString& fileName);

// Applies the plain bytes of a delta file to image block by block while each
// block ends in a record (a short last block counts as zero-padded), at most
// kK8MaxDeltaBlocks blocks. Returns the number of blocks read.
int ApplyDeltaFile(const QByteArray& content, QByteArray& image);

// Whether the plain bytes of a delta file are one a writer made, whole:
// one or more whole blocks (at most kK8MaxDeltaBlocks), each holding at
// least one record and ended by a zero length byte with nothing but zeros
// after it; every record names a parameter of the dictionary and carries a
// value its field takes (a number its field's size, a text no longer than
// its field). An empty file, one cut short or inside a record, a damaged
// length byte, a raw image or another model's file is none: loading it
// would give a blank or partial configuration. The device transfer's
// leniency (ApplyDeltaRecords skips what it does not know) is not the
// file's: a file is taken whole or not at all.
[[nodiscard]] bool DeltaFileParsesWhole(const QByteArray& content);

// The configuration held by the plain bytes of a delta file: ApplyDeltaFile
// over an all-zero image; a file whose two module words are both 0 gets
// module word 1 set to 1; the SDI-12 entries' numbers of variables are
// re-derived from the measurement map; the time stamp is stampUnixSeconds.
[[nodiscard]] QByteArray DecodeDeltaFile(const QByteArray& content, std::int64_t stampUnixSeconds);

// Reads a plain delta file, refused unless DeltaFileParsesWhole; the stamp
// is the file's last-write time.
[[nodiscard]] TK8ImageFile LoadDeltaFile(const QString& fileName);

// Reads a raw image file; anything but exactly kK8ImageSize bytes is refused,
// so that a short or damaged defaults file is never taken for a configuration.
[[nodiscard]] TK8ImageFile LoadRawImageFile(const QString& fileName);

// Writes a raw image file, replacing the file only once every byte is written.
[[nodiscard]] TK8FileStatus SaveRawImageFile(const QString& fileName, const QByteArray& image);

// Sets each SDI-12 device entry's number of variables (+24) to the slot count
// of the first measurement-map entry owned by its address character, or 0
// when none is (an entry not in use never matches).
void RelinkSdi12Counts(QByteArray& image);
