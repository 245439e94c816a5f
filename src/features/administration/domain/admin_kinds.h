#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The five kinds of records the administration screen shows. Code decides on these; the
// texts are only shown.
enum class AdminKind {
    accounting,
    sync,
    aml,
    users,
    backup,
};

// What differs between the administrative kinds: a constant per kind, with its collection,
// columns and actions. Icons are Fluent glyph names.
struct AdminSpec {
    AdminKind kind;
    // The kind's key: the argument its route gives the screen ("admin-users" gives "users").
    QString key;
    QString title;
    QString description;
    // The kind's collection on the back end, the path of its list and of its writes
    // ("sync-operations").
    QString path;
    QString icon;
    QString createLabel;
    // (header label, cell key), in order.
    QList<std::pair<QString, QString>> columns;
    QString rowActionLabel;
    QString rowActionIcon;
};

// The kinds ("accounting", "sync", "aml", "users", "backup") in their order, with their table rows.
const QList<AdminSpec>& adminSpecs();
const AdminSpec& adminSpec(AdminKind kind);
// The kind of a key; none for a key no kind has.
std::optional<AdminKind> adminKindOf(const QString& key);
// The kind the administration screen shows for a key no kind has: the accounting journal.
inline constexpr AdminKind kFallbackAdminKind = AdminKind::accounting;
// The row of a key; the fallback kind's for a key no kind has.
const AdminSpec& adminSpec(const QString& key);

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
