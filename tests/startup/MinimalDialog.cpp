// The yardstick for the start-up benchmark: the least Qt program that shows one
// empty dialog (with "--label", one line of text on it, which is what starts the
// toolkit's font system). It reports when the dialog is shown, from inside its
// event loop, as the wizard's start-up child does for the Welcome page.

#include "tests/support/ChildOutput.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <chrono>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.resize(474, 390);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--label"))
        (new QLabel(QStringLiteral("By registering your Kestrin products"), &dialog))->move(10, 10);
    dialog.show();
    QTimer::singleShot(0, &dialog, [&dialog] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        ReportLine("welcome-shown-ns=%lld", static_cast<long long>(std::chrono::nanoseconds(now).count()));
        dialog.reject();
    });
    dialog.exec();
    return 0;
}
