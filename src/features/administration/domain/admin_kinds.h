#pragma once

#include <QList>
#include <QString>

#include <utility>

// What differs between the five administrative kinds of the administration screen: a constant
// per kind, with its collection, columns and actions. Icons are Fluent glyph names.
struct AdminSpec {
    QString title;
    QString description;
    QString path;
    QString icon;
    QString createLabel;
    // (header label, cell key), in order.
    QList<std::pair<QString, QString>> columns;
    QString rowActionLabel;
    QString rowActionIcon;
};

// The kinds ("accounting", "sync", "aml", "users", "backup") in their order, with their specs.
const QList<std::pair<QString, AdminSpec>>& adminSpecs();
// The AdminSpec of a kind; the accounting journal's for a kind outside the five.
const AdminSpec& adminSpec(const QString& kind);

// Labels of codes; a code a table lacks is shown as itself.
QString adminStatusLabel(const QString& code);
QString adminSeverityLabel(const QString& code);
QString adminRoleLabel(const QString& code);

// The choices of the administration forms (value, text), in their order.
using AdminOptions = QList<std::pair<QString, QString>>;
const AdminOptions& invitationRoleOptions();
const AdminOptions& editRoleOptions();
const AdminOptions& accessStateOptions();
const AdminOptions& syncStatusOptions();
const AdminOptions& amlStatusOptions();
const AdminOptions& amlRiskOptions();
const AdminOptions& amlWarningSignOptions();
