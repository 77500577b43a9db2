#pragma once

#include "ImagePlan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <span>
#include <utility>

// The transfer plans of every model whose configuration mirrors device
// registers. The Brellow GT (script text on its module) and the K8 family
// (delta records) have none.

// The plan of a logger type code, or nullptr when the type has no register image.
[[nodiscard]] const TImagePlan* PlanForLoggerType(qint32 loggerType);

// Every plan, in logger type order.
[[nodiscard]] std::span<const TImagePlan> AllImagePlans();

// The section-mask bits whose bytes differ between two copies of a model's
// image (and, for bit 21 of the K9FX, of its sampler block). A section that
// only one copy is long enough to hold counts as changed; one that neither
// holds (no sampler block on either side) as unchanged.
[[nodiscard]] quint32 ChangedSectionMask(const TImagePlan& plan, QByteArrayView before, QByteArrayView after,
                                         QByteArrayView samplerBefore = {}, QByteArrayView samplerAfter = {});

// The image bytes the logger holds (a read brings them) that no write step
// of the plan ever carries, whatever the mask, as (first byte, length)
// runs: the logger keeps its own bytes there through every send. Bytes no
// read brings either are the program's alone and not among them.
[[nodiscard]] QList<std::pair<quint32, quint32>> ImageBytesNeverWritten(const TImagePlan& plan);

// The 16-bit words a register step sends from its block (bytes 2k and 2k+1,
// low byte first), or the one word of a Constant step; empty when the block
// is too short to hold the step.
[[nodiscard]] QList<quint16> StepWords(const TPlanStep& step, QByteArrayView block);

// Puts the words a register read returned into the bytes the step mirrors.
// False, with the block unchanged, when the count or the block does not fit.
[[nodiscard]] bool StoreStepWords(QByteArray& block, const TPlanStep& step, const QList<quint16>& words);

// Logger type codes of the register-image models.
inline constexpr qint32 kLoggerTypeK6 = 5;
inline constexpr qint32 kLoggerTypeK4 = 8;
inline constexpr qint32 kLoggerTypeK9X = 10;
inline constexpr qint32 kLoggerTypeBrellow = 11;
inline constexpr qint32 kLoggerTypeK4FX = 12;
inline constexpr qint32 kLoggerTypeK9FX = 13;
inline constexpr qint32 kLoggerTypeBrellowFX = 14;
inline constexpr qint32 kLoggerTypeQuendalFX = 15;

// Image and block sizes, checked against each model's field table.
inline constexpr quint32 kK6ImageSize = 1280;
inline constexpr quint32 kK4ImageSize = 768;
inline constexpr quint32 kK9XImageSize = 10000;
inline constexpr quint32 kK9XLookupBlockSize = 2560;
inline constexpr quint32 kBrellowImageSize = 1280;
inline constexpr quint32 kK4FXImageSize = 812;
inline constexpr quint32 kK9FXImageSize = 11400;
inline constexpr quint32 kK9FXSamplerBlockSize = 140;
inline constexpr quint32 kBrellowFXImageSize = 1616;
inline constexpr quint32 kQuendalFXImageSize = 812;
inline constexpr quint32 kBrellowGTImageSize = 260;
