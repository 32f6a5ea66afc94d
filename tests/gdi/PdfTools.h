#pragma once

// Reading a printed PDF back with poppler's command-line tools.

#include <QProcess>
#include <QString>
#include <QStringList>

inline QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// -1 when the file is no PDF.
inline int PageCount(const QString& pdf)
{
    for (const QString& line : RunTool("pdfinfo", {pdf}).split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}
