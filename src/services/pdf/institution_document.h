#pragma once

#include "services/pdf/pdf.h"
#include "services/pdf/institution_identity.h"

#include <QColor>

// The page frame of every PDF the system builds on the device (contracts, debt confessions,
// reports, letters, the demonstration document): A4 pages with 38-pt margins, the institution's
// logo as a faint watermark, a header with logo (first page), legal name, NUIT and licence line
// and the document header text, a footer with the document footer text and "Página N de M", and
// the blocks documents are made of.
//
//     const InstitutionDocument frame = InstitutionDocument::create();
//     pdf::Document doc = frame.document();
//     doc.body << frame.title("Contrato de crédito") << frame.table(headers, rows)
//              << frame.signature("Contrato");
//     const QByteArray bytes = pdf::render(doc);
//
// Everything is read from the settings map it was created over; the map is shared, not copied.
class InstitutionDocument {
public:
    // A frame over `settings` (by default the map `institutionBranding` holds now) with the
    // application's own logo as the fallback logo. Throws StateError when that logo cannot be
    // loaded.
    static InstitutionDocument create();
    static InstitutionDocument create(SettingsRef settings);

    InstitutionDocument(SettingsRef settings, QByteArray fallbackLogo);

    const Json& settings() const { return *m_settings; }
    const QByteArray& fallbackLogo() const { return m_fallbackLogo; }

    // Margins, fonts and the watermark background of every page.
    pdf::PageTheme pageTheme(const pdf::PageFormat& format = pdf::PageFormat::a4()) const;
    pdf::Block header(const pdf::PageContext& page) const;
    pdf::Block footer(const pdf::PageContext& page) const;
    // A document with this frame's page theme, header and footer; the caller fills the body.
    pdf::Document document(const pdf::PageFormat& format = pdf::PageFormat::a4()) const;

    pdf::Block title(const QString& text, const QString& subtitle = {}) const;
    pdf::Block sectionTitle(const QString& text) const;
    pdf::Block information(const QStringList& lines) const;
    // A bordered table with the header row in the primary colour, repeated on every page.
    pdf::Block table(const pdf::TableRow& headers, const QList<pdf::TableRow>& rows,
                     bool compact = false) const;
    // Place and date, the signature and stamp images, the signature line, the signer's name and
    // position: the signer of `documentType` in the "signers" list, else the default signer.
    pdf::Block signature(const QString& documentType) const;

    // The printable form of a value: "--" for nothing, blanks, "null", "—" and U+FFFD.
    static QString value(const Json& raw);
    static QString value(const QString& raw);

    // The settings' logo, else the fallback logo.
    QByteArray logo() const;
    // The institution's primary colour; #2E7D32 when unreadable.
    QColor primaryColor() const;

    // A finished demonstration PDF of a document type, from its row in "templates". Throws
    // ArgumentError when the type has no template.
    QByteArray preview(const QString& documentType) const;

    // The name the demonstration document gives its sample client.
    static QString sampleClientName();

private:
    pdf::Block watermarkBackground() const;

    SettingsRef m_settings;
    QByteArray m_fallbackLogo;
};

// Where the application's own logo lives among its resources.
inline constexpr char builtInLogoResource[] = ":/assets/images/logo.png";
