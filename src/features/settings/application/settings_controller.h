#pragma once

#include "core/async/notifier.h"
#include "core/domain/json.h"
#include "features/settings/application/settings_import_check.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class Repository;
class SettingsLocalStore;

// The institution's settings for the signed-in user: the saved map as last read from or written
// to the back end, the working copy the settings screen edits, the local audit list, the category
// shown and the loading, saving and error state. Every change notifies.
class InstitutionSettingsController : public Notifier {
    Q_OBJECT
public:
    // Rows up to this many bytes of compact JSON go together in one batch request.
    static constexpr qsizetype kBatchLimit = 3 * 1024 * 1024;
    // Rows asked for per settings page.
    static constexpr int kPageSize = 100;
    static constexpr qsizetype kImportLimit = 16'000'000;

    // `scope` names the device keys (organisation id, else user id, else "demo"); `actor` signs
    // the audit entries. `store` defaults to the store over the preferences store.
    InstitutionSettingsController(QString scope, QString actor, QString organizationName,
                                  Repository& repository, SettingsLocalStore* store = nullptr,
                                  QObject* parent = nullptr);

    const QString& scope() const { return m_scope; }
    const QString& actor() const { return m_actor; }
    const QString& organizationName() const { return m_organizationName; }
    Repository& repository() const { return *m_repository; }

    const Json& saved() const { return m_saved; }
    const Json& workingCopy() const { return m_workingCopy; }
    // Changes the working copy in place (nested lists and maps, several keys at once) and tells
    // the listeners. `newRevision` is for a change that rewrote keys other than the one edited,
    // so the screen builds its editors again.
    void updateWorkingCopy(const std::function<void(Json&)>& change, bool newRevision = false);
    // Read-only copies of the audit entries, oldest first.
    Json audit() const { return m_audit; }
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    const std::optional<QString>& error() const { return m_error; }
    const QString& category() const { return m_category; }
    int revision() const { return m_revision; }
    bool disposed() const { return m_disposed; }

    // Reads every page of the back end's settings. Never fails: a failure becomes `error` and
    // leaves the maps as they were.
    QCoro::Task<> load();
    // Fills the default institution names with `name`; a blank name changes nothing.
    void applyOrganizationName(const QString& name);
    // One value of the working copy. Renaming the signer or the signer's position renames the
    // document signers that carried the old text.
    void set(const QString& key, const Json& value);
    // Remembered on the device only while the saved settings ask for it.
    void selectCategory(const QString& key);

    bool dirty() const;
    QStringList changedKeys() const;
    // Field key -> message (a text) for every field value of the working copy that breaks its
    // rule, in schema order; empty when every value is acceptable.
    Json validationErrors() const;

    // Sends the changed keys in batches; true when all of them were saved.
    QCoro::Task<bool> save();
    void discard();
    // The appearance fields back to their defaults; images and other keys stay.
    void restoreAppearance();
    // Sends the theme alone. It counts as saved (and is cached) only once the back end took it;
    // a failure sets `error`, keeps the choice as an unsaved change and reaches the caller.
    QCoro::Task<> saveTheme(QString theme);
    // Replaces the working copy with a checked settings file; throws FormatError and changes
    // nothing when the file is refused.
    void importJson(const QString& text);
    // The saved settings as an indented settings file.
    QString exportJson() const;
    // Adds an operation to the audit and stores the local history. Never fails.
    void recordOperation(const QString& action);

    static Json validateImport(const Json& document) { return ::validateImport(document); }
    static Json normalizeSettings(const Json& settings) { return ::normalizeSettings(settings); }

    // Rows of `keys` (from `settings`) grouped into batch bodies' "settings" lists: images one
    // per batch, other rows together up to `limit` bytes. An image of `previous` (the saved map)
    // that `settings` no longer holds is sent as its row with a null value. Throws FormatError
    // for a row over the limit.
    static std::vector<Json> settingsBatches(const QStringList& keys, const Json& settings,
                                             qsizetype limit = kBatchLimit,
                                             const Json& previous = Json());

    // Tells the listeners, unless disposed.
    void notifyChanged();
    // Later changes notify nobody; listeners are let go.
    void dispose();

private:
    void applyOrganizationNameDefaults(Json& settings) const;
    Json auditEntry(const QString& action, const QString& module, Json changes) const;
    SettingsLocalStore& store() const { return *m_store; }

    QString m_scope;
    QString m_actor;
    QString m_organizationName;
    Repository* m_repository;
    SettingsLocalStore* m_store;
    Json m_saved;
    Json m_workingCopy;
    Json m_audit = Json::array();
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_error;
    QString m_category = QStringLiteral("institution");
    int m_revision = 0;
    bool m_disposed = false;
};
