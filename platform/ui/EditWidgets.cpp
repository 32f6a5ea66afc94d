#include "platform/ui/EditWidgets.h"

#include "platform/i18n/UserText.h"
#include "platform/ui/AccessibleControls.h"
#include "platform/ui/ControlSlot.h"
#include "platform/ui/QtText.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ui::detail {

namespace {

// Guards the paths around keyPressEvent (the context menu's Paste, drops).
// A beep alone says nothing to one who does not know the limit: the refusal is also said.
QString LimitRefusal(UINT limit)
{
    const std::u16string said = limit == 1
                                    ? i18n::TranslatedText(USER_TEXT("Kestrin", "Refused: at most one character"))
                                    : i18n::TranslatedText(USER_TEXT("Kestrin", "Refused: at most %1 characters"));
    return ToQString(said).arg(limit);
}

class LimitValidator : public QValidator {
public:
    explicit LimitValidator(const LimitedLineEdit& edit) : QValidator(nullptr), m_edit(edit) {}

    State validate(QString& input, int&) const override
    {
        return static_cast<UINT>(input.size()) > m_edit.Limit() ? Invalid : Acceptable;
    }

private:
    const LimitedLineEdit& m_edit;
};

QString ClipboardText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

// What a key press inserts: the clipboard for Paste, the typed text; nothing for
// the other keys, which edit as the toolkit has them.
std::optional<QString> InsertionOf(const QKeyEvent* event, bool singleLine)
{
    if (event->matches(QKeySequence::Paste)) {
        QString text = ClipboardText();
        if (singleLine)
            text.replace(u'\n', u' ');
        return text;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return text;
    return std::nullopt;
}

// An input method's event changes the text only when it commits: a preedit (the
// composition under way) is shown but is not yet text.
bool Commits(const QInputMethodEvent& event)
{
    return !event.commitString().isEmpty() || event.replacementLength() > 0;
}

// What is left of a refused commit: the composition, if the event starts a new one.
QInputMethodEvent WithoutCommit(const QInputMethodEvent& event)
{
    return QInputMethodEvent(event.preeditString(), event.attributes());
}

}  // namespace

LimitedLineEdit::LimitedLineEdit(QWidget* parent) : QLineEdit(parent), m_limit(kDefaultEditLimit)
{
    auto* validator = new LimitValidator(*this);
    validator->setParent(this);
    setValidator(validator);
}

bool LimitedLineEdit::Fits(const QString& insertion, qsizetype replaced) const
{
    const qsizetype kept = text().size() - selectedText().size();
    const qsizetype length = kept - std::min(replaced, kept) + insertion.size();
    return length <= static_cast<qsizetype>(m_limit);
}

void LimitedLineEdit::Refuse()
{
    if (onFull)
        onFull();
    AnnounceRefusal(this, LimitRefusal(m_limit));
}

bool LimitedLineEdit::InsertByUser(const QString& text)
{
    if (!Fits(text)) {
        Refuse();
        return false;
    }
    insert(text);
    return true;
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event)
{
    const std::optional<QString> insertion = InsertionOf(event, true);
    if (!insertion) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    InsertByUser(*insertion);
    event->accept();
}

void LimitedLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!Commits(*event) || Fits(event->commitString(), event->replacementLength())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent rest = WithoutCommit(*event);
    QLineEdit::inputMethodEvent(&rest);
    Refuse();
}

WrappingTextEdit::WrappingTextEdit(QWidget* parent, bool wantReturn)
    : QPlainTextEdit(parent), m_wantReturn(wantReturn), m_limit(kDefaultEditLimit)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_trying && onChanged)
            onChanged();
    });
    // The first line stays at the top, even while a long composition shows below the last line.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0)
            verticalScrollBar()->setValue(0);
    });
}

qsizetype WrappingTextEdit::Length() const
{
    return document()->characterCount() - 1;
}

int WrappingTextEdit::LineCount() const
{
    const qreal margin = document()->documentMargin();
    const qreal width = contentsRect().width() - 2 * margin - cursorWidth();
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

int WrappingTextEdit::VisibleLines() const
{
    const qreal height = contentsRect().height() - 2 * document()->documentMargin();
    return static_cast<int>(std::floor(height / QFontMetricsF(font()).lineSpacing()));
}

bool WrappingTextEdit::Refuse(bool pastLimit)
{
    if (onFull)
        onFull();
    AnnounceRefusal(this, pastLimit
                              ? LimitRefusal(m_limit)
                              : ToQString(i18n::TranslatedText(USER_TEXT("Kestrin", "Refused: the box is full"))));
    return false;
}

bool WrappingTextEdit::InsertByUser(const QString& text)
{
    // Over the limit before wrapping is measured: a huge paste is not laid out only to be refused.
    const QTextCursor cursor = textCursor();
    const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
    if (Length() - selected + text.size() > static_cast<qsizetype>(m_limit))
        return Refuse(true);
    return TryEdit([&] { insertPlainText(text); });
}

bool WrappingTextEdit::TryEdit(const std::function<void()>& edit)
{
    // Wrapping decides how many lines the text needs: make the edit, then measure.
    const QTextCursor cursor = textCursor();
    const QString before = toPlainText();
    m_trying = true;
    edit();
    const bool pastLimit = Length() > static_cast<qsizetype>(m_limit);
    const bool fits = !pastLimit && LineCount() <= VisibleLines();
    if (!fits) {
        setPlainText(before);
        QTextCursor restored(document());
        restored.setPosition(cursor.anchor());
        restored.setPosition(cursor.position(), QTextCursor::KeepAnchor);
        setTextCursor(restored);
    }
    m_trying = false;
    if (!fits)
        return Refuse(pastLimit);
    if (onChanged)
        onChanged();
    return true;
}

void WrappingTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && !m_wantReturn) {
        event->ignore();  // the dialog presses its default button
        return;
    }
    if (isReturn) {
        InsertByUser(QStringLiteral("\n"));
        event->accept();
        return;
    }
    const std::optional<QString> insertion = InsertionOf(event, false);
    if (!insertion) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    InsertByUser(*insertion);
    event->accept();
}

void WrappingTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!Commits(*event)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    if (TryEdit([&] { QPlainTextEdit::inputMethodEvent(event); }))
        return;
    QInputMethodEvent rest = WithoutCommit(*event);
    QPlainTextEdit::inputMethodEvent(&rest);
}

void WrappingTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        InsertByUser(source->text());
}

}  // namespace ui::detail
