#pragma once

#include "support/screenshots.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Looks inside PDF bytes with poppler-utils, as a reader of the file would see it.

// The text of each page (pdftotext -layout), first page first.
QStringList pdfPageTexts(const QByteArray& pdf);
// The output of pdfinfo, pdffonts or pdfimages -list for the document.
QString pdfTool(const QString& tool, const QByteArray& pdf, const QStringList& arguments = {});
int pdfPageCount(const QByteArray& pdf);
// Renders one page to a PNG file at `dpi`; true when the file was written.
bool renderPdfPage(const QByteArray& pdf, int page, const QString& pngPath, int dpi = 80);
