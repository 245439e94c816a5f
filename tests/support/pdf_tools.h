#pragma once

#include "support/screenshots.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Looks inside PDF bytes with poppler-utils, as a reader of the file would see it.

// The text of each page (pdftotext -layout), first page first.
QStringList pdfPageTexts(const QByteArray& pdf);
// The output of pdfinfo, pdffonts or pdfimages -list for the document.
QString pdfTool(const QString& tool, const QByteArray& pdf, const QStringList& arguments = {});
int pdfPageCount(const QByteArray& pdf);

// The document information as pdfinfo lists it (in UTF-8), by field name ("Title", "Author",
// "Creator", "Pages"). `problem` says why there is none: pdfinfo could not be started
// (poppler-utils is missing), ended with a failure, or complained about the file.
struct PdfInformation {
    QMap<QString, QString> fields;
    QString problem;
};
PdfInformation pdfInformation(const QByteArray& pdf);
// Renders one page to a PNG file at `dpi`; true when the file was written.
bool renderPdfPage(const QByteArray& pdf, int page, const QString& pngPath, int dpi = 80);

// One word as a reader of the file finds it: its text, page (from 1) and box in points.
struct PdfWord {
    QString text;
    int page = 0;
    double xMin = 0.0;
    double yMin = 0.0;
    double xMax = 0.0;
    double yMax = 0.0;
};
// Every word of the document in reading order (pdftotext -bbox).
QList<PdfWord> pdfWords(const QByteArray& pdf);
