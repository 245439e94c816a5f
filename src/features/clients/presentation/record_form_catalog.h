#pragma once

#include "core/domain/json.h"
#include "kit/form_field.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The forms of the client records: what each asks and how each starts from a row. Initial
// values are the text forms of the row's members, empty when absent or without a row.

// The individual: sixteen fields, "clientType" always "individual".
QList<Field> individualClientFields(const std::optional<Json>& row = std::nullopt);
// The business: seventeen fields ending with the required "active" flag; without it, the
// sixteen of a new business.
QList<Field> businessFields(const std::optional<Json>& row, bool withActive = true);
// The co-signer's edit form (also for guarantors): six fields, the name not upper-cased.
QList<Field> coSignerEditFields(const Json& row);
// The new co-signer or guarantor: seven fields, the name upper-cased, an optional birth date.
QList<Field> newCoSignerFields();
// The identification review: the document's expiry date.
QList<Field> kycFields();

// The new-record form of a client route; `clientFields` builds the individual's.
using ClientFieldsBuilder = std::function<QList<Field>()>;
QList<Field> recordFormFields(const QString& route, const ClientFieldsBuilder& clientFields);
// "Novo indivíduo", "Nova empresa", else "Novo registo".
QString recordFormTitle(const QString& route);
