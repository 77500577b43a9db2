/*
 * Screens key presses on a line edit before the edit sees them. Each press is either passed on,
 * swallowed, or replaced by a change made here. A letter that continues the offered text is taken
 * first; other characters and pastes go to NumericKeyFilter, whose result decides. Changes made
 * here emit textEdited by hand, because setText and insert do not.
 */
#include "TNumericEditFilter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "ConfigHelpers.h"

TNumericEditFilter* TNumericEditFilter::Install(QLineEdit* edit, bool allowPoint, const QLocale& locale)
{
    auto* filter = new TNumericEditFilter(edit, allowPoint, locale);
    edit->installEventFilter(filter);
    return filter;
}

TNumericEditFilter::TNumericEditFilter(QLineEdit* edit, bool allowPoint, const QLocale& locale)
    : QObject(edit), FEdit(edit), FAllowPoint(allowPoint), FLocale(locale)
{
}

void TNumericEditFilter::Offer(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return;
    for (TNumericEditFilter* filter : edit->findChildren<TNumericEditFilter*>(Qt::FindDirectChildrenOnly))
        if (filter->FEdit == edit)
            filter->FOffer = text;
}

bool TNumericEditFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FEdit || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool paste = key->matches(QKeySequence::Paste);
    const QString text = key->text();
    // Editing and moving keys (arrows, Delete, Home, ...) carry no character.
    if (!paste && (text.isEmpty() || key->modifiers().testFlag(Qt::ControlModifier) || text.at(0) < u' '))
        return false;

    const int selectionStart = FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
    // The default QLineEdit limit, 32767, is passed on as 0; a smaller limit goes through as it
    // is.
    const TNumericEditState state{FEdit->text(), selectionStart, int(FEdit->selectedText().size()),
                                  FEdit->maxLength() >= 32767 ? 0 : FEdit->maxLength()};
    if (!paste && !FOffer.isEmpty()) {
        // The held text on offer, typed letter by letter: in its own case.
        QString typed = state.Text;
        // With "-inf" on offer and "-i" in the edit, typing N at the end gives "-iN"; it matches
        // in any case, so the edit gets "-in".
        typed.replace(selectionStart, state.SelectionLength, text.at(0));
        if (FOffer.startsWith(typed, Qt::CaseInsensitive)) {
            FEdit->setText(FOffer.left(typed.size()));
            // setText leaves the cursor at the end, so it is put back behind the typed letter.
            FEdit->setCursorPosition(selectionStart + 1);
            emit FEdit->textEdited(FEdit->text());
            return true;
        }
    }
    const TClipboardText clipboard = [] {
        const QClipboard* board = QGuiApplication::clipboard();
        return board ? std::optional<QString>(board->text()) : std::nullopt;
    };
    // A paste is passed as character 22 (Ctrl+V), since its key event may carry no text to index.
    const TNumericKeyResult result =
        NumericKeyFilter(state, paste ? QChar(22) : text.at(0), FAllowPoint, clipboard, FLocale);
    if (result.Text && *result.Text != FEdit->text()) {
        FEdit->setText(*result.Text);
        emit FEdit->textEdited(FEdit->text());
    }
    if (!paste && !result.Key.isNull() && result.Key != text.at(0)) {
        // The key stands for another character (a "." for a regional ","):
        // that one is typed instead.
        const QString before = FEdit->text();
        FEdit->insert(QString(result.Key));
        // insert replaces the selection but respects the length limit, so the text may stay
        // unchanged.
        if (FEdit->text() != before)
            emit FEdit->textEdited(FEdit->text());
        return true;
    }
    return result.Key.isNull(); // a refused key (and a paste done here) stops
}
