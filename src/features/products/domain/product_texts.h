#pragma once

#include "features/credit/domain/credit_product.h"

#include <QColor>
#include <QString>

// The products screen's texts and colours that need no widget.

// The pill colour of a status label: "Activo" green, "Rascunho" orange, any other grey.
QColor productStatusColor(const QString& statusLabel);
// "5.000,00–50.000,00 MZN": the limits as amount texts, an en dash, the currency.
QString productLimits(const CreditProduct& product);
// "50.0 – 500.0 MZN": the limits as plain numbers in currency units, for the details dialog.
QString productLimitsInUnits(const CreditProduct& product);
// The code of a new credit type from its name: folded, lower case, runs of other characters
// than a-z and 0-9 made one "-", none at either end. "Crédito Agrícola" gives
// "credito-agricola".
QString creditTypeCode(const QString& name);
