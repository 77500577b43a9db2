#pragma once

#include <QtGlobal>

// Constants of our packet framing (docs/protocol.md). Only the protocol and
// the simulated logger need these; device operations use TPmPelmoraProtocol.
namespace PmWire {
inline constexpr quint8 kMarker0 = 0xAA;
inline constexpr quint8 kMarker1 = 0x55;
inline constexpr int kHeaderSize = 15; // marker to body length, inclusive
inline constexpr int kCrcSize = 2;
inline constexpr int kMaxBody = 507;
inline constexpr int kMaxFrame = kHeaderSize + kMaxBody + kCrcSize;

inline constexpr quint16 kHostAddress = 0xFFFE;
inline constexpr quint16 kBroadcastAddress = 0xFFFF;

// Request classes.
inline constexpr quint8 kClassAckedWrite = 0x40;
inline constexpr quint8 kClassNoReplyWrite = 0x00;
inline constexpr quint8 kClassDatabaseRead = 0x80;
inline constexpr quint8 kClassRead = 0xC0;
// Reply classes.
inline constexpr quint8 kClassAck = 0x20;
inline constexpr quint8 kClassNak = 0x21;

// NAK reasons (first body byte).
inline constexpr quint8 kNakUnknownFunction = 1;
inline constexpr quint8 kNakRange = 2;
inline constexpr quint8 kNakLength = 3;
inline constexpr quint8 kNakNotNow = 4;

// Functions.
inline constexpr quint8 kFuncMemoryWrite = 1;
inline constexpr quint8 kFuncRegisters = 2;
inline constexpr quint8 kFuncMemoryRead = 3;
inline constexpr quint8 kFuncSoftwareBank = 4;
inline constexpr quint8 kFuncSetClock = 6;
inline constexpr quint8 kFuncStartProgram = 8;
inline constexpr quint8 kFuncStopProgram = 9;
inline constexpr quint8 kFuncClearDevice = 10;
inline constexpr quint8 kFuncUnload = 12;
inline constexpr quint8 kFuncImageList = 13;
inline constexpr quint8 kFuncImageBlock = 14;
inline constexpr quint8 kFuncFirmware = 24;
inline constexpr quint8 kFuncAudio = 28;

// SrcIntDB values of the block functions 4 and 24.
inline constexpr quint16 kBlockErase = 0xFFFF;
inline constexpr quint16 kBlockEnd = 0xFFFE;

inline constexpr int kMaxRegisters = 240;
inline constexpr int kMaxDatabaseBytes = 480;
inline constexpr int kMaxMemoryRead = 480;
inline constexpr int kMaxMemoryWrite = kMaxBody - 4;
inline constexpr int kUploadBlock = 256;
inline constexpr int kImageBlock = 480;
inline constexpr int kRecordSize = 10;
inline constexpr int kMaxRecordsPerReply = (kMaxBody - 6) / kRecordSize;
inline constexpr int kImageEntrySize = 8;
inline constexpr int kMaxImageEntries = (kMaxBody - 4) / kImageEntrySize;

// Memory and register map shared by every model.
inline constexpr quint16 kTypeLetterAddress = 0x0010;
inline constexpr quint16 kCalibrationAddress = 1024;
inline constexpr int kCalibrationSize = 256;
inline constexpr quint16 kClockRegister = 61;
inline constexpr int kClockRegisters = 7;
inline constexpr quint16 kStartPointerRegister = 100;
inline constexpr quint16 kEndPointerRegister = 102;
inline constexpr quint16 kBankStatusRegister = 78;

// Record times count seconds from this date, device time.
inline constexpr int kEpochYear = 2000;
} // namespace PmWire
