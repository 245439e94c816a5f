#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// How an individual stands, from its status text.
enum class ClientStanding { good, attention, other };

// A read-only view of one individual's row.
class ClientRecord {
public:
    explicit ClientRecord(const Json& row) : m_row(&row) {}

    // The row's "status" in its text form; "Regular" when absent.
    QString status() const;
    // "péss" or "risco" (any case) are attention; else "bom" or "regular" are good.
    ClientStanding standing() const;

    // The rows whose status equals `filter`, in order; all of them for "Todos".
    static QList<Json> withStatus(const QList<Json>& rows, const QString& filter);

private:
    const Json* m_row;
};

// The four client routes and their labels.
bool isClientRoute(const QString& route);
// The category label of the "Tipo de cliente" drop-down for a route ("Indivíduos" for any
// route but the three related ones).
QString clientCategoryOfRoute(const QString& route);
// The list a category label opens: "Empresas" the businesses, "Fiadores" the guarantors,
// "Co-assinantes" the co-signers, any other label the individuals ("clients").
QString clientRouteOfCategory(const QString& label);
// The word of a related route's texts: "Empresas", "Fiadores", "Co-assinantes", else "Clientes".
QString clientCategoryWord(const QString& route);
// The fixed columns of a related route: row key and header.
QList<std::pair<QString, QString>> relatedClientColumns(const QString& route);
// The text of a related record's cell: "active" reads "Inactiva" only when false, else "Activa";
// any other value its text form, "—" when absent.
QString relatedClientCell(const Json& row, const QString& key);

// The name a confirmation gives a record: "name", else "legal_name", else "este registo".
QString clientRecordName(const Json& row);
// The row's "id" in its text form; none when absent or empty.
std::optional<QString> clientRecordId(const Json& row);

// The integer of a record value: an integer as is, anything else's text form parsed; none
// when absent or not an integer.
std::optional<qint64> recordInteger(const Json& value);

// What an archive sends: the client's record as the back end returned it, whole, so that no
// member the list row lacks is lost, with "archived" true and its own "version" (1 when it has
// none that reads as an integer).
Json archivedClientBody(const Json& record);
