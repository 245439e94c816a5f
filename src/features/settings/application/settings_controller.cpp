/*
 * Edits the institution settings against the back end. A saved map mirrors what the back end holds
 * and a working copy holds the edits; `dirty` and `changedKeys` compare their JSON dumps. `load`
 * pages through the rows, folds "asset." rows into an "assets" map, normalises the result and
 * caches its appearance. `save` validates the edits, sends the changed keys in size-limited
 * batches one after another, and takes the working copy as saved only when every batch has gone
 * through. State changes go through `notifyChanged`, which is silent after `dispose`; coroutines
 * keep a `QPointer` and stop if the controller is gone after an await.
 */
#include "features/settings/application/settings_controller.h"

#include "data/api/repository.h"
#include "data/application/failure_message.h"
#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "features/settings/application/appearance_cache.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/infrastructure/preferences_settings_store.h"

#include <QPointer>
#include <QSet>

namespace {

// The POST target of both `save` and `saveTheme`.
const QString kBatchPath = QStringLiteral("/organization-settings/batch");
// Placeholder names that `applyOrganizationNameDefaults` and `applyOrganizationName` replace with
// the organisation's name.
const char kDefaultTradeName[] = "Minha instituição";
const char kDefaultLegalName[] = "Minha Instituição, Lda.";
const char kSaveReason[] = "Actualização de definições";
const char kThemeReason[] = "Alteração do tema";

QString loadFailureText() {
    return QStringLiteral("Não foi possível ler as definições locais. Tente novamente; os dados "
                          "guardados não foram substituídos.");
}

// The error of a save or theme request that did not go through.
QString saveFailureText(std::exception_ptr failure) {
    // An empty feedback message gets the generic text, so the user always sees some reason.
    const QString text = feedbackMessage(failure);
    if (text.isEmpty()) {
        return QStringLiteral("Não foi possível guardar. As alterações continuam disponíveis "
                              "para tentar novamente.");
    }
    return QStringLiteral("Não foi possível guardar: ") + text;
}

std::string str(std::string_view text) {
    return std::string(text);
}

bool isTrue(const Json& value) {
    return value.is_boolean() && value.get<bool>();
}

// Lets `load` keep a remembered category only while that key still names a schema category.
bool isCategoryKey(const QString& key) {
    for (const SettingsCategory& category : settingsCategories()) {
        if (settingText(category.key) == key) {
            return true;
        }
    }
    return false;
}

// "2026-09-20T09:42:05.123", with three more digits when the microseconds are not zero.
QString localTimestamp(const QDateTime& instant, int microseconds) {
    // For example, 1456 microseconds appends "456" and 7 appends "007"; 3000 appends nothing.
    QString text = instant.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    if (microseconds % 1000 != 0) {
        text += QStringLiteral("%1").arg(microseconds % 1000, 3, 10, QLatin1Char('0'));
    }
    return text;
}

Json settingsRow(const std::string& key, const Json& value) {
    Json row = Json::object();
    row["key"] = key;
    row["value"] = value;
    return row;
}

// The length of the row's compact JSON dump, the measure that `kBatchLimit` is compared against.
qsizetype rowSize(const Json& row) {
    return dumpJson(row).size();
}

[[noreturn]] void refuseLargeRow() {
    throw FormatError(QStringLiteral("O logótipo, carimbo ou assinatura é demasiado grande. Volte "
                                     "a seleccionar uma imagem menor."));
}

// Every row of the settings, page after page. A page shorter than the page size is the last; a
// page that brings no key not seen before ends the reading too, so a back end that ignores the
// offset cannot keep it going.
QCoro::Task<Json> readSettingsPages(Repository* repository) {
    const int pageSize = InstitutionSettingsController::kPageSize;
    Json rows = Json::array();
    QSet<QString> seen;
    for (int offset = 0;; offset += pageSize) {
        // For example, with a page size of 100 the requests use offsets 0, 100, 200 and so on.
        Json page = co_await repository->get(
            QStringLiteral("/organization-settings?limit=%1&offset=%2").arg(pageSize).arg(offset));
        // The reply may be a bare array or an object that wraps the array in "data"; anything
        // else, and any non-object row, aborts the whole read.
        if (page.is_object() && member(page, "data").is_array()) {
            Json list = page["data"];
            page = std::move(list);
        }
        if (!page.is_array()) {
            throw FormatError(QStringLiteral("Resposta inválida das definições."));
        }
        // A page whose keys were all seen before is dropped rather than appended, and the read
        // stops.
        bool fresh = false;
        for (const Json& row : page) {
            if (!row.is_object()) {
                throw FormatError(QStringLiteral("Resposta inválida das definições."));
            }
            const QString key = textForm(member(row, "key"));
            if (!seen.contains(key)) {
                seen.insert(key);
                fresh = true;
            }
        }
        if (!fresh) {
            break;
        }
        for (const Json& row : page) {
            rows.push_back(row);
        }
        // A full page asks for the next offset; a shorter page, including an empty one, is the
        // last.
        if (page.size() < std::size_t(pageSize)) {
            break;
        }
    }
    co_return rows;
}

} // namespace

// A null store means the shared preferences store. Both maps start from the defaults with the
// organisation's name filling the placeholders, so the controller is not dirty before `load`.
InstitutionSettingsController::InstitutionSettingsController(QString scope, QString actor,
                                                             QString organizationName,
                                                             Repository& repository,
                                                             SettingsLocalStore* store,
                                                             QObject* parent)
    : Notifier(parent), m_scope(std::move(scope)), m_actor(std::move(actor)),
      m_organizationName(std::move(organizationName)), m_repository(&repository),
      m_store(store ? store : &PreferencesSettingsStore::shared()), m_saved(defaultSettings()),
      m_workingCopy(defaultSettings()) {
    applyOrganizationNameDefaults(m_saved);
    applyOrganizationNameDefaults(m_workingCopy);
}

// Listeners are notified even when `change` leaves the map as it was. The revision only moves when
// the caller asks for it.
void InstitutionSettingsController::updateWorkingCopy(const std::function<void(Json&)>& change,
                                                      bool newRevision) {
    change(m_workingCopy);
    if (newRevision) {
        ++m_revision;
    }
    notifyChanged();
}

void InstitutionSettingsController::notifyChanged() {
    if (!m_disposed) {
        notify();
    }
}

void InstitutionSettingsController::dispose() {
    m_disposed = true;
    // Besides silencing `notifyChanged`, this removes every connection to `changed`. Pending
    // coroutines can still finish and update the fields.
    disconnect(this, &Notifier::changed, nullptr, nullptr);
}

// Only exact placeholder values and an empty account holder are replaced, and nothing happens
// while the name is blank.
void InstitutionSettingsController::applyOrganizationNameDefaults(Json& settings) const {
    const std::string name = ss(m_organizationName.trimmed());
    if (name.empty()) {
        return;
    }
    if (member(settings, "tradeName") == Json(kDefaultTradeName)) {
        settings["tradeName"] = name;
    }
    if (member(settings, "legalName") == Json(kDefaultLegalName)) {
        settings["legalName"] = name;
    }
    if (member(settings, "accountHolder") == Json("")) {
        settings["accountHolder"] = name;
    }
}

void InstitutionSettingsController::applyOrganizationName(const QString& name) {
    const std::string trimmed = ss(name.trimmed());
    if (trimmed.empty()) {
        return;
    }
    // The working trade name follows the saved one only when the saved one was the placeholder
    // and takes the name now: a trade name the institution saved stays, in both copies, so that
    // learning the organisation's name never reads as an unsaved change.
    const Json savedTradeName = member(m_saved, "tradeName");
    // For example, with the saved and working trade names both at the placeholder, both take the
    // name. If the saved trade name is a real name, neither copy's trade name changes, even when
    // the working copy holds the placeholder.
    const bool savedWasPlaceholder = savedTradeName == Json(kDefaultTradeName);
    if (savedWasPlaceholder) {
        m_saved["tradeName"] = trimmed;
    }
    if (member(m_saved, "legalName") == Json(kDefaultLegalName)) {
        m_saved["legalName"] = trimmed;
    }
    if (member(m_saved, "accountHolder") == Json("")) {
        m_saved["accountHolder"] = trimmed;
    }
    const Json& workingTradeName = member(m_workingCopy, "tradeName");
    if (workingTradeName == Json(kDefaultTradeName) ||
        (savedWasPlaceholder && workingTradeName == savedTradeName)) {
        m_workingCopy["tradeName"] = trimmed;
    }
    if (member(m_workingCopy, "legalName") == Json(kDefaultLegalName)) {
        m_workingCopy["legalName"] = trimmed;
    }
    if (member(m_workingCopy, "accountHolder") == Json("")) {
        m_workingCopy["accountHolder"] = trimmed;
    }
    notifyChanged();
}

QCoro::Task<> InstitutionSettingsController::load() {
    // The controller may be destroyed while the pages are read, so `self` is checked after the
    // await before any member is touched.
    QPointer<InstitutionSettingsController> self(this);
    try {
        const Json rows = co_await readSettingsPages(m_repository);
        if (!self) {
            co_return;
        }
        Json gathered = Json::object();
        for (const Json& row : rows) {
            const QString key = textForm(member(row, "key"));
            const Json& value = member(row, "value");
            // "asset.logo" becomes assets["logo"]; `mid(6)` drops the "asset." prefix. A null
            // value removes an image an earlier row of the same load added.
            if (key.startsWith(QLatin1String("asset."))) {
                Json& assets = gathered["assets"];
                if (!assets.is_object()) {
                    assets = Json::object();
                }
                // A null row is an image that was removed.
                if (value.is_null()) {
                    assets.erase(ss(key.mid(6)));
                } else {
                    assets[ss(key.mid(6))] = value;
                }
            } else {
                gathered[ss(key)] = value;
            }
        }
        // Normalised first, then name defaults, then a separate copy for editing, so edits never
        // touch the saved map.
        m_saved = normalizeSettings(gathered);
        applyOrganizationNameDefaults(m_saved);
        m_workingCopy = copySettings(m_saved);
        // Every successful load refreshes the device's appearance cache from the saved map.
        cacheAppearance(m_saved, store());
        const std::optional<QString> remembered = store().read(settingsCategoryKey(m_scope));
        // The remembered category is used only when the saved map has `rememberCategory` true, the
        // store holds a key, and that key still names a category.
        if (isTrue(member(m_saved, "rememberCategory")) && remembered &&
            isCategoryKey(*remembered)) {
            m_category = *remembered;
        }
    } catch (...) {
        if (!self) {
            co_return;
        }
        m_error = loadFailureText();
    }
    m_loading = false;
    notifyChanged();
}

void InstitutionSettingsController::set(const QString& key, const Json& value) {
    // Signer fields are mirrored into the "signers" list: with signer "A" changed to "B", every
    // record whose name is "A" becomes "B". The match uses the value before this call.
    if (key == QLatin1String("signer") || key == QLatin1String("signerRole")) {
        const char* field = key == QLatin1String("signer") ? "name" : "position";
        const Json current = member(m_workingCopy, ss(key));
        Json& signers = m_workingCopy["signers"];
        if (signers.is_array()) {
            for (Json& record : signers) {
                if (record.is_object() && member(record, field) == current) {
                    record[field] = value;
                }
            }
        }
    }
    // The key is written even when the schema does not know it.
    m_workingCopy[ss(key)] = value;
    notifyChanged();
}

void InstitutionSettingsController::selectCategory(const QString& key) {
    m_category = key;
    notifyChanged();
    // The choice is remembered only when the saved map, not the working copy, has
    // `rememberCategory` on. Both a false return and an exception from the store are ignored.
    if (!isTrue(member(m_saved, "rememberCategory"))) {
        return;
    }
    try {
        store().write(settingsCategoryKey(m_scope), key);
    } catch (...) {
        // Remembering the category is a convenience; the screen already shows it.
    }
}

bool InstitutionSettingsController::dirty() const {
    return dumpJson(m_saved) != dumpJson(m_workingCopy);
}

QStringList InstitutionSettingsController::changedKeys() const {
    QStringList keys;
    // Only keys of the working copy are visited, so a key present only in the saved map is not
    // listed.
    for (auto it = m_workingCopy.begin(); it != m_workingCopy.end(); ++it) {
        if (dumpJson(it.value()) != dumpJson(member(m_saved, it.key()))) {
            keys << qs(it.key());
        }
    }
    return keys;
}

Json InstitutionSettingsController::validationErrors() const {
    Json errors = Json::object();
    // Each schema field is checked on its text form and reports under its own key; the credit
    // bounds are then compared with each other.
    for (const SettingField* field : settingFields()) {
        const QString text = textForm(member(m_workingCopy, field->key));
        if (const std::optional<QString> message = validateSetting(*field, text)) {
            errors[str(field->key)] = ss(*message);
        }
    }
    const auto plainNumber = [this](const char* key) {
        return settingNumber(textForm(member(m_workingCopy, key))).value_or(0.0);
    };
    // A missing or unreadable bound counts as 0: a minimum of "5000" with an empty maximum gives 0
    // < 5000 and reports an error.
    if (plainNumber("maximumCredit") < plainNumber("minimumCredit")) {
        errors["maximumCredit"] = "O máximo deve ser superior ao mínimo.";
    }
    return errors;
}

Json InstitutionSettingsController::auditEntry(const QString& action, const QString& module,
                                               Json changes) const {
    const QDateTime now = Clock::now();
    // The id is milliseconds times 1000, so two entries made in the same millisecond share an id.
    const qint64 microseconds = now.toMSecsSinceEpoch() * 1000;
    Json entry = Json::object();
    entry["id"] = ss(QString::number(microseconds));
    entry["actor"] = ss(m_actor);
    entry["action"] = ss(action);
    entry["module"] = ss(module);
    entry["at"] = ss(localTimestamp(now, int(microseconds % 1000)));
    entry["changes"] = std::move(changes);
    return entry;
}

// Rows are packed in key order while their summed sizes stay within `limit`. For example, with a
// limit of 100 and rows of 40, 50 and 30, the batches are [40, 50] and [30], because adding 30 to
// 90 exceeds 100.
std::vector<Json> InstitutionSettingsController::settingsBatches(const QStringList& keys,
                                                                 const Json& settings,
                                                                 qsizetype limit,
                                                                 const Json& previous) {
    std::vector<Json> batches;
    Json current = Json::array();
    qsizetype running = 0;
    const auto close = [&] {
        if (!current.empty()) {
            batches.push_back(std::move(current));
            current = Json::array();
        }
        running = 0;
    };
    for (const QString& key : keys) {
        if (key == QLatin1String("assets")) {
            const Json& assets = member(settings, "assets");
            const Json& before = member(previous, "assets");
            std::vector<Json> rows;
            if (assets.is_object()) {
                for (auto it = assets.begin(); it != assets.end(); ++it) {
                    rows.push_back(settingsRow("asset." + it.key(), it.value()));
                }
            }
            // A removed image goes out as its row with a null value, or the back end would keep
            // it and the next load would bring it back.
            if (before.is_object()) {
                for (auto it = before.begin(); it != before.end(); ++it) {
                    if (!assets.is_object() || !assets.contains(it.key())) {
                        rows.push_back(settingsRow("asset." + it.key(), Json()));
                    }
                }
            }
            // Each image row goes alone in its own batch, and any open batch is closed first, so
            // rows keep their key order across batches.
            for (Json& row : rows) {
                if (rowSize(row) > limit) {
                    refuseLargeRow();
                }
                close();
                batches.push_back(Json::array({std::move(row)}));
            }
            continue;
        }
        Json row = settingsRow(ss(key), member(settings, ss(key)));
        const qsizetype size = rowSize(row);
        // A row over the limit throws before any batch is returned, so `save` sends nothing in
        // that case.
        if (size > limit) {
            refuseLargeRow();
        }
        // The emptiness check keeps a first row from closing an empty batch.
        if (!current.empty() && running + size > limit) {
            close();
        }
        current.push_back(std::move(row));
        running += size;
    }
    // Flushes the last partial batch; an empty key list yields no batches.
    close();
    return batches;
}

QCoro::Task<bool> InstitutionSettingsController::save() {
    // A save already running, or nothing changed, returns false without notifying.
    if (m_saving || !dirty()) {
        co_return false;
    }
    if (!validationErrors().empty()) {
        m_error = QStringLiteral("Existem campos inválidos. Reveja os campos assinalados.");
        notifyChanged();
        co_return false;
    }
    const Json normalized = normalizeSettings(m_workingCopy);
    Json document = Json::object();
    document["version"] = 1;
    document["settings"] = normalized;
    try {
        // Checks the normalised map as an import would check it. Only `FormatError` becomes the
        // shown error; other exception types leave the coroutine.
        validateImport(document);
    } catch (const FormatError& refused) {
        m_error = refused.message();
        notifyChanged();
        co_return false;
    }

    // Set before the first await, so a second call returns at the guard while this one runs.
    m_saving = true;
    m_error.reset();
    notifyChanged();

    const Json next = copySettings(normalized);
    QStringList keys;
    Json changes = Json::array();
    // Changes are taken against the normalised map, so keys that normalisation altered are sent
    // and audited too.
    for (auto it = next.begin(); it != next.end(); ++it) {
        const Json& before = member(m_saved, it.key());
        if (dumpJson(it.value()) == dumpJson(before)) {
            continue;
        }
        keys << qs(it.key());
        Json change = Json::object();
        change["field"] = it.key();
        if (it.key() == "assets") {
            // Image data never enters the audit.
            change["before"] = "Identidade anterior";
            change["after"] = "Identidade actualizada";
        } else {
            change["before"] = before;
            change["after"] = it.value();
        }
        changes.push_back(std::move(change));
    }
    Json entry = auditEntry(QString::fromUtf8(kSaveReason),
                            QStringLiteral("Definições institucionais"), std::move(changes));

    QPointer<InstitutionSettingsController> self(this);
    Repository* repository = m_repository;
    std::exception_ptr failure;
    try {
        // Batches go out one at a time and stop at the first failure. If the controller is gone
        // after a POST, the rest are not sent.
        const std::vector<Json> batches = settingsBatches(keys, next, kBatchLimit, m_saved);
        for (const Json& batch : batches) {
            Json body = Json::object();
            body["settings"] = batch;
            body["reason"] = kSaveReason;
            co_await repository->write(QStringLiteral("POST"), kBatchPath, std::move(body));
            if (!self) {
                co_return false;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return false;
    }
    if (failure) {
        m_error = saveFailureText(failure);
        m_saving = false;
        notifyChanged();
        co_return false;
    }

    // The saved map, the cache, the audit and the revision change only after every batch
    // succeeded. The audit entry is kept in memory here; `recordOperation` writes the history.
    m_saved = next;
    m_workingCopy = copySettings(next);
    cacheAppearance(next, store());
    m_audit.push_back(std::move(entry));
    ++m_revision;
    m_saving = false;
    notifyChanged();
    co_return true;
}

void InstitutionSettingsController::discard() {
    // The saved map is copied, not shared, so later edits do not reach it.
    m_workingCopy = copySettings(m_saved);
    ++m_revision;
    notifyChanged();
}

void InstitutionSettingsController::restoreAppearance() {
    // Only the appearance category's fields return to their defaults, in the working copy alone;
    // names, assets and the other cached keys stay.
    for (const SettingsCategory& category : settingsCategories()) {
        if (category.key != "appearance") {
            continue;
        }
        for (const SettingsSection& section : category.sections) {
            for (const SettingField& field : section.fields) {
                m_workingCopy[str(field.key)] = field.defaultValue.toJson();
            }
        }
    }
    ++m_revision;
    notifyChanged();
}

QCoro::Task<> InstitutionSettingsController::saveTheme(QString theme) {
    // The working copy takes the theme even when nothing is sent.
    m_workingCopy["theme"] = ss(theme);
    if (m_error) {
        // Nothing is sent while the settings are in error: the choice stays an unsaved change
        // of the working copy, and neither the saved map nor the cache claim it.
        notifyChanged();
        co_return;
    }
    const Json previous = member(m_saved, "theme");
    // The saved map takes the theme before the request, so `dirty` does not count it while the
    // request runs.
    m_saved["theme"] = ss(theme);
    notifyChanged();

    Json body = Json::object();
    body["settings"] = Json::array({settingsRow("theme", ss(theme))});
    body["reason"] = kThemeReason;
    QPointer<InstitutionSettingsController> self(this);
    std::exception_ptr failure;
    try {
        co_await m_repository->write(QStringLiteral("POST"), kBatchPath, std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    // With the controller gone, a failure is still rethrown to whoever awaits this task.
    if (!self) {
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return;
    }
    if (failure) {
        // The back end keeps its theme: so does the saved map (unless a load or save replaced
        // it meanwhile), and the cache is left as it was.
        if (member(m_saved, "theme") == Json(ss(theme))) {
            m_saved["theme"] = previous;
        }
        m_error = saveFailureText(failure);
        notifyChanged();
        std::rethrow_exception(failure);
    }
    // The cache is written from the whole saved map, not from the theme alone.
    cacheAppearance(m_saved, store());
    notifyChanged();
}

void InstitutionSettingsController::importJson(const QString& text) {
    // The limit is counted in the text's QString characters, before UTF-8 conversion.
    if (text.size() > kImportLimit) {
        throw FormatError(QStringLiteral("O ficheiro excede o limite de 16 MB."));
    }
    const std::optional<Json> decoded = parseJson(text.toUtf8());
    if (!decoded) {
        throw FormatError(QStringLiteral("O ficheiro não contém JSON válido."));
    }
    // A rejected document throws here, leaving the working copy untouched. An accepted one
    // replaces the whole working copy, while the saved map stays as it is until `save`.
    Json next = validateImport(*decoded);
    m_workingCopy = std::move(next);
    ++m_revision;
    notifyChanged();
}

// Exports the saved map, so unsaved edits are left out, and indents the JSON by 2.
QString InstitutionSettingsController::exportJson() const {
    Json document = Json::object();
    document["version"] = 1;
    document["mode"] = "configuration";
    document["settings"] = m_saved;
    return QString::fromUtf8(dumpJson(document, 2));
}

void InstitutionSettingsController::recordOperation(const QString& action) {
    // The new entry goes on a copy; `m_audit` takes it only if the history write succeeds, so a
    // failed write leaves the audit as it was.
    Json audit = m_audit;
    audit.push_back(auditEntry(action, QStringLiteral("Dados e integrações"), Json::array()));
    Json history = Json::object();
    history["version"] = 1;
    history["settings"] = m_saved;
    history["audit"] = audit;
    bool stored = false;
    try {
        stored = store().write(settingsHistoryKey(m_scope), QString::fromUtf8(dumpJson(history)));
    } catch (...) {
        stored = false;
    }
    if (stored) {
        m_audit = std::move(audit);
    } else {
        // The operation itself stays done; only the local history is missing, and the message says
        // so.
        m_error = QStringLiteral(
            "A operação foi concluída, mas não foi possível guardar o histórico local.");
    }
    notifyChanged();
}
