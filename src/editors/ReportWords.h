#pragma once

#include <functional>

struct TImageLayout;

// Which 16-bit words of an image its field table keeps unsigned (a base
// port of 0 to 65535): a report prints such a word as the page shows it,
// never as the signed number its bits would also read as.
[[nodiscard]] std::function<bool(int offset)> UnsignedWordsOf(const TImageLayout& layout);
