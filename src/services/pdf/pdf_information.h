#pragma once

#include <QByteArray>
#include <QString>

namespace pdf {

// What a reader of the file lists as the document's title, author and the program that made it.
struct DocumentInformation {
    QString title;
    QString author;
    QString creator;
};

// A text as a PDF string object: printable ASCII as a literal string "(...)" with its
// parentheses and backslashes escaped, any other text as UTF-16BE with a byte-order mark in hex
// "<FEFF...>", so that no value can end the string early or be read in another encoding.
QByteArray pdfTextString(const QString& text);

// The document with its information dictionary holding `information` (empty values left out),
// appended as an incremental update: the information object is written anew, followed by a
// cross-reference section for it and a trailer that points back to the previous one. The bytes
// before stay as they are. A document whose trailer cannot be read is returned unchanged.
QByteArray withDocumentInformation(const QByteArray& document,
                                   const DocumentInformation& information);

} // namespace pdf
