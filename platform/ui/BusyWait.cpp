/*
 * Runs work on a second thread while a local event loop on the calling thread keeps the windows
 * painting. A filter on the whole application drops input until the worker's last step, a queued
 * quit, ends that loop. Then the thread is joined before the note, the cursor and the filter are
 * put back, so the local variables that the worker refers to outlive it.
 */
#include "platform/ui/BusyWait.h"

#include "platform/i18n/UserText.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QThread>
#include <QTimer>

#include <memory>
#include <thread>

namespace {

bool g_waiting = false;

// Drops what the user does while the wizard waits: a click queued meanwhile
// would act on a page whose data is not there yet.
class InputBlocker : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        // A close event starts out accepted, so filtering it out is not enough: without ignore()
        // the window would still close.
        case QEvent::Close: event->ignore(); return true;
        default: return false;
        }
    }
};

std::unique_ptr<QLabel> MakeNote(std::u16string_view text)
{
    auto note = std::make_unique<QLabel>(ui::detail::ToQString(i18n::TranslatedText(text)));
    note->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    note->setMargin(12);
    note->setFrameStyle(QFrame::Panel | QFrame::Raised);
    note->adjustSize();
    if (const QWidget* over = QApplication::activeWindow())
        note->move(over->geometry().center() - note->rect().center());
    return note;
}

}  // namespace

namespace ui {

void RunWithoutFreezing(const std::function<void()>& work, std::u16string_view noteText)
{
    auto* application = QCoreApplication::instance();
    if (g_waiting || application == nullptr || QThread::currentThread() != application->thread()) {
        work();
        return;
    }
    g_waiting = true;
    QEventLoop loop;
    // work must not let an exception out: one that leaves a thread's function ends the process.
    std::thread worker([&work, &loop] {
        work();
        // Queued: the loop quits from its own thread once it runs again.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    InputBlocker blocker;
    application->installEventFilter(&blocker);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<QLabel> note;
    QTimer noteTimer;
    noteTimer.setSingleShot(true);
    QObject::connect(&noteTimer, &QTimer::timeout, [&note, noteText] {
        note = MakeNote(noteText);
        note->show();
    });
    noteTimer.start(kBusyNoteDelay);
    // If work has already returned, its queued quit is waiting and ends the loop at once; a direct
    // quit before exec() would be lost.
    loop.exec();
    worker.join();

    note.reset();
    QApplication::restoreOverrideCursor();
    application->removeEventFilter(&blocker);
    g_waiting = false;
}

}  // namespace ui
