/*
 * Reads what the client screens need from raw JSON rows. For an individual this is its status and
 * standing. It also maps client routes to and from the category drop-down, and gives the related
 * lists their fixed columns and cell texts. For a record it gives the name, id, integer version
 * and archive body. ClientRecord keeps only a pointer to the row it was built on, so that row must
 * outlive it. Absent members get fixed defaults rather than errors.
 */
#include "features/clients/application/client_records.h"

QString ClientRecord::status() const {
    const Json& value = member(*m_row, "status");
    return value.is_null() ? QStringLiteral("Regular") : textForm(value);
}

ClientStanding ClientRecord::standing() const {
    const QString text = status().toLower();
    // Attention is tested first, on substrings of the lower-cased text, so "Bom, mas em risco"
    // counts as attention.
    if (text.contains(QStringLiteral("péss")) || text.contains(QStringLiteral("risco"))) {
        return ClientStanding::attention;
    }
    if (text.contains(QStringLiteral("bom")) || text.contains(QStringLiteral("regular"))) {
        return ClientStanding::good;
    }
    return ClientStanding::other;
}

QList<Json> ClientRecord::withStatus(const QList<Json>& rows, const QString& filter) {
    // The comparison is exact and case-sensitive against status(), so the filter "Regular" also
    // keeps rows with no "status" member.
    if (filter == QStringLiteral("Todos")) {
        return rows;
    }
    QList<Json> kept;
    for (const Json& row : rows) {
        if (ClientRecord(row).status() == filter) {
            kept.append(row);
        }
    }
    return kept;
}

bool isClientRoute(const QString& route) {
    return route == QStringLiteral("clients") || route == QStringLiteral("businesses") ||
           route == QStringLiteral("co-signers") || route == QStringLiteral("client-guarantors");
}

QString clientCategoryOfRoute(const QString& route) {
    if (route == QStringLiteral("businesses")) {
        return QStringLiteral("Empresas");
    }
    if (route == QStringLiteral("client-guarantors")) {
        return QStringLiteral("Fiadores");
    }
    if (route == QStringLiteral("co-signers")) {
        return QStringLiteral("Co-assinantes");
    }
    return QStringLiteral("Indivíduos");
}

QString clientRouteOfCategory(const QString& label) {
    // Works as the inverse of clientCategoryOfRoute by trying each related route through it, so
    // the two never disagree. "Indivíduos" and any unknown label fall through to "clients".
    for (const char* route : {"businesses", "client-guarantors", "co-signers"}) {
        if (clientCategoryOfRoute(QString::fromLatin1(route)) == label) {
            return QString::fromLatin1(route);
        }
    }
    return QStringLiteral("clients");
}

QString clientCategoryWord(const QString& route) {
    const QString category = clientCategoryOfRoute(route);
    return category == QStringLiteral("Indivíduos") ? QStringLiteral("Clientes") : category;
}

QList<std::pair<QString, QString>> relatedClientColumns(const QString& route) {
    if (route == QStringLiteral("businesses")) {
        return {{QStringLiteral("legal_name"), QStringLiteral("DENOMINAÇÃO LEGAL")},
                {QStringLiteral("entity_type"), QStringLiteral("TIPO")},
                {QStringLiteral("tax_number"), QStringLiteral("NUIT")},
                {QStringLiteral("activity"), QStringLiteral("ACTIVIDADE")},
                {QStringLiteral("phone"), QStringLiteral("TELEFONE")},
                {QStringLiteral("city"), QStringLiteral("CIDADE")},
                {QStringLiteral("active"), QStringLiteral("ESTADO")}};
    }
    if (route == QStringLiteral("client-guarantors")) {
        return {{QStringLiteral("name"), QStringLiteral("NOME")},
                {QStringLiteral("phone"), QStringLiteral("TELEFONE")},
                {QStringLiteral("document"), QStringLiteral("DOCUMENTO")},
                {QStringLiteral("gender"), QStringLiteral("GÉNERO")},
                {QStringLiteral("registration_date"), QStringLiteral("DATA CADASTRO")}};
    }
    // Every route other than the two above gets these columns, including "co-signers" and
    // "clients".
    return {{QStringLiteral("name"), QStringLiteral("NOME")},
            {QStringLiteral("document"), QStringLiteral("DOCUMENTO")},
            {QStringLiteral("phone"), QStringLiteral("TELEFONE")},
            {QStringLiteral("relationship"), QStringLiteral("RELAÇÃO")}};
}

QString relatedClientCell(const Json& row, const QString& key) {
    const Json& value = member(row, ss(key));
    if (key == QStringLiteral("active")) {
        return value.is_boolean() && !value.get<bool>() ? QStringLiteral("Inactiva")
                                                        : QStringLiteral("Activa");
    }
    return value.is_null() ? QStringLiteral("—") : textForm(value);
}

QString clientRecordName(const Json& row) {
    for (const char* key : {"name", "legal_name"}) {
        const Json& value = member(row, key);
        if (!value.is_null()) {
            return textForm(value);
        }
    }
    return QStringLiteral("este registo");
}

std::optional<QString> clientRecordId(const Json& row) {
    const QString id = textForm(member(row, "id"));
    if (id.isEmpty()) {
        return std::nullopt;
    }
    return id;
}

std::optional<qint64> recordInteger(const Json& value) {
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    if (value.is_null()) {
        return std::nullopt;
    }
    bool ok = false;
    // The text form is trimmed before parsing, so " 42 " gives 42. Text like "4.5" or "abc" fails
    // the parse and gives none.
    const qint64 number = textForm(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

Json archivedClientBody(const Json& record) {
    // A record that is not an object starts from an empty object, so the body then holds only the
    // two members set below.
    Json body = record.is_object() ? record : Json::object();
    const qint64 version = recordInteger(member(record, "version")).value_or(1);
    body["archived"] = true;
    // The version is written back as an integer even when the record held it as text, so "3"
    // becomes 3.
    body["version"] = version;
    return body;
}
