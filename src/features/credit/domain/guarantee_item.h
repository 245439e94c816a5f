#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The guarantees an analyst verified in the financial analysis: edited as rows of texts, sent
// as a readable summary and as structured items.

// "Imóvel", "Viatura", "Conta bancária / depósito", "Equipamento ou maquinaria",
// "Salário domiciliado", "Aval pessoal (fiador)", "Mercadoria / stock", "Outro", in menu order.
const QStringList& guaranteeTypes();

// A financial analysis lists at least one guarantee and at most this many.
inline constexpr int kMinGuarantees = 1;
inline constexpr int kMaxGuarantees = 20;

// One guarantee as submitted.
struct GuaranteeItem {
    QString type = {};
    QString description = {};
    // When the guarantee is not the client's; empty when none.
    QString owner = {};
    // Registration, plate or account reference; empty when none.
    QString registration = {};
    qint64 valueCents = 0;

    // {type, description, valueCents}, then "owner" and "registration" only when not empty.
    Json toJson() const;
    // "<type>: <description>", then the registration and "de <owner>" when present, joined by
    // " · ".
    QString summary() const;

    bool operator==(const GuaranteeItem&) const = default;
};

// One row of the guarantee list as the user types it.
struct GuaranteeDraft {
    QString type = QStringLiteral("Imóvel");
    QString description = {};
    // Money text as typed (1.500,75).
    QString value = {};
    QString registration = {};
    QString owner = {};

    // The texts trimmed; the value in whole cents (0 when empty or not a number).
    GuaranteeItem item() const;

    bool operator==(const GuaranteeDraft&) const = default;
};

// "Descreva a garantia." when the trimmed description has fewer than 2 characters.
std::optional<QString> guaranteeDescriptionError(const QString& description);
// "Indique o valor." when the money text is not an amount of at least one cent.
std::optional<QString> guaranteeValueError(const QString& value);

// The items of the rows, in row order.
QList<GuaranteeItem> guaranteeItemsOf(const QList<GuaranteeDraft>& drafts);
// The items' summaries, one a line: the analysis's readable "guarantees" text.
QString guaranteesSummary(const QList<GuaranteeItem>& items);
// The JSON text of the list of the items' maps: the analysis's "guaranteeItems" text.
QString guaranteeItemsText(const QList<GuaranteeItem>& items);
