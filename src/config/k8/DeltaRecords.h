#pragma once

#include "K8Image.h"

#include <QByteArray>

#include <cstdint>
#include <span>

// The delta-record codec of the K8 family. A record is a length byte
// L = 3 + n, a 16-bit little-endian parameter id and the first n bytes of the
// parameter's field; a length byte of 0 ends a block. Files carry 480-byte
// blocks, the device transfer 400-byte ones. The codec keeps no state.
//
// Images are expected to be kK8ImageSize bytes. A shorter image is never
// read or written past its end: missing bytes read as zero and fields that do
// not fit are not written.

// Appends to list the index of every parameter whose bytes differ between a
// and b, in ascending index order. With withModuleWords the two comms-module
// words (ids 60000, 60001) are appended unconditionally instead of compared.
// A differing comms address (id 31) is put first of the whole list, so that
// BuildDeltaRecords, which takes from the back, encodes it last. The list is
// not cleared first.
void DiffConfigImages(TK8ChangeList& list, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                      bool withModuleWords);
void DiffConfigImages(TK8ChangeList& list, const QByteArray& a, const QByteArray& b, bool withModuleWords);

// Encodes parameters taken from the back of list into block, removing each
// one encoded, while a record's length is less than the space left (so a
// block always keeps a zero byte after its last record). space is capped at
// the block's size. The caller zero-fills the block beforehand. Returns the
// number of bytes written; 0 when the list is empty. An index outside the
// dictionary is dropped from the list without a record.
[[nodiscard]] int BuildDeltaRecords(std::span<std::uint8_t> block, TK8ChangeList& list,
                                    std::span<const std::uint8_t> image, int space);
[[nodiscard]] int BuildDeltaRecords(QByteArray& block, TK8ChangeList& list, const QByteArray& image, int space);

// Writes the records of one block (its first length bytes, capped at the
// block's size) into image. A value shorter than its field is zero-filled to
// the field's size. Records with an unknown id, a length byte below 3, a value
// longer than the field, or that run past the block are skipped; nothing is
// ever written outside the field named.
// Returns the id of the last record examined when a zero length byte ends the
// block; 0 when the block starts with a zero length byte or its records run
// to the length without one. Readers of several blocks go on only while the
// result is non-zero.
[[nodiscard]] std::uint16_t ApplyDeltaRecords(std::span<const std::uint8_t> block, std::span<std::uint8_t> image,
                                              int length);
[[nodiscard]] std::uint16_t ApplyDeltaRecords(const QByteArray& block, QByteArray& image, int length);
