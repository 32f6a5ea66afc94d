#pragma once

// Internal to platform/ui: the edit controls with the platform's limit rules.

#include "platform/base/Types.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

class QInputMethodEvent;

namespace ui::detail {

// A single-line edit whose limit binds typing, pasting, dropping and input
// methods but not the program: SetWindowText may show a longer value (the
// framework's validation catches it).
class LimitedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LimitedLineEdit(QWidget* parent);

    void SetLimit(UINT limit) { m_limit = limit; }
    UINT Limit() const { return m_limit; }
    // Inserts at the cursor as typing does; FALSE (and the full notification) when refused.
    bool InsertByUser(const QString& text);

    std::function<void()> onFull;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The insertion replaces the selection and `replaced` more characters.
    bool Fits(const QString& insertion, qsizetype replaced = 0) const;
    void Refuse();

    UINT m_limit;
};

// A multi-line edit that wraps at its width and never scrolls: an insertion
// (typed, pasted, dropped or committed by an input method) that passes the limit
// or needs more lines than the box shows is refused.
class WrappingTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    WrappingTextEdit(QWidget* parent, bool wantReturn);

    void SetLimit(UINT limit) { m_limit = limit; }
    UINT Limit() const { return m_limit; }
    bool InsertByUser(const QString& text);
    int LineCount() const;
    int VisibleLines() const;

    std::function<void()> onFull;
    std::function<void()> onChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    qsizetype Length() const;
    // Makes the edit, then keeps it only when the box still holds the text.
    bool TryEdit(const std::function<void()>& edit);
    bool Refuse(bool pastLimit);  // tells the dialog and the screen reader; FALSE

    bool m_wantReturn;
    UINT m_limit;
    bool m_trying = false;
};

}  // namespace ui::detail
