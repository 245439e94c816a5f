/*
 * Exercises the pure rules behind the record form, with no widgets: per-field validation messages,
 * conversion of typed texts into a JSON result, cross-field checks on that result, grouping of
 * short fields on wide dialogs, the label chosen for a resource record and the icon chosen for a
 * field. Every Field is built by ruleField, so only key, label and type differ unless a case sets
 * more. The validation test is table driven: each row pairs a field, its text and an optional
 * picked record id with the expected message, where nullopt means the value is accepted.
 */
#include "core/domain/failures.h"
#include "kit/record_form.h"

#include <gtest/gtest.h>

namespace {

// A record identifier in UUID form, used as a picked id; the table also passes its upper-cased
// copy, which is accepted, so the identifier check ignores letter case.
const QString kUuid = QStringLiteral("3f2b8c1e-9a4d-4e6f-8b1a-2c3d4e5f6a7b");

// Label is set to the key so every field has a caption; type defaults to "text", so rules that
// differ by key alone (email, phone, name, document) are reached through plain text fields.
Field ruleField(const QString& key, const QString& type = QStringLiteral("text")) {
    Field f;
    f.key = key;
    f.label = key;
    f.type = type;
    return f;
}

} // namespace

// Which rule applies is decided by the field's type, by whether it has a resource, and for text
// fields by its key: "email" and "managerEmail" get the email check; "phone", "telephone" and
// "contact" the phone check; "name" and "legalName" a 2–160 length; "document" and "taxNumber"
// 3–80; "address" 1–300, "gender" 1–40 and "activity" 1–200. A blank value is checked first: three
// spaces give the fill-in message unless the field is optional, in which case nothing is reported.
TEST(RecordFormRules, EveryValidationMessage) {
    // Same key as the first row's required field, so the only difference between the two rows is
    // the optional flag.
    Field optionalText = ruleField(QStringLiteral("notes"));
    optionalText.optional = true;
    // A resource makes this a picker; its text is only a display label and the record id passed
    // alongside is what gets checked: no id, or a non-UUID id such as "c-1", gives the
    // select-a-valid-record message, while a UUID in either case passes.
    Field picker = ruleField(QStringLiteral("clientId"));
    picker.resource = QStringLiteral("clients");
    // For a rate, "1000,00" is the highest accepted value and "1000,01" gets the percentage
    // message, but "12,505" fails first on having three decimals, so the decimal-places check runs
    // before the range check.
    Field rate = ruleField(QStringLiteral("interestRateBps"), QStringLiteral("rate"));
    // One character over the 160 limit for names, so the length message appears instead of the
    // invalid-name message that a single letter "A" gets.
    const QString longName(161, QLatin1Char('a'));
    // One character over the 80 limit for documents; a two-letter "AB" instead gets the
    // invalid-document message, so the too-short case and the too-long case report different
    // texts.
    const QString longDocument(81, QLatin1Char('7'));

    // In the rows below, phone numbers accept "84 123 4567" with optional "+258" or "258" in front
    // and hyphens or spaces, but not an "88" prefix or one digit short; dates must be
    // "yyyy-MM-dd"; "int" needs a positive whole number, so "0" and "1,5" fail, while
    // "nonNegativeInt" accepts "0" and rejects "-1"; money uses a dot for thousands and a comma
    // for decimals, at most two decimals and no minus sign.
    const struct {
        Field field;
        QString value;
        QString resourceId;
        // Expected message, or nullopt when the value must be accepted.
        std::optional<QString> message;
    } cases[] = {
        {ruleField(QStringLiteral("notes")), QStringLiteral("   "), {}, "Preencha este campo."},
        {optionalText, QStringLiteral("  "), {}, std::nullopt},
        {picker, QStringLiteral("Ana"), {}, "Seleccione um registo válido."},
        {picker, QStringLiteral("Ana"), QStringLiteral("c-1"), "Seleccione um registo válido."},
        {picker, QStringLiteral("Ana"), kUuid.toUpper(), std::nullopt},
        {picker, QStringLiteral("  "), kUuid, "Preencha este campo."},
        {ruleField(QStringLiteral("email")),
         QStringLiteral("ana@exemplo"),
         {},
         "Introduza um endereço de email válido."},
        {ruleField(QStringLiteral("managerEmail")),
         QStringLiteral("ana silva@exemplo.co.mz"),
         {},
         "Introduza um endereço de email válido."},
        {ruleField(QStringLiteral("email")), QStringLiteral("ana@exemplo.co.mz"), {}, std::nullopt},
        {ruleField(QStringLiteral("phone")), QStringLiteral("84 123 4567"), {}, std::nullopt},
        {ruleField(QStringLiteral("telephone")), QStringLiteral("+258 84-123-4567"), {}, std::nullopt},
        {ruleField(QStringLiteral("contact")), QStringLiteral("258 84 123 4567"), {}, std::nullopt},
        {ruleField(QStringLiteral("phone")),
         QStringLiteral("88 123 4567"),
         {},
         "Introduza um telefone moçambicano válido."},
        {ruleField(QStringLiteral("phone")),
         QStringLiteral("84 123 456"),
         {},
         "Introduza um telefone moçambicano válido."},
        {ruleField(QStringLiteral("birthDate"), QStringLiteral("date")),
         QStringLiteral("05/03/2024"),
         {},
         "Seleccione uma data válida."},
        {ruleField(QStringLiteral("birthDate"), QStringLiteral("date")),
         QStringLiteral("2024-03-05"),
         {},
         std::nullopt},
        {ruleField(QStringLiteral("termMonths"), QStringLiteral("int")),
         QStringLiteral("0"),
         {},
         "Introduza um número inteiro positivo."},
        {ruleField(QStringLiteral("termMonths"), QStringLiteral("int")),
         QStringLiteral("1,5"),
         {},
         "Introduza um número inteiro positivo."},
        {ruleField(QStringLiteral("termMonths"), QStringLiteral("int")),
         QStringLiteral("12"),
         {},
         std::nullopt},
        {ruleField(QStringLiteral("dependents"), QStringLiteral("nonNegativeInt")),
         QStringLiteral("0"),
         {},
         std::nullopt},
        {ruleField(QStringLiteral("dependents"), QStringLiteral("nonNegativeInt")),
         QStringLiteral("-1"),
         {},
         "Introduza um número inteiro igual ou superior a zero."},
        {ruleField(QStringLiteral("amountCents"), QStringLiteral("money")),
         QStringLiteral("1.234,567"),
         {},
         "Introduza um valor válido com até duas casas decimais."},
        {ruleField(QStringLiteral("amountCents"), QStringLiteral("money")),
         QStringLiteral("-5"),
         {},
         "Introduza um valor válido com até duas casas decimais."},
        {ruleField(QStringLiteral("amountCents"), QStringLiteral("money")),
         QStringLiteral("1.234,56"),
         {},
         std::nullopt},
        {rate, QStringLiteral("1000,00"), {}, std::nullopt},
        {rate, QStringLiteral("1000,01"), {}, "Introduza uma percentagem válida."},
        {rate,
         QStringLiteral("12,505"),
         {},
         "Introduza um valor válido com até duas casas decimais."},
        {ruleField(QStringLiteral("document")),
         QStringLiteral("AB"),
         {},
         "Introduza um documento válido."},
        {ruleField(QStringLiteral("taxNumber")),
         QStringLiteral("12"),
         {},
         "Introduza um documento válido."},
        {ruleField(QStringLiteral("document")), longDocument, {}, "Use entre 3 e 80 caracteres."},
        {ruleField(QStringLiteral("name")), QStringLiteral("A"), {}, "Introduza um nome válido."},
        {ruleField(QStringLiteral("legalName")), QStringLiteral("A"), {}, "Introduza um nome válido."},
        {ruleField(QStringLiteral("name")), longName, {}, "Use entre 2 e 160 caracteres."},
        {ruleField(QStringLiteral("name")), QStringLiteral("Zé"), {}, std::nullopt},
        {ruleField(QStringLiteral("address")),
         QString(301, QLatin1Char('x')),
         {},
         "Use entre 1 e 300 caracteres."},
        {ruleField(QStringLiteral("gender")),
         QString(41, QLatin1Char('x')),
         {},
         "Use entre 1 e 40 caracteres."},
        {ruleField(QStringLiteral("activity")),
         QString(201, QLatin1Char('x')),
         {},
         "Use entre 1 e 200 caracteres."},
    };
    // Every row is checked even after a failure, since EXPECT_EQ does not stop the loop.
    for (const auto& c : cases) {
        // Key and value are streamed into the failure output so a failing row can be found in the
        // table.
        EXPECT_EQ(RecordFormRules::validateField(c.field, c.value, c.resourceId), c.message)
            << c.field.key.toStdString() << " = " << c.value.toStdString();
    }
}

// result turns the typed texts into typed JSON values keyed by field key, in the order of the
// field list, not the order of the text hash.
TEST(RecordFormRules, ResultHoldsTypedValuesInFieldOrder) {
    // A field with options keeps the stored option value, here "cash", not its shown label.
    Field fixed = ruleField(QStringLiteral("method"));
    fixed.options = FieldOptions{{QStringLiteral("cash"), QStringLiteral("Numerário")}};
    // A "bool" field's text "false" becomes the JSON boolean false.
    Field flag = ruleField(QStringLiteral("active"), QStringLiteral("bool"));
    // For a picker the value comes from the third argument of result, keyed by field key, so the
    // text "Crédito CR-1" never reaches the output and kUuid does.
    Field picker = ruleField(QStringLiteral("loanId"));
    picker.resource = QStringLiteral("loans");
    // Optional and left blank, so its key is left out of the result entirely rather than written
    // as an empty string.
    Field reference = ruleField(QStringLiteral("externalReference"));
    reference.optional = true;
    // upperCase makes " ab-1" style input come out upper-cased, "ab-1" to "AB-1".
    Field lowered = ruleField(QStringLiteral("code"));
    lowered.upperCase = true;
    // Worked conversions: money "1.234,56" becomes 123456 cents; rate "12,5" becomes 1250; int "
    // 12 " is trimmed to 12; the date text "2024-03-05T10:00:00" is cut to its date "2024-03-05";
    // legalName " acme lda " is trimmed and upper-cased to "ACME LDA" although upperCase is not
    // set on it.
    const QList<Field> fields = {
        picker,
        ruleField(QStringLiteral("amountCents"), QStringLiteral("money")),
        ruleField(QStringLiteral("rateBps"), QStringLiteral("rate")),
        ruleField(QStringLiteral("termMonths"), QStringLiteral("int")),
        flag,
        ruleField(QStringLiteral("dueDate"), QStringLiteral("date")),
        fixed,
        reference,
        ruleField(QStringLiteral("legalName")),
        lowered,
    };
    // Every field has a text here; the blank reference is what drops it from the output.
    const QHash<QString, QString> texts = {
        {QStringLiteral("loanId"), QStringLiteral("Crédito CR-1")},
        {QStringLiteral("amountCents"), QStringLiteral("1.234,56")},
        {QStringLiteral("rateBps"), QStringLiteral("12,5")},
        {QStringLiteral("termMonths"), QStringLiteral(" 12 ")},
        {QStringLiteral("active"), QStringLiteral("false")},
        {QStringLiteral("dueDate"), QStringLiteral("2024-03-05T10:00:00")},
        {QStringLiteral("method"), QStringLiteral("cash")},
        {QStringLiteral("externalReference"), QStringLiteral("   ")},
        {QStringLiteral("legalName"), QStringLiteral(" acme lda ")},
        {QStringLiteral("code"), QStringLiteral("ab-1")},
    };
    // Resource ids are passed separately from the texts and override the picker's text.
    const Json values = RecordFormRules::result(fields, texts, {{QStringLiteral("loanId"), kUuid}});
    EXPECT_EQ(
        dumpJson(values),
        QByteArray(R"({"loanId":")") + kUuid.toUtf8() +
            R"(","amountCents":123456,"rateBps":1250,"termMonths":12,"active":false,)"
            R"("dueDate":"2024-03-05","method":"cash","legalName":"ACME LDA","code":"AB-1"})");

    // A repeated key keeps its first place and takes the later value.
    const Json repeated = RecordFormRules::result(
        {ruleField(QStringLiteral("a")), ruleField(QStringLiteral("b")), ruleField(QStringLiteral("a"))},
        {{QStringLiteral("a"), QStringLiteral("2")}, {QStringLiteral("b"), QStringLiteral("x")}},
        {});
    // Key "a" appears twice in the fields; it stays in first position with the value "2" from the
    // single text entry, and the output has no duplicate key.
    EXPECT_EQ(dumpJson(repeated), QByteArray(R"({"a":"2","b":"x"})"));

    // A value that cannot be converted fails the whole result.
    EXPECT_THROW(RecordFormRules::result({ruleField(QStringLiteral("n"), QStringLiteral("int"))},
                                         {{QStringLiteral("n"), QStringLiteral("x")}}, {}),
                 FormatError);
}

// validateResult looks across already-converted values and returns one message or nullopt; it is
// the check that runs after every field has passed on its own.
TEST(RecordFormRules, CrossChecks) {
    // A "stage" of "rejected" needs a non-blank "reason"; two spaces count as missing.
    EXPECT_EQ(RecordFormRules::validateResult(Json{{"stage", "rejected"}, {"reason", "  "}}),
              QStringLiteral("Indique o motivo da recusa."));
    EXPECT_EQ(RecordFormRules::validateResult(Json{{"stage", "rejected"}, {"reason", "Risco"}}),
              std::nullopt);
    // A "decision" of "rejected" with no "reason" key at all gets a differently worded message
    // from the stage case.
    EXPECT_EQ(RecordFormRules::validateResult(Json{{"decision", "rejected"}}),
              QStringLiteral("Indique o motivo da decisão."));
    // An approved stage needs no reason.
    EXPECT_EQ(RecordFormRules::validateResult(Json{{"stage", "approved"}}), std::nullopt);
    // 500000 above 100000 is refused; the same check applies under the
    // "minimumAmountCents"/"maximumAmountCents" names.
    EXPECT_EQ(RecordFormRules::validateResult(
                  Json{{"minAmountCents", 500000}, {"maxAmountCents", 100000}}),
              QStringLiteral("O valor mínimo não pode ser superior ao valor máximo."));
    EXPECT_EQ(RecordFormRules::validateResult(
                  Json{{"minimumAmountCents", 500000}, {"maximumAmountCents", 100000}}),
              QStringLiteral("O valor mínimo não pode ser superior ao valor máximo."));
    // Mixed spellings are still paired, and an equal minimum and maximum are accepted.
    EXPECT_EQ(RecordFormRules::validateResult(
                  Json{{"minAmountCents", 100000}, {"maximumAmountCents", 100000}}),
              std::nullopt);
    // With no maximum present there is nothing to compare against.
    EXPECT_EQ(RecordFormRules::validateResult(Json{{"minAmountCents", 500000}}), std::nullopt);
    // A minimum stored as a JSON string is not compared, so no message even though its digits
    // exceed the maximum.
    EXPECT_EQ(RecordFormRules::validateResult(
                  Json{{"minAmountCents", "500000"}, {"maxAmountCents", 100000}}),
              std::nullopt);
}

// isWide takes a field count and an available width; five fields at 720 is the smallest wide case
// shown, and one field fewer or one pixel less is not wide.
TEST(RecordFormRules, WideFormsGroupRunsOfShortFields) {
    EXPECT_TRUE(RecordFormRules::isWide(5, 720));
    EXPECT_FALSE(RecordFormRules::isWide(4, 1400));
    EXPECT_FALSE(RecordFormRules::isWide(5, 719));

    // Having options, gender is a short field that can share a row.
    Field gender = ruleField(QStringLiteral("gender"));
    gender.options = FieldOptions{{QStringLiteral("F"), QStringLiteral("Feminino")}};
    const QList<Field> fields = {ruleField(QStringLiteral("name")),
                                 ruleField(QStringLiteral("phone")),
                                 ruleField(QStringLiteral("document")),
                                 ruleField(QStringLiteral("email")),
                                 ruleField(QStringLiteral("birthDate"), QStringLiteral("date")),
                                 gender};
    // On a wide form, name and email stay alone on their rows while phone with document and the
    // date with gender are paired; indices refer to positions in the field list.
    EXPECT_EQ(RecordFormRules::groups(fields, true), (QList<QList<int>>{{0}, {1, 2}, {3}, {4, 5}}));
    // On a narrow form every field has a row to itself.
    EXPECT_EQ(RecordFormRules::groups(fields, false),
              (QList<QList<int>>{{0}, {1}, {2}, {3}, {4}, {5}}));
    // No fields give no groups, not one empty group.
    EXPECT_EQ(RecordFormRules::groups({}, true), QList<QList<int>>{});
}

// resourceLabel picks a display text for a record returned by a resource list.
TEST(RecordFormRules, ResourceLabel) {
    // "name" wins over "code" when both are present.
    EXPECT_EQ(resourceLabel(Json{{"name", "Ana"}, {"code", "C-1"}}), QStringLiteral("Ana"));
    // An empty name yields an empty label without falling back to the code.
    EXPECT_EQ(resourceLabel(Json{{"name", ""}, {"code", "C-1"}}), QString());
    // A null name does fall back to the code.
    EXPECT_EQ(resourceLabel(Json{{"name", nullptr}, {"code", "C-0001"}}), QStringLiteral("C-0001"));
    // A code in UUID form is skipped and the numeric "number" 42 is shown as the text "42".
    EXPECT_EQ(resourceLabel(Json{{"code", ss(kUuid)}, {"number", 42}}), QStringLiteral("42"));
    // With only a UUID-form code, nothing readable is left and the label is empty.
    EXPECT_EQ(resourceLabel(Json{{"code", ss(kUuid)}}), QString());
    // "reference" is also used as a label.
    EXPECT_EQ(resourceLabel(Json{{"reference", "REF-9"}}), QStringLiteral("REF-9"));
}

// icon chooses a field's icon from its type, its resource and its key; several keys map to the
// same icon.
TEST(RecordFormRules, IconsSharedAsTheTableSays) {
    using RecordFormRules::icon;
    // Named "name" but given a resource, so the search icon wins over any key-based icon.
    Field picker = ruleField(QStringLiteral("name"));
    picker.resource = QStringLiteral("clients");
    // Also named "name"; the "money" type decides its icon.
    Field money = ruleField(QStringLiteral("name"), QStringLiteral("money"));
    EXPECT_EQ(icon(ruleField(QStringLiteral("name"), QStringLiteral("date"))),
              fluentIcon(QStringLiteral("CalendarLtr24Regular")));
    EXPECT_EQ(icon(money), fluentIcon(QStringLiteral("Payment24Regular")));
    EXPECT_EQ(icon(picker), fluentIcon(QStringLiteral("Search24Regular")));
    // legalName and activity share one icon, as gender and managerName do.
    EXPECT_EQ(icon(ruleField(QStringLiteral("legalName"))), icon(ruleField(QStringLiteral("activity"))));
    EXPECT_EQ(icon(ruleField(QStringLiteral("gender"))), icon(ruleField(QStringLiteral("managerName"))));
    // taxNumber has its own icon, distinct from the one an unknown key gets.
    EXPECT_NE(icon(ruleField(QStringLiteral("taxNumber"))), icon(ruleField(QStringLiteral("other"))));
    // An unknown key still gets a usable icon.
    EXPECT_FALSE(icon(ruleField(QStringLiteral("other"))).isNull());
}
