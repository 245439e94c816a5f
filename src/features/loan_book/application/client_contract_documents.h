#pragma once

#include "core/domain/json.h"
#include "services/pdf/institution_document.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The two loan documents drawn up on this device, the credit contract and the debt confession,
// for one client over the institution's page frame: how client, institution and loan values
// read as text, and the blocks both documents are made of (summary, party, clause, amortisation
// plan, signatures). Missing values print "--" (the operation number "—").
class ClientContractDocuments {
public:
    ClientContractDocuments(InstitutionDocument institutionDocument, Json client);

    const InstitutionDocument& institutionDocument() const { return m_frame; }
    const Json& client() const { return m_client; }

    // Client values.
    QString clientName() const;
    QString phone() const;
    QString document() const;
    QString address() const;
    QString birthplace() const;
    QString nationality() const;
    QString maritalStatus() const;
    // ", emitido em <place> a <date>", either part alone, or nothing: written right after the
    // document number.
    QString documentIssue() const;

    // Institution values.
    QString place() const;
    QString representative() const;
    QString representativeRole() const;
    QString institutionAddress() const;
    QString institutionNuit() const;
    QString institution() const;
    // Today as dd/MM/yyyy.
    static QString today();

    // Loan values; `loan` may be none.
    static QString amount(const std::optional<Json>& loan);
    static QString rate(const std::optional<Json>& loan);
    static QString months(const std::optional<Json>& loan);
    // "<days> dia(s)" for a loan with "term_days", else "<months> mês(es)".
    static QString term(const std::optional<Json>& loan);
    static QString purpose(const std::optional<Json>& loan);
    static QString number(const std::optional<Json>& loan);
    // The first of `keys` whose printable value is not "--".
    static QString value(const std::optional<Json>& loan, const QStringList& keys);
    static QString date(const Json& value);
    // Whole cents, rounded half away from zero; 0 for anything that is not a number.
    static qint64 cents(const Json& value);

    // The blocks.
    pdf::Block summary(const QList<QPair<QString, QString>>& pairs) const;
    pdf::Block party(const QString& label, const QString& text) const;
    pdf::Block clause(int number, const QString& title, const QStringList& points) const;
    pdf::Block schedule(const std::optional<Json>& loan, const QList<Json>& rows) const;
    pdf::Block
    signatures(const QString& documentKind,
               const QString& firstLabel = QStringLiteral("Pelo Primeiro Outorgante"),
               const QString& secondLabel = QStringLiteral("O Segundo Outorgante")) const;
    // Body paragraph: 9.6 points, justified, line spacing 1.35.
    pdf::Block paragraph(const QString& text) const;

    // The credit contract of a loan with its plan (Annex I on a page of its own), as PDF bytes.
    QByteArray creditContract(const QList<Json>& schedule, const std::optional<Json>& loan) const;
    // The debt confession of a loan with its plan, as PDF bytes.
    QByteArray debtConfession(const QList<Json>& schedule, const std::optional<Json>& loan) const;

private:
    QString clientValue(const QStringList& keys) const;
    QString setting(const char* key) const;
    // The frame's document with a title and the institution as its author.
    pdf::Document pdfDocument(const QString& title) const;

    InstitutionDocument m_frame;
    Json m_client;
};
