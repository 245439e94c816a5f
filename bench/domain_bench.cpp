/*
 * Measures the CSV decoder and the money parser with Google Benchmark. One generated CSV text of
 * about ten million characters is built on first use and shared by both decode benchmarks. One of
 * them stops the clock while the decoded rows are released, and the other counts the release too.
 * Throughput is reported against the text's UTF-8 size. The money benchmark cycles through typed
 * amounts, parsing each one and reading its amount back.
 */
#include "core/csv/csv_codec.h"
#include "core/domain/money.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace {

// About `targetBytes` of client-import CSV: quoted names with doubled quotes, addresses with line
// ends inside quotes, plain numbers and dates, CRLF rows.
QString generatedCsv(qsizetype targetBytes) {
    QString text;
    // The loop stops only once the text has passed targetBytes, so it can overshoot by up to one
    // row; the extra 256 leaves room for that without reallocating.
    text.reserve(targetBytes + 256);
    text += QStringLiteral("id,nome,morada,telefone,montante,estado,data\r\n");
    // The test is on QString length in UTF-16 units, not bytes, and runs before each row, so the
    // last row is always whole and the text ends in CRLF.
    for (int row = 0; text.size() < targetBytes; ++row) {
        text += QString::number(100000 + row);
        text += QStringLiteral(",\"Maria \"\"Zé\"\" Cossa %1\",").arg(row % 977);
        text +=
            QStringLiteral("\"Av. Eduardo Mondlane, %1\nBairro Central\nMaputo\",").arg(row % 431);
        text += QStringLiteral("+258 84 %1 %2,").arg(100 + row % 900).arg(1000 + row % 9000);
        text += QStringLiteral("\"%1\",").arg(moneyAmount(qint64(row) * 7919 % 100000000));
        text += row % 3 == 0 ? QStringLiteral("active,") : QStringLiteral("pending,");
        // The day is padded to two digits: row 9 gives 1 + 9 = 10, so "2024-03-10"; row 28 comes
        // back to day 01.
        text += QStringLiteral("2024-03-%1\r\n").arg(1 + row % 28, 2, 10, QLatin1Char('0'));
    }
    return text;
}

const QString& csvText() {
    // A function-local static is built once, on the first call, so generating it stays outside
    // every timed loop.
    static const QString text = generatedCsv(10 * 1000 * 1000);
    return text;
}

// Decoding alone, or decoding and freeing the rows again (what a caller pays in all).
void decodeCsvBench(benchmark::State& state, bool includeFree) {
    const QString& text = csvText();
    // Byte counters use the UTF-8 size, which is larger than text.size() because of the accented
    // characters.
    const qint64 bytes = text.toUtf8().size();
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<QStringList> decoded = decodeCsv(text);
        rows = decoded.size();
        // Keeps the compiler from dropping the decode as unused.
        benchmark::DoNotOptimize(decoded.constData());
        if (!includeFree) {
            state.PauseTiming();
        }
        decoded = {};
        if (!includeFree) {
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    // kIsRate divides this total by the elapsed time, so the counter reads as decimal megabytes
    // per second.
    state.counters["MB/s"] = benchmark::Counter(double(bytes) * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
    state.counters["rows"] = double(rows);
    state.counters["input_MB"] = double(bytes) / 1e6;
}

void BM_DecodeCsv(benchmark::State& state) {
    decodeCsvBench(state, false);
}
BENCHMARK(BM_DecodeCsv)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DecodeCsvAndFree(benchmark::State& state) {
    decodeCsvBench(state, true);
}
BENCHMARK(BM_DecodeCsvAndFree)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MoneyRoundTrip(benchmark::State& state) {
    // Typed forms as users enter them, in both notations.
    const QStringList typed = {
        QStringLiteral("1.000,00"),     QStringLiteral("1000"),  QStringLiteral("1.5"),
        QStringLiteral("1 234 567,89"), QStringLiteral("0,05"),  QStringLiteral("9999999999,99"),
        QStringLiteral("12.345.678"),   QStringLiteral("250,5"),
    };
    qsizetype i = 0;
    for (auto _ : state) {
        const QString text = Money::parse(typed[i]).amount();
        benchmark::DoNotOptimize(text.constData());
        if (++i == typed.size()) {
            i = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoneyRoundTrip);

} // namespace
