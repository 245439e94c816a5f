/*
 * Turns settings keys into the labels the screens show, and fills message templates with sample
 * values for previews.
 */
#include "features/settings/application/settings_labels.h"

#include "services/pdf/institution_document.h"
#include "services/pdf/institution_identity.h"
#include "features/settings/domain/settings_schema.h"

namespace {

struct ListLabel {
    const char* key;
    const char* label;
};

// Record-list keys with their screen names, searched in order only after no schema field matched.
constexpr ListLabel kListLabels[] = {
    {"assets", "Identidade visual"}, {"users", "Utilizadores"},
    {"permissions", "Permissões"},   {"roles", "Perfis"},
    {"branches", "Agências"},        {"workflow", "Fluxo de aprovação"},
    {"templates", "Templates"},      {"sequences", "Sequências"},
    {"messages", "Mensagens"},       {"accounts", "Contas"},
    {"sessions", "Sessões"},         {"integrations", "Integrações"},
    {"signers", "Signatários"},
};

} // namespace

QString settingsLabel(const QString& key) {
    const std::string utf8 = ss(key);
    if (const SettingField* field = settingField(utf8)) {
        return field->labelText();
    }
    for (const ListLabel& entry : kListLabels) {
        if (utf8 == entry.key) {
            return QString::fromUtf8(entry.label);
        }
    }
    return key;
}

// {instituicao} is filled last, so any placeholder text inside the institution's name stays
// literal; the other three values are fixed samples.
QString renderSettingsMessage(QString text, const Json& settings) {
    text.replace(QStringLiteral("{cliente}"), InstitutionDocument::sampleClientName());
    text.replace(QStringLiteral("{referencia}"), QStringLiteral("CRE-2026-000304"));
    text.replace(QStringLiteral("{valor}"), QStringLiteral("4.650,00"));
    text.replace(QStringLiteral("{instituicao}"), institutionDocumentName(settings));
    return text;
}
