/*
 * Decides whether an imported settings document may replace the working copy, and builds full
 * settings maps from partial ones. validateImport refuses a wrong envelope or an unknown key, lays
 * the imported keys over the defaults, then runs the checks in a fixed order. Each check throws
 * FormatError with a Portuguese user message at the first broken rule. The role names and branch
 * codes gathered by earlier checks feed the permission and user checks. normalizeSettings does the
 * same merge with no checking or refusing.
 */
#include "features/settings/application/settings_import_check.h"

#include "core/domain/failures.h"
#include "features/settings/domain/settings_schema.h"

#include <QRegularExpression>
#include <QSet>

namespace {

std::string str(std::string_view text) {
    return std::string(text);
}

[[noreturn]] void refuse(const QString& message) {
    throw FormatError(message);
}

// The text form a value has in the import check: null reads "null", so a null is never blank.
QString checkedText(const Json& value) {
    return value.is_null() ? QStringLiteral("null") : textForm(value);
}

// True only for a map that has `key` with a text value; a missing key, a number or a null all read
// false, and textAt then gives an empty QString.
bool holdsText(const Json& record, std::string_view key) {
    return record.is_object() && record.contains(key) && record.at(str(key)).is_string();
}

QString textAt(const Json& record, std::string_view key) {
    return holdsText(record, key) ? qs(record.at(str(key)).get<std::string>()) : QString();
}

// Parses the trimmed text form as a double; text that is not a number counts as 0, so a credit
// limit of "abc" compares as 0.
double plainNumber(const Json& value) {
    bool ok = false;
    const double number = textForm(value).trimmed().toDouble(&ok);
    return ok ? number : 0.0;
}

// Every schema field is read from the merged map, so a field the file leaves out is checked with
// its default value.
void checkFields(const Json& settings) {
    for (const SettingField* field : settingFields()) {
        const Json& value = settings.at(str(field->key));
        const QString invalid = QStringLiteral("Campo inválido: ") + field->labelText() + '.';
        if (field->defaultValue.kind == SettingKind::Boolean && !value.is_boolean()) {
            refuse(invalid);
        }
        // Texts, colours, choices and dates are texts; a list or map would pass the text rules
        // below in its printed form. Null stays allowed where those rules accept "null".
        if (field->defaultValue.kind == SettingKind::Text && !value.is_string() &&
            !value.is_null()) {
            refuse(invalid);
        }
        // A field with options must hold a text that allows() accepts; a null or a number is
        // refused here even where the text rules would pass it.
        if (!field->options.empty() &&
            !(value.is_string() && field->allows(qs(value.get<std::string>())))) {
            refuse(invalid);
        }
        // A truthy result from validateSetting means the rule is broken. It sees a null as the
        // text "null", never as a blank value.
        if (validateSetting(*field, checkedText(value))) {
            refuse(invalid);
        }
    }
}

// The first entry of each default list is the shape: every imported entry must be a map holding
// text at each key of that entry, and extra keys pass. A list over 1000 entries is refused
// outright.
void checkRecordLists(const Json& settings, const Json& defaults) {
    for (std::string_view key : recordListKeys()) {
        const Json& list = settings.at(str(key));
        // Needs each default record list to hold at least one entry; at(0) throws otherwise.
        const Json& shape = defaults.at(str(key)).at(0);
        bool valid = list.is_array() && list.size() <= 1000;
        for (std::size_t i = 0; valid && i < list.size(); ++i) {
            const Json& entry = list[i];
            valid = entry.is_object();
            for (auto it = shape.begin(); valid && it != shape.end(); ++it) {
                valid = holdsText(entry, it.key());
            }
        }
        if (!valid) {
            refuse(QStringLiteral("Lista inválida: ") + qs(str(key)) + '.');
        }
    }
}

// Role names in list order. Every item must be text, and one of them must be "Gestor". The
// returned names drive the permission and user checks.
QStringList checkRoles(const Json& settings) {
    const Json& roles = settings.at("roles");
    QStringList names;
    bool valid = roles.is_array();
    for (std::size_t i = 0; valid && i < roles.size(); ++i) {
        valid = roles[i].is_string();
        if (valid) {
            names << qs(roles[i].get<std::string>());
        }
    }
    if (!valid || !names.contains(QStringLiteral("Gestor"))) {
        refuse(QStringLiteral("Perfis inválidos."));
    }
    return names;
}

void checkPermissions(const Json& settings, const QStringList& roles) {
    const Json& permissions = settings.at("permissions");
    if (!permissions.is_object()) {
        refuse(QStringLiteral("Permissões inválidas."));
    }
    const auto isAction = [](const Json& item) {
        if (!item.is_string()) {
            return false;
        }
        const std::string& text = item.get_ref<const std::string&>();
        for (std::string_view action : permissionActions()) {
            if (action == text) {
                return true;
            }
        }
        return false;
    };
    // Each listed role needs a map in which every permission module holds a list of known actions
    // only; an empty list passes.
    for (const QString& role : roles) {
        const Json& grants = member(permissions, ss(role));
        bool valid = grants.is_object();
        for (std::string_view module : permissionModules()) {
            if (!valid) {
                break;
            }
            const Json& actions = member(grants, module);
            valid = actions.is_array() && std::all_of(actions.begin(), actions.end(), isAction);
        }
        if (!valid) {
            refuse(QStringLiteral("Matriz de permissões inválida."));
        }
    }
    // Gestor is already known to be a listed role with a map of lists, so here it must also hold
    // every action in every module.
    const Json& manager = permissions.at("Gestor");
    for (std::string_view module : permissionModules()) {
        const Json& actions = manager.at(str(module));
        for (std::string_view action : permissionActions()) {
            if (std::find(actions.begin(), actions.end(), Json(str(action))) == actions.end()) {
                refuse(QStringLiteral(
                    "O perfil Gestor deve conservar as permissões administrativas."));
            }
        }
    }
}

// A branch without a text code counts as the empty code, so two such branches collide. An empty
// list is refused as well. A user's branch must match one of the returned codes.
QSet<QString> checkBranches(const Json& settings) {
    QSet<QString> codes;
    const Json& branches = settings.at("branches");
    for (const Json& branch : branches) {
        const QString code = textAt(branch, "code");
        if (codes.contains(code)) {
            refuse(QStringLiteral("É necessária uma agência com código único."));
        }
        codes.insert(code);
    }
    if (codes.isEmpty()) {
        refuse(QStringLiteral("É necessária uma agência com código único."));
    }
    return codes;
}

void checkDocumentTypes(const Json& settings) {
    for (const char* key : {"signers", "templates"}) {
        const Json& list = settings.at(key);
        for (std::string_view type : documentTypes()) {
            // Each of signers and templates must hold exactly one entry per document type. A list
            // that names one type twice and leaves another out is refused on both counts.
            const auto count = std::count_if(list.begin(), list.end(), [type](const Json& entry) {
                return entry.at("document").get_ref<const std::string&>() == type;
            });
            if (count != 1) {
                refuse(QStringLiteral("Os tipos de documento obrigatórios devem ser preservados."));
            }
        }
    }
}

// At least one user must be an active Gestor. Emails that differ only in case clash, and each
// user's role must be a listed role and its branch a listed code.
void checkUsers(const Json& settings, const QStringList& roles, const QSet<QString>& branches) {
    const Json& users = settings.at("users");
    const bool activeManager = std::any_of(users.begin(), users.end(), [](const Json& user) {
        return textAt(user, "role") == QLatin1String("Gestor") &&
               textAt(user, "status") == QLatin1String("Activo");
    });
    if (!activeManager) {
        refuse(QStringLiteral("É necessário manter um Gestor activo."));
    }
    QSet<QString> emails;
    for (const Json& user : users) {
        const QString email = textAt(user, "email").toLower();
        if (emails.contains(email) || !roles.contains(textAt(user, "role")) ||
            !branches.contains(textAt(user, "branch"))) {
            refuse(QStringLiteral("Utilizadores duplicados ou com perfil/agência inválidos."));
        }
        emails.insert(email);
    }
}

void checkAssets(const Json& settings) {
    // Accepts only base64 letters, digits, + and /, followed by at most two = signs. Empty data
    // matches here and is refused later by checkImages, because it decodes to fewer than 24 bytes.
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    const Json& assets = settings.at("assets");
    bool valid = assets.is_object();
    for (auto it = assets.begin(); valid && it != assets.end(); ++it) {
        valid = holdsText(*it, "name") && holdsText(*it, "data") &&
                base64.match(textAt(*it, "data")).hasMatch();
    }
    if (!valid) {
        refuse(QStringLiteral("Identidade visual inválida."));
    }
}

void checkImages(const Json& settings) {
    static const QByteArray pngSignature("\x89PNG", 4);
    for (const Json& image : settings.at("assets")) {
        const std::string& data = image.at("data").get_ref<const std::string&>();
        // fromRawData borrows the text without copying; the text stays alive in settings while it
        // is decoded. Any bad character aborts the decoding, and `decoded` then tests false.
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray::fromRawData(data.data(), qsizetype(data.size())),
            QByteArray::AbortOnBase64DecodingErrors);
        const QByteArray& bytes = decoded.decoded;
        // The decoded bytes must be between 24 and 8,000,000 long and must start with the PNG
        // signature.
        if (!decoded || bytes.size() < 24 || bytes.size() > 8'000'000 ||
            !bytes.startsWith(pngSignature)) {
            refuse(QStringLiteral("Imagem inválida no ficheiro."));
        }
    }
}

} // namespace

Json copySettings(const Json& settings) {
    // A copy of a JSON value owns all its lists and maps; nothing stays shared.
    return Json(settings);
}

Json normalizeSettings(const Json& settings) {
    Json result = defaultSettings();
    if (!settings.is_object()) {
        return result;
    }
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const auto target = result.find(it.key());
        if (target != result.end()) {
            *target = it.value();
        }
    }
    return result;
}

Json validateImport(const Json& document) {
    const Json& version = member(document, "version");
    const Json& imported = member(document, "settings");
    // The version must be a number equal to 1 and settings must be a map; any other envelope, a
    // non-map document included, gets the same message.
    if (!document.is_object() || !version.is_number() || version != Json(1) ||
        !imported.is_object()) {
        refuse(QStringLiteral("Formato de configurações inválido (versão 1)."));
    }
    const Json defaults = defaultSettings();
    // Unknown keys are refused before any merging; keys the file leaves out take their defaults.
    for (auto it = imported.begin(); it != imported.end(); ++it) {
        if (!defaults.contains(it.key())) {
            refuse(QStringLiteral("O ficheiro contém campos desconhecidos."));
        }
    }
    Json settings = defaults;
    for (auto it = imported.begin(); it != imported.end(); ++it) {
        settings[it.key()] = it.value();
    }

    // Order matters: role names and branch codes from earlier checks feed later ones, and
    // checkAssets proves each asset's data is text before checkImages reads it with get_ref.
    checkFields(settings);
    checkRecordLists(settings, defaults);
    const QStringList roles = checkRoles(settings);
    checkPermissions(settings, roles);
    const QSet<QString> branches = checkBranches(settings);
    checkDocumentTypes(settings);
    checkUsers(settings, roles, branches);
    checkAssets(settings);
    // A maximum of 1000 with a minimum of 5000 is refused; equal limits pass.
    if (plainNumber(settings.at("maximumCredit")) < plainNumber(settings.at("minimumCredit"))) {
        refuse(QStringLiteral("Limites de crédito inválidos."));
    }
    checkImages(settings);
    return copySettings(settings);
}
