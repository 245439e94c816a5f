/*
 * Test helpers that write PDF bytes to a file and read it back through the poppler command-line
 * tools, parsing their text output. Each call makes its own QTemporaryDir, which goes away when
 * the function returns, so the file lives for one tool run only. Most helpers go through run().
 * pdfInformation drives pdfinfo itself so it can say why no information came back.
 */
#include "support/pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Gives empty text both on a timeout and when the program cannot start, since waitForFinished then
// returns false. The exit code is not looked at.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString writeTemporary(const QTemporaryDir& dir, const QByteArray& pdf) {
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(pdf);
    }
    return path;
}

} // namespace

QStringList pdfPageTexts(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = writeTemporary(dir, pdf);
    QStringList pages =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    // The empty piece after the last form feed is dropped: "A\fB\f" splits to ["A","B",""] and
    // ends as ["A","B"]. Empty output gives [""] and ends as [].
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

QString pdfTool(const QString& tool, const QByteArray& pdf, const QStringList& arguments) {
    QTemporaryDir dir;
    const QString path = writeTemporary(dir, pdf);
    // The file's path comes after the caller's arguments.
    return run(tool, QStringList(arguments) << path);
}

int pdfPageCount(const QByteArray& pdf) {
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto match = pages.match(pdfTool(QStringLiteral("pdfinfo"), pdf));
    // Zero when the output has no "Pages:" line, for example when pdfinfo could not run.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

PdfInformation pdfInformation(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = writeTemporary(dir, pdf);
    QProcess process;
    process.start(QStringLiteral("pdfinfo"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    PdfInformation information;
    // Waiting for the start separately tells a missing program apart from one that failed.
    if (!process.waitForStarted(30000)) {
        information.problem = QStringLiteral("pdfinfo could not be started (is poppler-utils "
                                             "installed?): ") +
                              process.errorString();
        return information;
    }
    if (!process.waitForFinished(30000)) {
        process.kill();
        information.problem = QStringLiteral("pdfinfo did not finish");
        return information;
    }
    const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // Any text on standard error counts as a problem, even when the exit code is 0.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !errors.isEmpty()) {
        information.problem =
            QStringLiteral("pdfinfo ended with %1: %2").arg(process.exitCode()).arg(errors);
        return information;
    }
    // Matches "Key: value" lines whose key starts with a letter and holds only letters and spaces.
    // "Page size:    595 x 842 pts" gives the key "Page size" and the value "595 x 842 pts". A key
    // met twice keeps its later value.
    static const QRegularExpression line(QStringLiteral("^([A-Za-z][A-Za-z ]*):\\s*(.*)$"));
    for (const QString& text :
         QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch()) {
            information.fields.insert(match.captured(1), match.captured(2));
        }
    }
    return information;
}

bool renderPdfPage(const QByteArray& pdf, int page, const QString& pngPath, int dpi) {
    QTemporaryDir dir;
    const QString path = writeTemporary(dir, pdf);
    QString stem = pngPath;
    // Assumes `pngPath` ends in ".png": "/tmp/p1.png" gives the stem "/tmp/p1", and -singlefile
    // writes the stem plus ".png".
    stem.chop(4); // pdftoppm adds ".png" itself
    // An older file is removed first, so the check below only sees what this run wrote.
    QFile::remove(pngPath);
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), path, stem});
    return QFile::exists(pngPath);
}

QList<PdfWord> pdfWords(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = writeTemporary(dir, pdf);
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression item(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = match.captured(5);
        // "&amp;" is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append({text, page, match.captured(1).toDouble(), match.captured(2).toDouble(),
                      match.captured(3).toDouble(), match.captured(4).toDouble()});
    }
    return words;
}
