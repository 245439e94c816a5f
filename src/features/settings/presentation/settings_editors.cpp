/*
 * Edits one record of a list in the settings working copy through a modal form, and supplies the
 * helpers that form relies on: money text conversion, fixed choice lists per member, members
 * locked during editing, and per-member validation. editRecord builds one input per key, using a
 * dropdown when recordChoices yields options and a line or plain-text editor otherwise. On apply
 * it validates the free-text inputs with recordInputError and closes only when all of them pass.
 * After the awaited dialog returns a map, the values are written as strings into the controller's
 * working copy, either appending a new record or merging into the record at the index.
 */
#include "features/settings/presentation/settings_editors.h"

#include "theme/app_theme.h"
#include "core/domain/money.h"
#include "kit/app_dropdown.h"
#include "kit/money_input_formatter.h"
#include "kit/premium_dialog.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/application/settings_labels.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/institution_settings_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Works like the null-tolerant reader in the preview, but takes a QString key converted with ss.
QString memberText(const Json& record, const QString& key) {
    const std::string k = ss(key);
    if (!record.is_object() || !record.contains(k) || record[k].is_null()) {
        return {};
    }
    return textForm(record[k]);
}

// Parses the trimmed text as a plain double with no grouping or currency handling. Infinity and
// NaN are rejected as not a number.
std::optional<double> plainNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Null gives empty text. A value whose text form parses as a finite plain number is reformatted
// with unitsAmount, and anything else is returned untrimmed, so a malformed stored amount is still
// shown.
QString settingMoneyText(const Json& value) {
    if (value.is_null()) {
        return {};
    }
    const QString text = textForm(value);
    QString decimal = text.trimmed();
    bool ok = false;
    const double number = decimal.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        return text;
    }
    return unitsAmount(number);
}

// Parses money text with moneyValue and stores whole amounts as integers: 25000.0 becomes 25000,
// while 12.5 stays a double. The 9e15 bound stays below 2^53, so the integer conversion is exact.
std::optional<Json> settingMoneyValue(const QString& text) {
    const std::optional<double> value = moneyValue(text);
    if (!value) {
        return std::nullopt;
    }
    if (*value == std::floor(*value) && std::abs(*value) < 9e15) {
        return Json(qint64(*value));
    }
    return Json(*value);
}

// An empty result means the member is edited as free text. The role and branch options come from
// the current settings lists, so an empty or absent list also gives free text. Keys match in every
// list, except status, whose wording depends on the list.
QStringList recordChoices(const QString& listKey, const QString& key, const Json& settings) {
    QStringList choices;
    if (key == QLatin1String("role")) {
        const Json roles = settings.value("roles", Json::array());
        for (const Json& role : roles.is_array() ? roles : Json::array()) {
            // String roles are used as they are, and other values fall back to their text form.
            choices.append(role.is_string() ? qs(role.get<std::string>()) : textForm(role));
        }
    } else if (key == QLatin1String("branch")) {
        const Json branches = settings.value("branches", Json::array());
        for (const Json& branch : branches.is_array() ? branches : Json::array()) {
            choices.append(memberText(branch, QStringLiteral("code")));
        }
    } else if (key == QLatin1String("active") || key == QLatin1String("required")) {
        choices = {QStringLiteral("Sim"), QStringLiteral("Não")};
    } else if (key == QLatin1String("status")) {
        if (listKey == QLatin1String("branches") || listKey == QLatin1String("accounts")) {
            choices = {QStringLiteral("Activa"), QStringLiteral("Inactiva")};
        } else {
            choices = {QStringLiteral("Activo"), QStringLiteral("Inactivo"),
                       QStringLiteral("Bloqueado")};
        }
    } else if (key == QLatin1String("channel")) {
        choices = {QStringLiteral("SMS"), QStringLiteral("E-mail"), QStringLiteral("Interna")};
    } else if (key == QLatin1String("currency")) {
        choices = {QStringLiteral("MZN"), QStringLiteral("USD"), QStringLiteral("ZAR")};
    } else if (key == QLatin1String("type")) {
        choices = {QStringLiteral("Caixa"), QStringLiteral("Banco"),
                   QStringLiteral("Carteira móvel")};
    }
    return choices;
}

// Locking applies only when an existing record is being changed. document, stage and event are
// locked in every list, and code only in branches; the editor labels these as preserved reference
// identifiers.
bool recordMemberLocked(const QString& listKey, const QString& key, bool changing) {
    if (!changing) {
        return false;
    }
    return key == QLatin1String("document") || key == QLatin1String("stage") ||
           key == QLatin1String("event") ||
           (listKey == QLatin1String("branches") && key == QLatin1String("code"));
}

// Returns the first error for a member, or nullopt when it is valid. The checks run in order:
// empty, numeric, identifier shape and uniqueness, phone, and message variables. index is the
// edited record (nullopt when adding), and list is the list as it was when the dialog opened.
std::optional<QString> recordInputError(const QString& listKey, const QString& key,
                                        const QString& raw, std::optional<int> index,
                                        const Json& list) {
    Q_UNUSED(listKey);
    const QString text = raw.trimmed();
    if (text.isEmpty()) {
        return QStringLiteral("Campo obrigatório.");
    }
    const QString invalid = QStringLiteral("Introduza um valor válido.");
    // limit is a money amount and may be zero or fractional. next must be a whole number of at
    // least 1.
    if (key == QLatin1String("next") || key == QLatin1String("limit")) {
        const std::optional<double> value =
            key == QLatin1String("limit") ? moneyValue(text) : plainNumber(text);
        if (!value || !std::isfinite(*value) || *value < 0) {
            return invalid;
        }
        if (key == QLatin1String("next")) {
            if (*value < 1 || *value != std::floor(*value)) {
                return invalid;
            }
            // When editing, next may not fall below the stored value: a stored 120 rejects 119 and
            // accepts 120. A stored value that is missing or unparseable counts as 1.
            if (index && list.is_array() && *index >= 0 && *index < int(list.size())) {
                const double stored =
                    plainNumber(memberText(list[std::size_t(*index)], QStringLiteral("next")))
                        .value_or(1);
                if (*value < stored) {
                    return QStringLiteral("A sequência não pode retroceder.");
                }
            }
        }
    }
    // code and prefix must be 2 to 16 uppercase letters, digits or hyphens, so lowercase input is
    // rejected rather than converted. They must also differ from the same member of every other
    // record, the edited record excepted.
    if (key == QLatin1String("code") || key == QLatin1String("prefix")) {
        static const QRegularExpression shape(QStringLiteral("^[A-Z0-9-]{2,16}$"));
        if (!shape.match(text).hasMatch()) {
            return QStringLiteral("Use 2–16 letras maiúsculas, números ou hífen.");
        }
        if (list.is_array()) {
            for (int i = 0; i < int(list.size()); ++i) {
                if (index && *index == i) {
                    continue;
                }
                if (memberText(list[std::size_t(i)], key) == text) {
                    return QStringLiteral("Este identificador já existe.");
                }
            }
        }
    }
    // Reuses the schema rule of the settings phone field but forces it to be required. If the
    // schema has no phone field, no phone check runs.
    if (key == QLatin1String("phone")) {
        if (const SettingField* phone = settingField("phone")) {
            SettingField required = *phone;
            required.required = true;
            if (auto message = validateSetting(required, text)) {
                return message;
            }
        }
    }
    // Each {name} placeholder must be one of the four known variables, and the first unknown one
    // fails the whole body. Empty braces and unclosed braces do not match the pattern and pass.
    if (key == QLatin1String("body")) {
        static const QRegularExpression variable(QStringLiteral("\\{([^}]+)\\}"));
        static const QStringList known = {QStringLiteral("instituicao"), QStringLiteral("cliente"),
                                          QStringLiteral("referencia"), QStringLiteral("valor")};
        auto matches = variable.globalMatch(text);
        while (matches.hasNext()) {
            if (!known.contains(matches.next().captured(1))) {
                return QStringLiteral("A mensagem contém variáveis desconhecidas.");
            }
        }
    }
    return std::nullopt;
}

// limit is shown in the money format of settingMoneyText; its stored text is wrapped back into a
// JSON string before formatting.
QString recordEditorValue(const QString& key, const Json& record) {
    const QString text = memberText(record, key);
    if (key == QLatin1String("limit")) {
        return settingMoneyText(Json(ss(text)));
    }
    return text;
}

// ---- the dialog ----

QCoro::Task<> InstitutionSettingsView::editRecord(QString listKey, std::optional<int> index,
                                                  QStringList keys, QStringList labels) {
    // The QPointer is taken before the co_await, so the code after the dialog can tell whether the
    // controller was destroyed while the dialog was open.
    const ThemeTokens& tokens = activeTokens();
    QPointer<InstitutionSettingsController> controller(&m_controller);
    // The list and record are snapshots taken at open time. Having no index, or an index past the
    // end, starts from an empty record.
    const Json list = m_controller.workingCopy().value(ss(listKey), Json::array());
    const Json record = index && list.is_array() && *index < int(list.size())
                            ? list[std::size_t(*index)]
                            : Json::object();

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("record-editor"));
    body->setMinimumWidth(420);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    struct Input {
        QString key;
        QLineEdit* line = nullptr;
        QPlainTextEdit* text = nullptr;
        AppDropdownBox* box = nullptr;
        QLabel* error = nullptr;
    };
    // The inputs are shared with the apply handler, which outlives this function's loop and reads
    // the widgets when clicked.
    auto inputs = std::make_shared<QList<Input>>();
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys[i];
        // A missing label falls back to the key itself.
        const QString label = i < labels.size() ? labels[i] : key;
        auto* caption = new QLabel(label);
        caption->setTextFormat(Qt::PlainText);
        caption->setObjectName(QStringLiteral("record-label"));
        column->addWidget(caption);
        column->addSpacing(6);
        Input input{key};
        const QString value = recordEditorValue(key, record);
        const QStringList choices = recordChoices(listKey, key, m_controller.workingCopy());
        if (!choices.isEmpty()) {
            input.box = new AppDropdownBox();
            input.box->setObjectName(QStringLiteral("record-") + key);
            input.box->addItems(choices);
            // A stored value that is not among the choices selects the first choice, because
            // indexOf gives -1.
            input.box->setCurrentIndex(std::max(0, int(choices.indexOf(value))));
            column->addWidget(input.box);
        } else {
            // Free-text members get an editor, an optional hint and a hidden error label. Dropdown
            // members get none of these, so recordInputError never runs on them.
            const bool locked = recordMemberLocked(listKey, key, index.has_value());
            QWidget* editor = nullptr;
            if (key == QLatin1String("body")) {
                input.text = new QPlainTextEdit(value);
                const int line = input.text->fontMetrics().lineSpacing();
                // The body editor is sized between three and six text lines, plus 20 pixels.
                input.text->setMinimumHeight(line * 3 + 20);
                input.text->setMaximumHeight(line * 6 + 20);
                input.text->setReadOnly(locked);
                editor = input.text;
            } else {
                input.line = new QLineEdit(value);
                // Locked members are read-only, but they are still validated, submitted and
                // rewritten with their current value.
                input.line->setReadOnly(locked);
                if (key == QLatin1String("limit")) {
                    input.line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                    // limit is typed through the shared money formatter, and its text is converted
                    // back with settingMoneyValue after the dialog closes.
                    FormattedInput::attach(input.line, MoneyInputFormatter::instance());
                }
                editor = input.line;
            }
            editor->setObjectName(QStringLiteral("record-") + key);
            column->addWidget(editor);
            QString note;
            if (locked) {
                note = QStringLiteral("Identificador de referência preservado");
            } else if (key == QLatin1String("body")) {
                note = QStringLiteral("Variáveis: {instituicao}, {cliente}, {referencia}, {valor}");
            }
            if (!note.isEmpty()) {
                auto* hint = new QLabel(note);
                hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens.muted)));
                column->addWidget(hint);
            }
            input.error = new QLabel();
            input.error->setTextFormat(Qt::PlainText);
            input.error->setObjectName(QStringLiteral("record-error-") + key);
            input.error->setStyleSheet(
                QStringLiteral("color: %1;").arg(cssColor(tokens.scheme.error)));
            input.error->setWordWrap(true);
            input.error->hide();
            column->addWidget(input.error);
        }
        column->addSpacing(18);
        inputs->append(input);
    }

    auto* cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("record-cancel"));
    auto* apply = new QPushButton(QStringLiteral("Aplicar ao rascunho"));
    apply->setObjectName(QStringLiteral("record-apply"));
    apply->setProperty("kind", QStringLiteral("filled"));
    auto* dialog = new PremiumDialog(
        DialogContext(this),
        (index ? QStringLiteral("Editar") : QStringLiteral("Adicionar")) + QStringLiteral(" · ") +
            settingsLabel(listKey),
        body, {cancel, apply},
        QStringLiteral("As alterações ficam no rascunho até guardar as definições."),
        fluentIcon(QStringLiteral("Edit24Regular")), 760);
    // Cancel closes with an empty QVariant, which the map type check below treats as no change.
    connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->closeWith(QVariant()); });
    // list and index are captured by value, so validation compares against the open-time snapshot.
    // Every free-text input is checked even after a failure, so all errors show at once, and the
    // dialog closes with the value map only when none failed.
    connect(apply, &QPushButton::clicked, dialog, [dialog, inputs, listKey, index, list] {
        QVariantMap values;
        bool valid = true;
        for (const Input& input : *inputs) {
            QString text;
            if (input.box != nullptr) {
                // Dropdown values are taken as shown, without validation.
                values.insert(input.key, input.box->currentText());
                continue;
            }
            text = input.line != nullptr ? input.line->text() : input.text->toPlainText();
            text = text.trimmed();
            const auto message = recordInputError(listKey, input.key, text, index, list);
            input.error->setText(message.value_or(QString()));
            input.error->setVisible(message.has_value());
            valid = valid && !message;
            values.insert(input.key, text);
        }
        if (valid) {
            dialog->closeWith(values);
        }
    });
    const QVariant result = co_await showPremiumDialog(dialog);
    // Stops when the dialog was cancelled or closed without values, or when the controller went
    // away during the dialog.
    if (!controller || result.typeId() != QMetaType::QVariantMap) {
        co_return;
    }
    const QVariantMap values = result.toMap();
    Json changes = Json::object();
    // Every key is written, including locked and unchanged members.
    for (const QString& key : keys) {
        const QString text = values.value(key).toString();
        if (key == QLatin1String("limit")) {
            const std::optional<Json> amount = settingMoneyValue(text);
            // A parseable limit is stored as the text form of the normalised amount; otherwise the
            // typed text is kept.
            changes[ss(key)] = amount ? ss(textForm(*amount)) : ss(text);
        } else {
            // Other values are stored as strings, so numeric members such as next become text.
            changes[ss(key)] = ss(text);
        }
    }
    // The update applies to the live working copy, which may differ from the snapshot the dialog
    // was opened with.
    controller->updateWorkingCopy([&](Json& working) {
        Json& target = working[ss(listKey)];
        // A missing or non-array list is replaced by an empty array before any change.
        if (!target.is_array()) {
            target = Json::array();
        }
        // With no index the record is appended. An index at or beyond the current size, as when
        // the list shrank while the dialog was open, changes nothing.
        if (!index) {
            target.push_back(changes);
        } else if (*index < int(target.size())) {
            // Merging keeps the members this dialog did not edit. An entry that is not an object
            // is replaced by the edited members alone.
            Json merged = target[std::size_t(*index)].is_object() ? target[std::size_t(*index)]
                                                                  : Json::object();
            for (auto it = changes.begin(); it != changes.end(); ++it) {
                merged[it.key()] = it.value();
            }
            target[std::size_t(*index)] = merged;
        }
    });
}
