/*
 * Checks the settings schema: the tree of categories, sections and fields, each field's metadata,
 * the default settings map built from the schema, and the messages that validation returns. Two
 * helpers support the tests. keysOf lists a JSON object's keys in the order the object yields
 * them. field looks up a schema entry by key. The default-map tests depend on schema order: its
 * first 154 keys must follow settingFields() one by one, and the 13 record lists must follow them.
 */
#include "features/settings/domain/settings_schema.h"

#include <gtest/gtest.h>

namespace {

// The order assertions below expect this iteration to follow insertion order, not alphabetical
// order, because "tradeName" must come first and "assets" only after the 154 field keys.
std::vector<std::string> keysOf(const Json& map) {
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

// Throwing instead of returning null makes a misspelt key end the test with an error that names
// the key, rather than dereferencing nothing.
const SettingField& field(std::string_view key) {
    const SettingField* found = settingField(key);
    if (!found) {
        throw std::runtime_error("no field " + std::string(key));
    }
    return *found;
}

// Walks every category once, gathering its key, its critical flag and the field count of each of
// its sections.
TEST(SettingsSchema, CategoriesSectionsAndFieldsInSchemaOrder) {
    const auto categories = settingsCategories();
    ASSERT_EQ(categories.size(), 12u);
    std::vector<std::string> keys;
    std::vector<int> sectionSizes;
    std::vector<std::string> critical;
    for (const SettingsCategory& category : categories) {
        keys.emplace_back(category.key);
        if (category.critical) {
            critical.emplace_back(category.key);
        }
        for (const SettingsSection& section : category.sections) {
            // Counts are flattened across categories, so the 18 entries below belong to several
            // categories; they add up to 154 (9+8+5+…+10), which the total field count check
            // repeats independently.
            sectionSizes.push_back(int(section.fields.size()));
        }
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"institution", "identity", "users", "security",
                                              "appearance", "credit", "workflow", "numbering",
                                              "finance", "notifications", "data", "regional"}));
    EXPECT_EQ(critical, (std::vector<std::string>{"users", "security", "credit", "workflow",
                                                  "numbering", "finance", "data"}));
    EXPECT_EQ(sectionSizes,
              (std::vector<int>{9, 8, 5, 8, 4, 6, 6, 12, 15, 13, 7, 13, 5, 6, 11, 8, 8, 10}));
    EXPECT_EQ(settingFields().size(), 154u);
    // The third category, "users", has no field sections, so it adds nothing to the flattened
    // counts; "users" is one of the record lists in the default map instead.
    EXPECT_TRUE(categories[2].sections.empty());
    // Titles are stored in a form that settingText turns into display text; index 4 is
    // "appearance" in the key order checked above.
    EXPECT_EQ(settingText(categories[4].title), QStringLiteral("Personalização"));
    EXPECT_EQ(settingText(categories[4].sections[1].title), QStringLiteral("Menu lateral"));

    // Field keys become keys of the default map, so a duplicate would merge two entries and break
    // the 154-key prefix checked in the next test.
    std::set<std::string_view> unique;
    for (const SettingField* f : settingFields()) {
        EXPECT_TRUE(unique.insert(f->key).second) << f->key;
    }
}

TEST(SettingsSchema, FieldsCarryTheirDefaultsLimitsAndFlags) {
    EXPECT_EQ(field("nuit").hintText(), QStringLiteral("Introduza os 9 dígitos do NUIT."));
    EXPECT_TRUE(field("nuit").required);
    EXPECT_EQ(field("founded").min, 1900.0);
    EXPECT_EQ(field("founded").max, 2100.0);
    EXPECT_TRUE(field("minimumCredit").money);
    // An absent max means the field has no upper bound, unlike "founded", which has bounds on both
    // sides.
    EXPECT_FALSE(field("minimumCredit").max.has_value());
    EXPECT_TRUE(field("activityStartDate").date);
    // The default's kind decides whether decimals are accepted. "interestRate" is Whole, so
    // validation below rejects "2.5", while "dailyInterest" is Real and accepts "0,25".
    EXPECT_EQ(field("dailyInterest").defaultValue.kind, SettingKind::Real);
    EXPECT_EQ(field("interestRate").defaultValue.kind, SettingKind::Whole);
    EXPECT_EQ(field("theme").optionTexts(), (QStringList{"Claro", "Escuro", "Sistema"}));
    EXPECT_EQ(field("sidebarGradient").optionTexts().size(), 16);
    EXPECT_EQ(field("palette").optionTexts().last(), QStringLiteral("Moçambique"));
    EXPECT_EQ(
        field("sidebarIconColors").hintText(),
        QStringLiteral("Menu=cor, separados por \";\". Ex.: Clientes=#FF3B30; Simulador=#34C759"));
    EXPECT_EQ(field("stampDuty").labelText(), QStringLiteral("Imposto de selo — valor"));
}

// Checks that the default map holds 154 field keys in schema order followed by 13 record lists,
// 167 keys in all.
TEST(SettingsSchema, DefaultSettingsHoldEveryFieldThenTheRecordLists) {
    const Json settings = defaultSettings();
    const std::vector<std::string> keys = keysOf(settings);
    ASSERT_EQ(keys.size(), 167u);
    EXPECT_EQ(keys.front(), "tradeName");
    EXPECT_EQ(keys[153], "dueDateRule");
    EXPECT_EQ(std::vector<std::string>(keys.begin() + 154, keys.end()),
              (std::vector<std::string>{"assets", "branches", "users", "roles", "permissions",
                                        "workflow", "sequences", "signers", "templates", "accounts",
                                        "messages", "sessions", "integrations"}));
    // Checks each position against the schema list, so a reordered schema fails here even when the
    // keys themselves are unchanged.
    for (std::size_t i = 0; i < 154; ++i) {
        EXPECT_EQ(keys[i], settingFields()[i]->key);
    }
    EXPECT_EQ(settings["founded"], Json(2026));
    // Value equality alone may not tell 2026 from 2026.0, so the kind check makes sure the default
    // is stored as an integer.
    EXPECT_TRUE(settings["founded"].is_number_integer());
    EXPECT_EQ(settings["dailyInterest"], Json(0.1));
    EXPECT_EQ(settings["showDate"], Json(true));
    EXPECT_EQ(settings["license"], Json(""));
    // substr counts bytes: "á" takes two bytes in UTF-8, so 21 bytes cover the 20 characters of
    // "Rascunho; Em análise".
    EXPECT_EQ(settings["creditStates"].get<std::string>().substr(0, 21), "Rascunho; Em análise");
    EXPECT_EQ(settings["assets"], Json::object());

    // Every default passes its own field's check.
    for (const SettingField* f : settingFields()) {
        // textForm gives the text the screen would edit. validateSetting returns no message when
        // the text is accepted, so every shipped default must pass its own rules.
        EXPECT_FALSE(validateSetting(*f, textForm(settings[std::string(f->key)]))) << f->key;
    }
}

// Record lists keep their inner order: the roles are listed first, and the permissions are keyed
// by those same roles in the same order.
TEST(SettingsSchema, DefaultRecordListsFollowTheirRules) {
    const Json settings = defaultSettings();
    EXPECT_EQ(settings["roles"], Json::array({"Gestor", "Operador", "Avalista"}));
    const Json& permissions = settings["permissions"];
    EXPECT_EQ(keysOf(permissions), (std::vector<std::string>{"Gestor", "Operador", "Avalista"}));
    // Permissions map each module to its allowed actions; an empty array, as for Operador on
    // "Utilizadores", means no access at all.
    EXPECT_EQ(permissions["Gestor"]["Auditoria"].size(), 11u);
    EXPECT_EQ(permissions["Gestor"]["Auditoria"].back(), "Administrar");
    EXPECT_EQ(permissions["Operador"]["Relatórios"],
              Json::array({"Visualizar", "Criar", "Editar", "Imprimir"}));
    EXPECT_EQ(permissions["Operador"]["Utilizadores"], Json::array());
    EXPECT_EQ(permissions["Avalista"]["Contratos"], Json::array({"Visualizar"}));
    EXPECT_EQ(permissions["Avalista"]["Cobranças"], Json::array());
    EXPECT_EQ(keysOf(permissions["Avalista"]).size(), 9u);

    const Json& workflow = settings["workflow"];
    // Workflow rows store every column as text, including the limit and the Sim/Não "required"
    // flag.
    ASSERT_EQ(workflow.size(), 8u);
    EXPECT_EQ(workflow[0], (Json{{"stage", "Solicitação"},
                                 {"role", "Operador"},
                                 {"limit", "50000"},
                                 {"required", "Sim"}}));
    EXPECT_EQ(workflow[2]["role"], "Avalista");
    EXPECT_EQ(workflow[3]["limit"], "500000");
    EXPECT_EQ(workflow[6]["role"], "Operador");
    EXPECT_EQ(workflow[7]["stage"], "Liquidação");

    // The numbering sequence's next value is held as the string "1", not a number, like the other
    // record-list cells.
    EXPECT_EQ(settings["sequences"][4],
              (Json{{"document", "Prestação"}, {"prefix", "PRE"}, {"next", "1"}}));
    EXPECT_EQ(settings["templates"][0]["title"], "Contrato institucional");
    EXPECT_EQ(settings["templates"][4]["document"], "Mapa financeiro");
    EXPECT_EQ(settings["signers"][3], (Json{{"document", "Relatório"},
                                            {"name", "Gestor da instituição"},
                                            {"position", "Gestor"}}));
    // Defaults keep their {placeholders}; they are filled in only when a message is rendered, as
    // the screen test shows.
    EXPECT_EQ(
        settings["messages"][0]["body"],
        "Olá {cliente}, Crédito aprovado. Referência {referencia}, valor {valor} MZN. Contacte "
        "{instituicao} para mais informações.");
    EXPECT_EQ(settings["messages"].size(), 7u);
    EXPECT_EQ(keysOf(settings["users"][0]),
              (std::vector<std::string>{"id", "name", "email", "phone", "role", "branch", "status",
                                        "lastAccess", "address", "history"}));
    EXPECT_EQ(settings["sessions"][2]["device"], "Safari · iPhone");
    EXPECT_EQ(settings["integrations"][4], (Json{{"name", "WhatsApp Business"},
                                                 {"type", "Comunicação"},
                                                 {"status", "Não ligado"},
                                                 {"lastCheck", "—"}}));
}

// Edits at the top level, in an array and in a nested permission list must not reach a second
// call, so no part of the map is shared between calls.
TEST(SettingsSchema, EveryCallBuildsFreshMaps) {
    Json first = defaultSettings();
    first["tradeName"] = "Outra";
    first["roles"].push_back("Auditor");
    first["permissions"]["Gestor"]["Clientes"].clear();
    const Json second = defaultSettings();
    EXPECT_EQ(second["tradeName"], "Minha instituição");
    EXPECT_EQ(second["roles"].size(), 3u);
    EXPECT_EQ(second["permissions"]["Gestor"]["Clientes"].size(), 11u);
}

// One validation case: the field key, the text as typed, and the expected message.
struct Check {
    const char* key;
    const char* text;
    const char* message; // nullptr: acceptable
};

// Each case expects the first rule that fails. "12.5" reports the integer rule before the minimum,
// and blank text for a field that is not required is accepted. Decimal commas are accepted and
// dots group thousands, so "1.500,00" is 1500. Minimum messages print money as "1,00" but plain
// numbers as "8.0". A phone number may leave out +258. Websites accept http or https in any letter
// case but not ftp. Empty color-list entries and spaces around "=" are tolerated. Hours need two
// digits and stop at 23.
TEST(SettingsSchema, ValidateSettingGivesTheFirstBrokenRule) {
    const Check checks[] = {
        {"passwordLength", "  ", nullptr},
        {"passwordLength", "12,0", nullptr},
        {"passwordLength", "12.5", "Introduza um número inteiro."},
        {"passwordLength", "7", "Mínimo: 8.0."},
        {"passwordLength", "doze", "Introduza um número válido."},
        {"passwordLength", "inf", "Introduza um número válido."},
        {"founded", "2200", "Máximo: 2100.0."},
        {"dailyInterest", "0,25", nullptr},
        {"dailyInterest", "101", "Máximo: 100.0."},
        {"interestRate", "2.5", "Introduza um número inteiro."},
        {"maximumCredit", "0,50", "Mínimo: 1,00."},
        {"maximumCredit", "1.500,00", nullptr},
        {"maximumCredit", "1.500", nullptr},
        {"minimumCredit", "-1", "Mínimo: 0,00."},
        {"latePenalty", "150,75", nullptr},
        {"tradeName", "   ", "Campo obrigatório."},
        {"nuit", "", "Campo obrigatório."},
        {"nuit", "12345678", "O NUIT deve conter 9 dígitos."},
        {"nuit", "123456789", nullptr},
        {"email", "geral@instituicao.co.mz", nullptr},
        {"email", "geral@instituicao", "E-mail inválido."},
        {"replyEmail", "", nullptr},
        {"replyEmail", "sem arroba", "E-mail inválido."},
        {"phone", "+258 84 123-4567", nullptr},
        {"phone", "84 123 4567", nullptr},
        {"phone", "84 123 456", "Use +258 seguido de 9 dígitos."},
        {"website", "https://instituicao.co.mz", nullptr},
        {"website", "HTTP://instituicao.co.mz/inicio", nullptr},
        {"website", "instituicao.co.mz", "Use um endereço https:// válido."},
        {"website", "ftp://instituicao.co.mz", "Use um endereço https:// válido."},
        {"primaryColor", "#0078d4", nullptr},
        {"primaryColor", "0078D4", "Use uma cor hexadecimal, por exemplo #0078D4."},
        {"sidebarIconColor", "", nullptr},
        {"sidebarIconColor", "red", "Use uma cor hexadecimal, por exemplo #0078D4."},
        {"sidebarIconColors", "Clientes=#FF3B30; ;Simulador= #34C759;", nullptr},
        {"sidebarIconColors", "Clientes=red", "Use Menu=#RRGGBB separados por \";\"."},
        {"quietEnd", "24:00", "Use HH:mm (00:00 a 23:59)."},
        {"quietStart", "07:30", nullptr},
        {"backupTime", "7:30", "Use HH:mm (00:00 a 23:59)."},
        {"showDate", "true", nullptr},
        {"showDate", "false", nullptr},
    };
    for (const Check& check : checks) {
        // Texts are decoded as UTF-8 because several cases hold accented characters.
        const auto message = validateSetting(field(check.key), QString::fromUtf8(check.text));
        if (check.message) {
            EXPECT_EQ(message, std::optional<QString>(QString::fromUtf8(check.message)))
                << check.key << " = " << check.text;
        } else {
            // gtest builds the streamed text only when the expectation fails, that is when message
            // holds a value, so the dereference runs only then.
            EXPECT_FALSE(message) << check.key << " = " << check.text << ": "
                                  << message->toStdString();
        }
    }
}

} // namespace
