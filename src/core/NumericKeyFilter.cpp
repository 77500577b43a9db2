#include "NumericKeyFilter.h"

namespace {
constexpr char16_t kCtrlC = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kCtrlV = 22;
constexpr char16_t kCtrlX = 24;
} // namespace

bool FilterNumericKey(QChar key, bool pointAllowed, bool isNumericTextEdit, const TClipboardReader& clipboard)
{
    const char16_t c = key.unicode();
    if (c >= u'0' && c <= u'9')
        return true;
    if (!isNumericTextEdit)
        return true;
    if (c == kCtrlC || c == kBackspace || c == kCtrlX)
        return true;
    if (c == u'.')
        return pointAllowed;
    if (c == kCtrlV) {
        if (!clipboard)
            return false;
        const std::optional<QString> text = clipboard();
        if (!text)
            return false;
        // Pasted characters are filtered without a clipboard, so a Ctrl+V
        // inside the text is refused instead of reading the clipboard again.
        for (const QChar ch : *text)
            if (!FilterNumericKey(ch, pointAllowed, isNumericTextEdit))
                return false;
        return true;
    }
    return false;
}
