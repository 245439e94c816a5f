#pragma once

#include "services/pdf/institution_identity.h"
#include "services/pdf/pdf.h"
#include "features/reports/domain/report_rows.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// What a report document prints: the kind, its rows (all shown rows, or the one exported), the
// period and, for the central bank's letter, its periodicity.
struct ReportDocumentContent {
    QString kind;
    QList<ReportRow> rows;
    QDateTime start;
    QDateTime end;
    QString periodicity = QStringLiteral("Mensal");
    QDateTime issuedAt;
};

// Where the central bank's emblem lives among the application's resources.
inline constexpr char centralBankEmblemResource[] = ":/assets/images/banco-de-mocambique.png";

// The report as a document over the institution's page frame (by default the settings applied
// now). Seven kinds share the standard body (title, period box, table, notes, signature), in
// landscape with a compact table above seven columns; "Carta para BM" is the central bank's
// prudential layout. Throws StateError when the emblem or the frame's logo cannot be read.
pdf::Document reportDocument(const ReportDocumentContent& content, SettingsRef settings = {});
// The finished PDF of `reportDocument`.
QByteArray buildReportPdf(const ReportDocumentContent& content, SettingsRef settings = {});

// The document title of the central bank's letter: "Relatório mensal para o Banco de Moçambique".
QString centralBankDocumentTitle(const QString& periodicity);
// The thirteen explanatory notes of the central bank's letter, one per column.
const QStringList& centralBankNotes();
