#include "support/pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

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
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

QString pdfTool(const QString& tool, const QByteArray& pdf, const QStringList& arguments) {
    QTemporaryDir dir;
    const QString path = writeTemporary(dir, pdf);
    return run(tool, QStringList(arguments) << path);
}

int pdfPageCount(const QByteArray& pdf) {
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto match = pages.match(pdfTool(QStringLiteral("pdfinfo"), pdf));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool renderPdfPage(const QByteArray& pdf, int page, const QString& pngPath, int dpi) {
    QTemporaryDir dir;
    const QString path = writeTemporary(dir, pdf);
    QString stem = pngPath;
    stem.chop(4); // pdftoppm adds ".png" itself
    QFile::remove(pngPath);
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), path, stem});
    return QFile::exists(pngPath);
}

