/*
 * Benchmarks laying out and rendering an institutional loan report of 300, 600 and 1200 table rows
 * to PDF. One generated logo is put both into the settings, as base64, and into the
 * InstitutionDocument frame built once per run. Each iteration builds the document through
 * loanReport and renders it. Page counting runs with timing paused, and the counters give pages,
 * size and time per row.
 */
#include "services/pdf/pdf.h"
#include "services/pdf/institution_document.h"
#include "features/settings/domain/settings_schema.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

// Draws a blue disc, 440 pixels across, on a transparent 480×480 canvas and encodes it as PNG in
// memory.
QByteArray logoPng() {
    QImage image(480, 480, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x00, 0x7A, 0xFF));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(20, 20, 440, 440));
    // The painter is ended so that every drawing is finished before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An institutional report: the frame (header with logo, footer with page numbers, watermark)
// over a title, an information box and one long table of loans.
pdf::Document loanReport(const InstitutionDocument& frame, int rows) {
    QList<pdf::TableRow> table;
    table.reserve(rows);
    for (int i = 1; i <= rows; ++i) {
        // Even rows carry a long client name and odd rows a short one, every fifth row is overdue,
        // references are zero-padded to six digits (i=42 gives CRE-2026-000042), and the day
        // cycles 1 to 28 (i=28 gives 1/03/2026).
        table << pdf::TableRow{
            QStringLiteral("CRE-2026-%1").arg(i, 6, 10, QLatin1Char('0')),
            i % 2 == 0 ? QStringLiteral("Cooperativa Agro-Pecuária dos Produtores Unidos do "
                                        "Distrito de Namaacha, núcleo %1")
                             .arg(i)
                       : QStringLiteral("Cliente de exemplo número %1").arg(i),
            QStringLiteral("Agência Sede"),
            QStringLiteral("%1/03/2026").arg(1 + i % 28),
            QStringLiteral("%1.250,00 MZN").arg(i * 7),
            i % 5 == 0 ? QStringLiteral("Em atraso") : QStringLiteral("Regular")};
    }
    // Starting from the frame's document makes the frame's header, footer and watermark apply to
    // the body added below.
    pdf::Document doc = frame.document();
    doc.body << frame.title(QStringLiteral("Carteira de crédito"), QStringLiteral("Março de 2026"))
             << frame.information({QStringLiteral("Agência: Sede"), QStringLiteral("Moeda: MZN")})
             << pdf::gap(10)
             << frame.table({QStringLiteral("Referência"), QStringLiteral("Cliente"),
                             QStringLiteral("Agência"), QStringLiteral("Vencimento"),
                             QStringLiteral("Saldo"), QStringLiteral("Estado")},
                            table);
    return doc;
}

void PdfInstitutionalTable(benchmark::State& state) {
    Json settings = defaultSettings();
    settings["legalName"] = "Banco Exemplo de Microcrédito, SA";
    settings["assets"]["logo"] =
        Json{{"name", "logo.png"}, {"data", logoPng().toBase64().toStdString()}};
    // logoPng is called a second time here and returns the same drawing.
    const InstitutionDocument frame(std::make_shared<const Json>(settings), logoPng());
    const int rows = int(state.range(0));
    qsizetype size = 0;
    int pages = 0;
    for (auto _ : state) {
        const pdf::Document doc = loanReport(frame, rows);
        const QByteArray bytes = pdf::render(doc);
        benchmark::DoNotOptimize(bytes.constData());
        size = bytes.size();
        // Counting pages is kept outside the measured time, and only the last iteration's count is
        // reported.
        state.PauseTiming();
        pages = pdf::pageCount(doc);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["KiB"] = double(size) / 1024.0;
    // Inverting the per-row rate reports the time taken per table row.
    state.counters["us_per_row"] = benchmark::Counter(
        double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PdfInstitutionalTable)->Arg(300)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);

} // namespace
