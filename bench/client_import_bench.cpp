#include "core/domain/json.h"
#include "features/clients/application/client_import.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// Pasted text of `rows` individuals under a header with capitals, blanks and one extra column;
// every tenth row is short and every fiftieth has a quoted field with a comma.
QString clientCsv(int rows) {
    static const char* const names[] = {"Amélia Macuácua", "Bento Cossa", "Carla Nhaca",
                                        "Dinis Tembe", "Ercília Sitoe"};
    QString text = QStringLiteral(" Nome ,Telemovel ,DOCUMENTO,Actividade,Localizacao,Notas\n");
    text.reserve(rows * 80);
    for (int i = 0; i < rows; ++i) {
        const QString name =
            QString::fromUtf8(names[i % 5]) + QLatin1Char(' ') + QString::number(i);
        const QString phone = QStringLiteral("84%1").arg(1000000 + i);
        const QString document = QStringLiteral("1101%1A").arg(i, 8, 10, QLatin1Char('0'));
        if (i % 10 == 9) {
            text +=
                name + QLatin1Char(',') + phone + QLatin1Char(',') + document + QLatin1Char('\n');
        } else if (i % 50 == 0) {
            text += name + QLatin1Char(',') + phone + QLatin1Char(',') + document +
                    QStringLiteral(",\"Comércio, retalho\",Maputo,\"nota \"\"especial\"\"\"\n");
        } else {
            text += name + QLatin1Char(',') + phone + QLatin1Char(',') + document +
                    QStringLiteral(", Comércio ,Maputo,\n");
        }
    }
    return text;
}

// The work between "Importar" and the request leaving: decode, check the columns, build the
// objects and write the request body.
void importTenThousandClients(benchmark::State& state) {
    const QString csv = clientCsv(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QList<Json> clients = clientImportRows(csv);
        const QByteArray body = dumpJson(clientImportBody(clients));
        bytes += std::size_t(body.size());
        if (clients.size() != state.range(0)) {
            state.SkipWithError("rows were lost");
            return;
        }
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(importTenThousandClients)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
