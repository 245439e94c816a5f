// Every command that places an identifier in a request path, over the real road (reliable
// repository, HTTP transport, loopback back end): whatever the identifier holds, the request goes
// to the endpoint the command names, with the identifier as one segment, or nothing is sent.
// QUrl decodes "%2E" to "." and the network layer drops "." segments and climbs on "..", so an
// identifier of dots cannot be sent at all; an empty one would address the collection.

#include "data/api/road_support.h"
#include "features/administration/application/backup_commands.h"
#include "features/clients/application/client_commands.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/domain/credit_product.h"
#include "features/loan_book/domain/credit_contract_data.h"
#include "features/notifications/application/notification_commands.h"
#include "features/products/application/credit_product_commands.h"
#include "features/risk/application/risk_commands.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

constexpr const char* kPathLoan = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";

using Run = QCoro::Task<> (*)(Repository*, QString);

struct Command {
    const char* name;
    QByteArray method;
    // The paths the command means, in the order it reads them; "%1" is the identifier as one
    // encoded segment.
    QStringList paths;
    Run run;
    // Reads of fixed paths the command makes as well, and their replies.
    QList<std::pair<QString, Json (*)(const QString&)>> before = {};
};

QCoro::Task<> noUpload(QUrl, QByteArray) {
    co_return;
}

BackupCommands backups(Repository* repository) {
    return BackupCommands(*repository, [](QUrl address, QByteArray bytes) {
        return noUpload(std::move(address), std::move(bytes));
    });
}

CreditCase loanCase() {
    CreditCase creditCase;
    creditCase.id = QString::fromLatin1(kPathLoan);
    return creditCase;
}

const QList<Command>& commands() {
    static const QList<Command> table = {
        {"backup verify",
         "POST",
         {QStringLiteral("/backups/%1/verify")},
         [](Repository* r, QString id) -> QCoro::Task<> { co_await backups(r).verify(id); }},
        {"backup restore",
         "POST",
         {QStringLiteral("/backups/%1/restore")},
         [](Repository* r, QString id) -> QCoro::Task<> { co_await backups(r).restore(id); }},
        {"backup file",
         "GET",
         {QStringLiteral("/backups/%1/file")},
         [](Repository* r, QString id) -> QCoro::Task<> { co_await backups(r).file(id); }},
        {"backup delete",
         "DELETE",
         {QStringLiteral("/backups/%1")},
         [](Repository* r, QString id) -> QCoro::Task<> { co_await backups(r).remove(id); }},
        {"risk explanation",
         "GET",
         {QStringLiteral("/risk-scores/%1/explain")},
         [](Repository* r, QString id) -> QCoro::Task<> { co_await RiskCommands(*r).explain(id); }},
        {"notification read",
         "PATCH",
         {QStringLiteral("/notifications/%1/read")},
         [](Repository* r, QString id) -> QCoro::Task<> {
             co_await NotificationCommands(*r).markReadById(id);
         }},
        {"notification archive",
         "PATCH",
         {QStringLiteral("/notifications/%1/archive")},
         [](Repository* r, QString id) -> QCoro::Task<> {
             co_await NotificationCommands(*r).archive(Json{{"id", ss(id)}});
         }},
        {"client record",
         "GET",
         {QStringLiteral("/clients/%1")},
         [](Repository* r, QString id) -> QCoro::Task<> {
             co_await ClientCommands(*r).client(id);
         }},
        {"product activation",
         "PATCH",
         {QStringLiteral("/products/%1")},
         [](Repository* r, QString id) -> QCoro::Task<> {
             co_await CreditProductCommands(*r).setActive(CreditProduct(Json{{"id", ss(id)}}),
                                                          true);
         }},
        {"loan instalments",
         "GET",
         {QStringLiteral("/loans/%1/installments")},
         [](Repository* r, QString id) -> QCoro::Task<> {
             co_await CreditCommands(*r).installments(id);
         }},
        {"request terms",
         "GET",
         {QStringLiteral("/requests/%1/terms")},
         [](Repository* r, QString id) -> QCoro::Task<> {
             co_await CreditCommands(*r).requestTerms(id);
         }},
        {"loan document",
         "GET",
         {QStringLiteral("/loans/%1/documents/receipt")},
         [](Repository* r, QString id) -> QCoro::Task<> {
             co_await CreditCommands(*r).loanDocument(id, QStringLiteral("receipt"));
         }},
        {"loan document kind",
         "GET",
         {QStringLiteral("/loans/%1/documents/%2").arg(QLatin1String(kPathLoan), QStringLiteral("%1"))},
         [](Repository* r, QString kind) -> QCoro::Task<> {
             co_await CreditCommands(*r).loanDocument(QString::fromLatin1(kPathLoan), kind);
         }},
        {"client risk",
         "GET",
         {QStringLiteral("/clients/%1/risk")},
         [](Repository* r, QString id) -> QCoro::Task<> {
             co_await CreditCommands(*r).clientRisk(id);
         }},
        {"resolution reversal",
         "POST",
         {QStringLiteral("/loans/%1/resolutions/%2/reverse")
              .arg(QLatin1String(kPathLoan), QStringLiteral("%1"))},
         [](Repository* r, QString id) -> QCoro::Task<> {
             co_await CreditCommands(*r).reverseResolution(loanCase(), id,
                                                           Json{{"reason", "Erro"}});
         }},
        {"contract loan",
         "GET",
         {QStringLiteral("/loans/%1/360"), QStringLiteral("/loans/%1/installments")},
         [](Repository* r, QString id) -> QCoro::Task<> {
             co_await CreditContractData::load(*r, id);
         }},
        // The client's identifier comes from the loan's reply.
        {"contract client",
         "GET",
         {QStringLiteral("/clients/%1/360")},
         [](Repository* r, QString) -> QCoro::Task<> {
             co_await CreditContractData::load(*r, QString::fromLatin1(kPathLoan));
         },
         {{QStringLiteral("/loans/%1/360").arg(QLatin1String(kPathLoan)),
           [](const QString& id) {
               return Json{{"loan", {{"client_id", ss(id)}}}, {"schedule", Json::array()}};
           }},
          {QStringLiteral("/loans/%1/installments").arg(QLatin1String(kPathLoan)),
           [](const QString&) { return Json::array(); }}}},
    };
    return table;
}

struct Received {
    QByteArray method;
    QString path;
    bool operator==(const Received&) const = default;
};

void PrintTo(const Received& r, std::ostream* out) {
    *out << r.method.toStdString() << ' ' << r.path.toStdString();
}

} // namespace

TEST(PathIdentifiersOverTheRoad, NoIdentifierSendsARequestToAnotherEndpoint) {
    // What each identifier must become on the wire; none: nothing may be sent.
    const std::pair<QString, std::optional<QString>> identifiers[] = {
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral(".."), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("%2E"), QStringLiteral("%252E")},
        {QStringLiteral("a/b"), QStringLiteral("a%2Fb")},
    };
    for (const Command& command : commands()) {
        for (const auto& [id, wire] : identifiers) {
            SCOPED_TRACE(std::string(command.name) + " with \"" + id.toStdString() + '"');
            Road road;
            road.timeout = kAnsweredDeadline;
            road.start();
            QList<Received> allowed;
            for (const auto& [path, reply] : command.before) {
                road.backend.answer("GET", path, ScriptedReply::json(reply(id)));
                allowed.append({"GET", path});
            }
            road.backend.setFallback([](const RecordedRequest&) -> std::optional<ScriptedReply> {
                return ScriptedReply::json(Json::object());
            });

            try {
                runSync(command.run(road.repository.get(), id));
            } catch (const std::exception&) {
                // A refusal, or a reply the command did not like: what was sent is what counts.
            }

            QList<Received> received;
            for (const RecordedRequest& request : road.backend.requests()) {
                const Received one{request.method, request.path()};
                if (!allowed.contains(one)) {
                    received.append(one);
                }
            }
            if (wire) {
                QList<Received> expected;
                for (const QString& path : command.paths) {
                    expected.append({command.method, path.arg(*wire)});
                }
                EXPECT_EQ(received, expected);
            } else {
                EXPECT_EQ(received, QList<Received>());
            }
        }
    }
}
