/*
 * Tests settings normalization, deep copying and import validation. The helpers build import
 * documents: document wraps settings in the version 1 envelope, changed edits a full copy of the
 * defaults, image builds a base64 asset, and refusal turns validateImport's FormatError into its
 * message, or an empty string when the document passes. Accepted imports come back as the complete
 * default key set in default order. Two tables pair bad documents or field values with the exact
 * message expected, and the refused table also checks that validateImport leaves its argument
 * unchanged.
 */
#include "features/settings/application/settings_import_check.h"

#include "core/domain/failures.h"
#include "features/settings/domain/settings_schema.h"
#include "settings_test_images.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The refused cases show that only an object root with an integer version 1 and an object under
// settings gets past the envelope check.
Json document(Json settings) {
    return Json{{"version", 1}, {"settings", std::move(settings)}};
}

// The message validateImport refuses `doc` with, or "" when it passes.
QString refusal(const Json& doc) {
    // Only FormatError is caught; any other exception escapes and fails the test on its own.
    try {
        validateImport(doc);
        return {};
    } catch (const FormatError& error) {
        return error.message();
    }
}

// A full default settings document changed by `change`.
Json changed(const std::function<void(Json&)>& change) {
    // Starting from the defaults lets an edit reach entries that exist only there, such as the
    // first user or branch, and keeps every other list rule satisfied.
    Json settings = defaultSettings();
    change(settings);
    return document(settings);
}

// An image asset needs both a name and base64 data; the bytes are encoded here so cases can pass
// raw image bytes.
Json image(const QByteArray& bytes) {
    return Json{{"name", "logo.png"}, {"data", bytes.toBase64().toStdString()}};
}

// Unknown keys such as radius are dropped, known keys keep their loaded values, and missing ones
// are filled from the defaults, giving 167 keys in default order with tradeName first even though
// radius came first in the input.
TEST(SettingsNormalization, KeepsKnownKeysInDefaultOrderAndFillsTheRest) {
    const Json loaded = Json::parse(R"({"radius": 8, "tradeName": "Banco Exemplo",
                                        "assets": {"logo": {"name": "l.png", "data": "AA=="}},
                                        "theme": "Escuro"})");
    const Json normalized = normalizeSettings(loaded);
    EXPECT_EQ(normalized.size(), 167u);
    EXPECT_FALSE(normalized.contains("radius"));
    EXPECT_EQ(normalized["tradeName"], "Banco Exemplo");
    EXPECT_EQ(normalized["theme"], "Escuro");
    EXPECT_EQ(normalized["assets"]["logo"]["name"], "l.png");
    EXPECT_EQ(normalized.begin().key(), "tradeName");
    EXPECT_EQ(normalized["legalName"], "Minha Instituição, Lda.");
    EXPECT_EQ(normalized["workflow"].size(), 8u);
    // Values are taken over unchecked.
    EXPECT_EQ(normalizeSettings(Json{{"founded", "muito antigo"}})["founded"], "muito antigo");
    // Input that is not an object normalizes to the plain defaults.
    EXPECT_EQ(normalizeSettings(Json::array({1, 2})), defaultSettings());
}

// Changing nested lists and records of the copy must leave the original's three roles and first
// branch name as they were.
TEST(SettingsNormalization, CopiesShareNothing) {
    Json original = defaultSettings();
    Json copy = copySettings(original);
    copy["roles"].push_back("Auditor");
    copy["branches"][0]["name"] = "Outra";
    EXPECT_EQ(original["roles"].size(), 3u);
    EXPECT_EQ(original["branches"][0]["name"], "Sede");
    EXPECT_EQ(copySettings(original), original);
}

TEST(SettingsImportCheck, AcceptedDocumentsBecomeCompleteOrderedSettings) {
    // An empty settings object is accepted and filled to the full defaults.
    EXPECT_EQ(validateImport(document(Json::object())), defaultSettings());

    // mode sits in the envelope, not in settings, and is accepted there; an integer stays an
    // integer, and a null text field stays null rather than being replaced by its default.
    Json exported =
        document(Json{{"founded", 2001}, {"dailyInterest", 0.25}, {"tradeName", nullptr}});
    exported["mode"] = "configuration";
    const Json result = validateImport(exported);
    EXPECT_EQ(result.size(), 167u);
    EXPECT_EQ(result["founded"], Json(2001));
    EXPECT_TRUE(result["founded"].is_number_integer());
    EXPECT_EQ(result["dailyInterest"], Json(0.25));
    EXPECT_TRUE(result["tradeName"].is_null()); // "null" is not blank
    EXPECT_EQ(result.begin().key(), "tradeName");

    // A real PNG logo passes and its data comes back byte for byte.
    const QByteArray png = testLogo();
    const Json withImage =
        validateImport(changed([&](Json& s) { s["assets"]["logo"] = image(png); }));
    EXPECT_EQ(withImage["assets"]["logo"]["data"], png.toBase64().toStdString());
}

// The document is built by a function, so each case makes a fresh value when the loop runs.
struct Refused {
    const char* what;
    std::function<Json()> document;
    const char* message;
};

TEST(SettingsImportCheck, RefusesBadDocumentsWithTheirMessage) {
    const QByteArray png = testLogo();
    // A small JPEG is encoded in memory so the image check can be shown to refuse a valid image
    // that is not PNG.
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage(40, 40, QImage::Format_RGB32).save(&buffer, "JPEG");
    }
    const std::vector<Refused> cases = {
        {"version as text",
         [] {
             // All four envelope faults share one message: version given as text, a version other
             // than 1, settings as a list, and a root that is not an object.
             return Json{{"version", "1"}, {"settings", Json::object()}};
         },
         "Formato de configurações inválido (versão 1)."},
        {"version 2",
         [] {
             return Json{{"version", 2}, {"settings", Json::object()}};
         },
         "Formato de configurações inválido (versão 1)."},
        {"settings as a list",
         [] {
             return Json{{"version", 1}, {"settings", Json::array()}};
         },
         "Formato de configurações inválido (versão 1)."},
        {"not a map", [] { return Json::array({1}); },
         "Formato de configurações inválido (versão 1)."},
        {"unknown key",
         [] {
             // A category name is refused as an unknown key just like any other, so settings must
             // be flat.
             return document(Json{{"radius", 8}});
         },
         "O ficheiro contém campos desconhecidos."},
        {"a category as a key",
         [] {
             return document(Json{{"appearance", Json{{"theme", "Claro"}}}});
         },
         "O ficheiro contém campos desconhecidos."},
        {"boolean as text",
         [] {
             // Typed fields are refused with the field's display label: booleans must be booleans,
             // choices must be a listed option, and numbers must be in range and not null.
             return document(Json{{"showDate", "true"}});
         },
         "Campo inválido: Incluir data de emissão."},
        {"unknown option",
         [] {
             return document(Json{{"theme", "Azul"}});
         },
         "Campo inválido: Tema."},
        {"number where an option goes",
         [] {
             return document(Json{{"theme", 1}});
         },
         "Campo inválido: Tema."},
        {"out of range",
         [] {
             return document(Json{{"founded", 1850}});
         },
         "Campo inválido: Ano de constituição."},
        {"number as a word",
         [] {
             return document(Json{{"watermarkSize", "grande"}});
         },
         "Campo inválido: Tamanho (px)."},
        {"null number",
         [] {
             return document(Json{{"decimals", nullptr}});
         },
         "Campo inválido: Casas decimais."},
        {"bad colour",
         [] {
             return document(Json{{"accentColor", "laranja"}});
         },
         "Campo inválido: Cor de destaque."},
        {"too many users",
         [] {
             // Pushing 1000 more users exceeds the list's size limit.
             return changed([](Json& s) {
                 const Json user = s["users"][0];
                 for (int i = 0; i < 1000; ++i) {
                     s["users"].push_back(user);
                 }
             });
         },
         "Lista inválida: users."},
        {"branch without status",
         [] { return changed([](Json& s) { s["branches"][0].erase("status"); }); },
         "Lista inválida: branches."},
        {"record that is no map",
         [] { return changed([](Json& s) { s["accounts"].push_back("Caixa"); }); },
         "Lista inválida: accounts."},
        {"number in a record",
         [] { return changed([](Json& s) { s["sequences"][0]["next"] = 1; }); },
         "Lista inválida: sequences."},
        {"roles without Gestor",
         [] {
             // Roles must include Gestor, permissions must be an object with an entry for every
             // role, and only known actions are allowed.
             return changed([](Json& s) { s["roles"] = Json::array({"Operador", "Avalista"}); });
         },
         "Perfis inválidos."},
        {"permissions as a list",
         [] { return changed([](Json& s) { s["permissions"] = Json::array(); }); },
         "Permissões inválidas."},
        {"role without permissions",
         [] { return changed([](Json& s) { s["roles"].push_back("Auditor"); }); },
         "Matriz de permissões inválida."},
        {"unknown action",
         [] {
             return changed(
                 [](Json& s) { s["permissions"]["Operador"]["Clientes"].push_back("Voar"); });
         },
         "Matriz de permissões inválida."},
        {"Gestor loses an action",
         [] {
             // Removing the last Auditoria action from Gestor is refused because that role must
             // keep every administrative permission.
             return changed([](Json& s) {
                 Json& audit = s["permissions"]["Gestor"]["Auditoria"];
                 audit.erase(audit.end() - 1);
             });
         },
         "O perfil Gestor deve conservar as permissões administrativas."},
        {"no branch", [] { return changed([](Json& s) { s["branches"] = Json::array(); }); },
         "É necessária uma agência com código único."},
        {"two branches share a code",
         [] { return changed([](Json& s) { s["branches"].push_back(s["branches"][0]); }); },
         "É necessária uma agência com código único."},
        {"two Recibo templates",
         [] { return changed([](Json& s) { s["templates"][0]["document"] = "Recibo"; }); },
         "Os tipos de documento obrigatórios devem ser preservados."},
        {"signer type missing", [] { return changed([](Json& s) { s["signers"].erase(4); }); },
         "Os tipos de documento obrigatórios devem ser preservados."},
        {"no active Gestor",
         [] { return changed([](Json& s) { s["users"][0]["status"] = "Inactivo"; }); },
         "É necessário manter um Gestor activo."},
        {"e-mails differ in case only",
         [] {
             // E-mail addresses are compared without regard to case, so this second user counts as
             // a duplicate.
             return changed([](Json& s) {
                 Json other = s["users"][0];
                 other["id"] = "USR-002";
                 other["email"] = "GESTOR@example.com";
                 s["users"].push_back(other);
             });
         },
         "Utilizadores duplicados ou com perfil/agência inválidos."},
        {"user in an unknown branch",
         [] { return changed([](Json& s) { s["users"][0]["branch"] = "XYZ"; }); },
         "Utilizadores duplicados ou com perfil/agência inválidos."},
        {"image data outside base64",
         [] {
             // Image data must be valid base64 and the asset must have a name.
             return changed([](Json& s) {
                 s["assets"]["logo"] = Json{{"name", "l.png"}, {"data", "não*base64"}};
             });
         },
         "Identidade visual inválida."},
        {"image without a name",
         [] { return changed([](Json& s) {
                  s["assets"]["logo"] = Json{{"data", "AAAA"}};
              }); },
         "Identidade visual inválida."},
        {"maximum below minimum",
         [] {
             // The maximum credit may not be below the minimum.
             return document(Json{{"minimumCredit", 1000}, {"maximumCredit", 500}});
         },
         "Limites de crédito inválidos."},
        {"jpeg image",
         [&] { return changed([&](Json& s) { s["assets"]["stamp"] = image(jpeg); }); },
         "Imagem inválida no ficheiro."},
        {"tiny image",
         [&] { return changed([&](Json& s) { s["assets"]["logo"] = image(png.left(20)); }); },
         "Imagem inválida no ficheiro."},
        {"PNG signature alone",
         [] {
             return changed([](Json& s) {
                 s["assets"]["logo"] = Json{{"name", "l.png"}, {"data", "iVBORw0KGgo="}};
             });
         },
         "Imagem inválida no ficheiro."},
    };
    // The copy taken before the call checks that validateImport does not modify the document it is
    // given.
    for (const Refused& refused : cases) {
        const Json doc = refused.document();
        const Json before = doc;
        EXPECT_EQ(refusal(doc), QString::fromUtf8(refused.message)) << refused.what;
        EXPECT_EQ(doc, before) << refused.what << ": the check changed its argument";
    }
}

// Text, colour, choice and date fields hold texts: any other JSON type is refused with the field's
// message, also when its printed form would pass the text rules. Numbers keep their own rules.
TEST(SettingsImportCheck, FieldsTakeOnlyTheTypesOfTheirKind) {
    // A nested object, used to show that structured values are refused for text fields.
    const Json objectValue = Json::parse(R"({"a": [1, 2]})");
    const struct {
        const char* key;
        Json value;
        const char* message; // "" when accepted
    } cases[] = {
        {"tradeName", "Banco Exemplo", ""},
        {"tradeName", nullptr, ""},
        {"tradeName", objectValue, "Campo inválido: Nome comercial."},
        {"tradeName", 12, "Campo inválido: Nome comercial."},
        {"tradeName", 1.5, "Campo inválido: Nome comercial."},
        {"tradeName", true, "Campo inválido: Nome comercial."},
        {"tradeName", Json::array({"Banco"}), "Campo inválido: Nome comercial."},
        {"primaryColor", "#112233", ""},
        {"primaryColor", Json::array({"#112233"}), "Campo inválido: Cor primária."},
        {"primaryColor", 112233, "Campo inválido: Cor primária."},
        {"theme", "Escuro", ""},
        {"theme", Json::array({"Escuro"}), "Campo inválido: Tema."},
        {"theme", nullptr, "Campo inválido: Tema."},
        {"activityStartDate", "01/02/2020", ""},
        {"activityStartDate", nullptr, ""},
        {"activityStartDate", 20200201, "Campo inválido: Data de início das actividades."},
        {"activityStartDate", Json::object(), "Campo inválido: Data de início das actividades."},
        {"founded", 1990, ""},
        {"founded", "1990", ""},
        {"founded", Json::array({1990}), "Campo inválido: Ano de constituição."},
        {"showDate", Json::array({true}), "Campo inválido: Incluir data de emissão."},
    };
    // Each value is placed alone in a minimal document, so only its own rule can produce the
    // refusal.
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(document(Json{{c.key, c.value}})), QString::fromUtf8(c.message))
            << c.key << " = " << c.value.dump();
    }
}

} // namespace
