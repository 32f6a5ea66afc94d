// The real start-up under whatever platform the environment picks, driven from
// the modal hook as a user would drive it; it reports on stdout what it saw.
// Welcome: the window reaches the screen, its right-click menu offers About
// (chosen: the About box opens), Next opens the Customer page; Register Later
// there ends the wizard.

#include "platform/ui/Controls.h"
#include "platform/ui/DialogWindow.h"
#include "res/Resource.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/WizardProgram.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <string>

namespace {

// Whether the compositor has shown the window, waiting for it a bounded time.
bool Exposed(QWidget* widget)
{
    const QDeadlineTimer deadline(10000);
    while (!(widget->windowHandle() && widget->windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return widget->windowHandle() && widget->windowHandle()->isExposed();
}

// Right-clicks the window, lists what the menu offers and chooses the entry
// that holds `wanted`, as the keyboard does.
std::string ChooseFromRightClickMenu(QWidget* window, const QString& wanted)
{
    std::string offered;
    QTimer::singleShot(0, window, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            offered = "(no menu)";
            return;
        }
        offered += Exposed(menu) ? "shown:" : "not shown:";
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            offered += " " + action->text().toStdString();
            if (action->text().contains(wanted))
                chosen = action;
        }
        if (chosen == nullptr) {
            menu->close();
            return;
        }
        menu->setActiveAction(chosen);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    const QPoint at(40, 40);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
    QApplication::sendEvent(window, &rightClick);
    return offered;
}

void Report(CDialog& dialog, unsigned id)
{
    QWidget* window = dialog.Window();
    if (id == IDD_WELCOME) {
        ReportLine("platform=%s", qPrintable(QGuiApplication::platformName()));
        ReportLine("welcome exposed=%d", Exposed(window) ? 1 : 0);
        ReportLine("menu=%s", ChooseFromRightClickMenu(window, QStringLiteral("About")).c_str());
        CButton(dialog.GetDlgItem(IDC_NEXT)).Click();
        if (!dialog.IsEnding())
            CButton(dialog.GetDlgItem(IDCANCEL)).Click();
        return;
    }
    if (id == IDD_ABOUTBOX) {
        ReportLine("about exposed=%d", Exposed(window) ? 1 : 0);
        dialog.EndDialog(IDOK);
        return;
    }
    if (id == IDD_CUSTOMER_INFO) {
        ReportLine("customer exposed=%d", Exposed(window) ? 1 : 0);
        CButton(dialog.GetDlgItem(IDCANCEL)).Click();
        return;
    }
    ReportLine("unexpected dialog=%u", id);
    dialog.EndDialog(IDCANCEL);
}

}  // namespace

int main(int argc, char** argv)
{
    return RunWizard(argc, argv, Report, WizardScreen::FromSession);
}
