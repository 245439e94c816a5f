/*
 * Builds, checks and converts a generic record entry form described by a list of Field.
 * RecordFormRules holds the rules that read no widgets: whether the layout is wide, how
 * consecutive short fields share a row, per-field validation, conversion of the texts into a JSON
 * object, and cross-field checks on that object. RecordForm makes one control per field: a
 * dropdown, a multi-line text box, or an IconInput line that may open a record or date picker.
 * Resource fields keep their chosen ids in m_resourceIds, apart from the shown labels. On submit
 * every field is validated and marked, the values are converted, and the form either closes
 * accepted or runs the save callback while staying open; form() presents it and returns the JSON.
 */
#include "kit/record_form.h"

#include "theme/app_theme.h"
#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "core/domain/record_code.h"
#include "kit/app_dropdown.h"
#include "kit/date_picker_field.h"
#include "kit/dialog_panel.h"
#include "kit/equal_button_group.h"
#include "kit/field_grid.h"
#include "kit/form_dialog.h"
#include "kit/icon_input.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "kit/money_input_formatter.h"
#include "kit/picker.h"
#include "kit/snack_bar.h"
#include "kit/titled_panel.h"
#include "kit/transparent_scroll.h"
#include "kit/upper_case_formatter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

namespace {

QString selectedRecordText() {
    return QStringLiteral("Registo seleccionado");
}

// A free text of several lines.
bool isMultiLine(const Field& field) {
    // Needs more than one line, the text type, and neither options nor resource; a text field with
    // options becomes a dropdown instead.
    return field.lines > 1 && field.type == QLatin1String("text") && !field.options &&
           !field.resource;
}

bool isShort(const Field& field) {
    // Multi-line text is never short. Other fields are short if they are not text, have options,
    // or have a key that isShortTextKey accepts.
    return !isMultiLine(field) && (field.type != QLatin1String("text") ||
                                   field.options.has_value() || isShortTextKey(field.key));
}

std::optional<qint64> parseInteger(const QString& text) {
    // The pattern admits only an optional sign and digits, so toLongLong sees no spaces or other
    // forms; too many digits overflow, ok is false, and the result is nullopt.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool isCanonicalUuid(const QString& text) {
    // Only the hyphenated 8-4-4-4-12 hex form of either case, with nothing around it.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-"
                       "[0-9a-fA-F]{12}$"));
    return pattern.match(text).hasMatch();
}

// Style sheets do not re-evaluate selectors on a dynamic property change; unpolishing and
// polishing again applies the "error" property's rules.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

QString resourceLabel(const Json& record) {
    // A non-null name wins; otherwise recordCode looks at code, reference and number, with an
    // empty fallback.
    if (record.is_object()) {
        const auto name = record.find("name");
        if (name != record.end() && !name->is_null()) {
            return textForm(*name);
        }
    }
    return recordCode(
        record, {QStringLiteral("code"), QStringLiteral("reference"), QStringLiteral("number")},
        QString());
}

namespace RecordFormRules {

bool isWide(qsizetype fieldCount, int windowWidth) {
    // More than four fields and a window at least 720 wide: 5 fields at 800 is wide, while 4
    // fields never are.
    return fieldCount > 4 && windowWidth >= 720;
}

QList<QList<int>> groups(const QList<Field>& fields, bool wide) {
    QList<QList<int>> result;
    bool previousShort = false;
    for (int i = 0; i < fields.size(); ++i) {
        // Merging only happens in the wide layout; otherwise every field gets its own group.
        const bool shortField = wide && isShort(fields[i]);
        if (shortField && previousShort) {
            // Consecutive short fields join the current group, with no cap on its size. Wide
            // fields [long text, date, money, long text] give [[0], [1, 2], [3]].
            result.back().append(i);
        } else {
            result.append({i});
        }
        previousShort = shortField;
    }
    return result;
}

std::optional<QString> validateField(const Field& field, const QString& value,
                                     const QString& resourceId) {
    // Checks run in order on the trimmed text, and the first failing one's message is returned. An
    // empty optional field passes every check.
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        if (field.optional) {
            return std::nullopt;
        }
        return QStringLiteral("Preencha este campo.");
    }
    // A resource field is judged by the stored id, not the label shown in its input.
    if (field.resource && !isCanonicalUuid(resourceId)) {
        return QStringLiteral("Seleccione um registo válido.");
    }
    if (isEmailKey(field.key)) {
        static const QRegularExpression email(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"),
                                              QRegularExpression::UseUnicodePropertiesOption);
        if (!email.match(text).hasMatch()) {
            return QStringLiteral("Introduza um endereço de email válido.");
        }
    }
    if (isPhoneKey(field.key)) {
        // Spaces and hyphens are dropped before matching, so "84 123-4567" is checked as
        // "841234567".
        QString compact;
        for (QChar c : text) {
            if (!c.isSpace() && c != QLatin1Char('-')) {
                compact.append(c);
            }
        }
        static const QRegularExpression phone(QStringLiteral("^(?:\\+?258)?8[2-7][0-9]{7}$"));
        if (!phone.match(compact).hasMatch()) {
            return QStringLiteral("Introduza um telefone moçambicano válido.");
        }
    }
    const QString& type = field.type;
    if (type == QLatin1String("date") && !readIsoDate(text)) {
        return QStringLiteral("Seleccione uma data válida.");
    }
    if (type == QLatin1String("int")) {
        const auto number = parseInteger(text);
        // "int" needs 1 or more, while "nonNegativeInt" also accepts 0; non-numeric text or text
        // that overflows fails both.
        if (!number || *number < 1) {
            return QStringLiteral("Introduza um número inteiro positivo.");
        }
    }
    if (type == QLatin1String("nonNegativeInt")) {
        const auto number = parseInteger(text);
        if (!number || *number < 0) {
            return QStringLiteral("Introduza um número inteiro igual ou superior a zero.");
        }
    }
    if (type == QLatin1String("money") || type == QLatin1String("rate")) {
        qint64 cents = 0;
        try {
            // Money::parse signals unreadable text with FormatError, which is turned into a
            // message here.
            cents = Money::parse(text).cents();
        } catch (const FormatError&) {
            return QStringLiteral("Introduza um valor válido com até duas casas decimais.");
        }
        if (cents < 0) {
            return QStringLiteral("O valor não pode ser negativo.");
        }
        // A rate is in hundredths of a percent: up to 1000,00 per cent.
        if (type == QLatin1String("rate") && cents > 100000) {
            return QStringLiteral("Introduza uma percentagem válida.");
        }
    }
    // Key-based minimum lengths, counted in QString units of the trimmed text.
    if (isDocumentKey(field.key) && text.size() < 3) {
        return QStringLiteral("Introduza um documento válido.");
    }
    if (isNameKey(field.key) && text.size() < 2) {
        return QStringLiteral("Introduza um nome válido.");
    }
    if (const auto limits = lengthLimits(field.key)) {
        // Bounds are inclusive; a value exactly at either limit passes.
        if (text.size() < limits->first || text.size() > limits->second) {
            return QStringLiteral("Use entre %1 e %2 caracteres.")
                .arg(limits->first)
                .arg(limits->second);
        }
    }
    return std::nullopt;
}

Json result(const QList<Field>& fields, const QHash<QString, QString>& texts,
            const QHash<QString, QString>& resourceIds) {
    // Builds the object from validated texts; a conversion that still fails throws FormatError.
    // Resource fields take the stored id untrimmed, other fields take their trimmed text.
    // Uppercasing happens before the empty check, and empty optional fields are left out of the
    // object.
    Json values = Json::object();
    for (const Field& field : fields) {
        QString raw =
            field.resource ? resourceIds.value(field.key) : texts.value(field.key).trimmed();
        if (upperCases(field)) {
            raw = raw.toUpper();
        }
        if (field.optional && raw.isEmpty()) {
            continue;
        }
        const std::string key = ss(field.key);
        const QString& type = field.type;
        if (type == QLatin1String("money") || type == QLatin1String("rate")) {
            // Money and rate values are stored as whole cents from Money::parse.
            values[key] = Money::parse(raw).cents();
        } else if (type == QLatin1String("int") || type == QLatin1String("nonNegativeInt")) {
            const auto number = parseInteger(raw);
            if (!number) {
                throw FormatError(QStringLiteral("Introduza um número inteiro."));
            }
            values[key] = *number;
        } else if (type == QLatin1String("bool")) {
            // Only the exact text "true" gives true; any other value gives false.
            values[key] = raw == QLatin1String("true");
        } else if (type == QLatin1String("date")) {
            const auto date = readIsoDate(raw);
            if (!date) {
                throw FormatError(QStringLiteral("Seleccione uma data válida."));
            }
            // Dates are stored in the form dateOnly writes, whatever form readIsoDate accepted.
            values[key] = ss(dateOnly(*date));
        } else {
            values[key] = ss(raw);
        }
    }
    return values;
}

std::optional<QString> validateResult(const Json& result) {
    // Checks across fields of the converted object. A rejected stage or decision requires a
    // non-blank reason. The minimum and maximum are compared only when both are numbers: a minimum
    // of 5000 with a maximum of 2000 is refused.
    const QString reason = textForm(member(result, "reason")).trimmed();
    if (textForm(member(result, "stage")) == QLatin1String("rejected") && reason.isEmpty()) {
        return QStringLiteral("Indique o motivo da recusa.");
    }
    if (textForm(member(result, "decision")) == QLatin1String("rejected") && reason.isEmpty()) {
        return QStringLiteral("Indique o motivo da decisão.");
    }
    // The shorter key wins when present; otherwise the longer spelling is read.
    const Json& minimum = result.contains("minAmountCents") ? member(result, "minAmountCents")
                                                            : member(result, "minimumAmountCents");
    const Json& maximum = result.contains("maxAmountCents") ? member(result, "maxAmountCents")
                                                            : member(result, "maximumAmountCents");
    if (minimum.is_number() && maximum.is_number() &&
        minimum.get<double>() > maximum.get<double>()) {
        return QStringLiteral("O valor mínimo não pode ser superior ao valor máximo.");
    }
    return std::nullopt;
}

IconGlyph icon(const Field& field) {
    const QString& key = field.key;
    const auto is = [&key](std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            if (key == QLatin1String(k)) {
                return true;
            }
        }
        return false;
    };
    const char* name = "TextField24Regular";
    // Type and resource checks come before the key checks, so a date field keyed "name" still gets
    // the calendar icon; unmatched fields keep the text-field icon.
    if (field.type == QLatin1String("date")) {
        name = "CalendarLtr24Regular";
    } else if (field.type == QLatin1String("money") || field.type == QLatin1String("rate")) {
        name = "Payment24Regular";
    } else if (field.resource) {
        name = "Search24Regular";
    } else if (is({"name", "representative", "managerName"})) {
        name = "Person24Regular";
    } else if (is({"legalName", "tradingName"})) {
        name = "Briefcase24Regular";
    } else if (is({"email", "managerEmail"})) {
        name = "Mail24Regular";
    } else if (is({"phone", "telephone", "contact"})) {
        name = "Call24Regular";
    } else if (is({"document", "taxNumber", "registrationNumber", "licenseNumber"})) {
        name = "ContactCard24Regular";
    } else if (is({"location", "address", "city", "documentIssuedPlace"})) {
        name = "Location24Regular";
    } else if (is({"activity"})) {
        name = "Briefcase24Regular";
    } else if (is({"dependents"})) {
        name = "People24Regular";
    } else if (is({"gender", "maritalStatus"})) {
        name = "Person24Regular";
    }
    return fluentIcon(QLatin1String(name));
}

} // namespace RecordFormRules

RecordForm::RecordForm(const DialogContext& context, Repository& repository, QString title,
                       QList<Field> fields)
    : KitDialog(context), m_repository(&repository) {
    setObjectName(QStringLiteral("record-form"));
    const ThemeTokens& t = activeTokens();
    // The fields are moved into the inputs; specs is a copy for the rule functions, which take
    // plain Field lists.
    for (Field& field : fields) {
        m_inputs.append(Input{std::move(field)});
    }
    QList<Field> specs;
    for (const Input& input : m_inputs) {
        specs.append(input.field);
    }
    // Decided from the window width at construction and not revisited afterwards.
    m_wide = RecordFormRules::isWide(specs.size(), mediaSize().width());
    m_groups = RecordFormRules::groups(specs, m_wide);

    const TitledPanel frame = titledPanel(this, title, QStringLiteral("record-form-title"),
                                          QMargins(24, 22, 24, 20), DialogTitleSize::form);
    DialogPanel* panel = frame.panel;
    QVBoxLayout* column = frame.column;
    QLabel* heading = frame.title;
    column->addSpacing(4);
    QLabel* note = kitLabel(QStringLiteral("Os campos marcados com * são obrigatórios."), 12.5, 400,
                            t.muted, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, panel);
    note->setObjectName(QStringLiteral("record-form-note"));
    column->addWidget(note);
    column->addSpacing(18);

    auto* body = new QWidget();
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* groupsColumn = new QVBoxLayout(body);
    // Room for the focus outline at the edges of the scrolled column.
    groupsColumn->setContentsMargins(2, 2, 2, 2);
    groupsColumn->setSpacing(14);
    for (const QList<int>& group : m_groups) {
        QList<QWidget*> children;
        for (int index : group) {
            children.append(buildField(index));
        }
        // A group of one field gets one column; a merged group gets three columns, 12 apart
        // horizontally and 14 vertically.
        groupsColumn->addWidget(new FieldGrid(children, group.size() == 1 ? 1 : 3, 12, 14, body));
    }
    groupsColumn->addStretch(1);
    const int width = contentWidth();
    // 4 more than the content width, for the 2-pixel margin on each side.
    body->setFixedWidth(width + 4);

    QScrollArea* scroll = transparentScroll(body, panel);
    scroll->setObjectName(QStringLiteral("record-form-scroll"));
    scroll->setFixedWidth(width + 4 + 12);
    column->addWidget(scroll, 1);
    column->addSpacing(18);

    auto* actions = new EqualButtonGroup(WrapAlignment::end, panel);
    actions->buttonLayout()->setSpacing(12);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), panel);
    cancel->setObjectName(QStringLiteral("record-form-cancel"));
    // Neither button becomes the dialog's default when focused, so Enter does not press it.
    cancel->setAutoDefault(false);
    cancel->setCursor(Qt::PointingHandCursor);
    auto* proceed = new QPushButton(defaultConfirmText(), panel);
    proceed->setObjectName(QStringLiteral("record-form-submit"));
    proceed->setProperty("kind", "filled");
    proceed->setAutoDefault(false);
    proceed->setCursor(Qt::PointingHandCursor);
    actions->addButton(cancel);
    actions->addButton(proceed);
    column->addWidget(actions);
    m_cancel = cancel;
    m_proceed = proceed;
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(proceed, &QPushButton::clicked, this, &RecordForm::submit);

    const QMargins room = DialogPanel::shadowRoom();
    // The scroll width plus 48 for the column's 24 left and right margins, plus the shadow room on
    // both sides.
    panel->setFixedWidth(width + 4 + 12 + 48 + room.left() + room.right());
    m_body = body;
    m_scroll = scroll;
    // Everything but the scroll area: heading, note, the 4, 18 and 18 spacings, the actions, 42
    // for the column's top and bottom margins, and the shadow room. fitHeight subtracts it from
    // the window height.
    m_chrome = heading->heightForWidth(width) + note->heightForWidth(width) + 4 + 18 + 18 +
               actions->heightForWidth(width) + 42 + room.top() + room.bottom();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    // The first fit; submit calls fitHeight again when error labels change the body's height.
    fitHeight();
}

QString RecordForm::defaultConfirmText() {
    return QStringLiteral("Continuar");
}

void RecordForm::setConfirmText(const QString& text) {
    // An empty text restores "Continuar".
    m_proceed->setText(text.isEmpty() ? defaultConfirmText() : text);
}

void RecordForm::fitHeight() {
    // Measured with the style applied: the inputs' heights come from the style sheet.
    m_body->ensurePolished();
    const int width = contentWidth() + 4;
    // A non-positive heightForWidth falls back to the body's size hint.
    const int bodyHeight = m_body->heightForWidth(width) > 0 ? m_body->heightForWidth(width)
                                                             : m_body->sizeHint().height();
    // Up to 92 % of the window height minus the chrome, never under 160. A 1000-tall window with
    // chrome 300 gives 920 − 300 = 620.
    const int available = std::max(160, static_cast<int>(mediaSize().height() * 0.92) - m_chrome);
    const int height = std::min(bodyHeight, available);
    // Returns early when the height is unchanged, which avoids a needless resize and recentring of
    // a visible form.
    if (m_scroll->minimumHeight() == height && m_scroll->maximumHeight() == height) {
        return;
    }
    m_scroll->setFixedHeight(height);
    if (isVisible()) {
        // Grow about the same centre.
        const QPoint centre = geometry().center();
        adjustSize();
        move(centre - rect().center());
    }
}

// Builds one field's column: caption, control and a hidden error label. It stores the control and
// error label in the Input so valueOf and showError can reach them; required fields get " *" after
// the caption.
QWidget* RecordForm::buildField(int index) {
    Input& input = m_inputs[index];
    const Field& field = input.field;
    const ThemeTokens& t = activeTokens();
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("field-%1-box").arg(field.key));
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* caption =
        kitLabel(field.optional ? field.label : field.label + QStringLiteral(" *"), 13, 500,
                 t.scheme.onSurfaceVariant, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, box);
    caption->setObjectName(QStringLiteral("field-%1-caption").arg(field.key));
    column->addWidget(caption);

    const QString name = QStringLiteral("field-%1").arg(field.key);
    const IconGlyph glyph = RecordFormRules::icon(field);
    if (field.options) {
        auto* dropdown = new AppDropdownBox(box);
        dropdown->setObjectName(name);
        dropdown->setLeadingIcon(glyph, 17);
        for (const auto& [value, label] : *field.options) {
            dropdown->addItem(label, value);
        }
        dropdown->setPlaceholderText(field.hint.value_or(QString()));
        // An empty initial value, or one matching no option, leaves no selection and shows the
        // placeholder.
        dropdown->setCurrentIndex(field.initial.isEmpty() ? -1 : dropdown->findData(field.initial));
        caption->setBuddy(dropdown);
        input.control = dropdown;
    } else if (isMultiLine(field)) {
        auto* text = new QPlainTextEdit(box);
        text->setObjectName(name);
        text->setTabChangesFocus(true);
        text->setPlaceholderText(field.hint.value_or(QString()));
        text->setPlainText(field.initial);
        // The height of its lines inside the input's padding and border, as the style sets them.
        text->ensurePolished();
        const QFontMetrics metrics(text->font());
        const int margin = static_cast<int>(text->document()->documentMargin());
        // Fits exactly field.lines lines plus the padding 8, border 1 and document margin on each
        // side. A line spacing of 18, 4 lines and a margin of 4 give 72 + 26 = 98.
        text->setFixedHeight(metrics.lineSpacing() * field.lines + 2 * (8 + 1 + margin));
        caption->setBuddy(text);
        input.control = text;
    } else {
        const bool date = !field.resource && field.type == QLatin1String("date");
        // Date fields end in a chevron; read-only inputs open their chooser on a click.
        auto* line = new IconInput(
            glyph,
            date ? std::optional(fluentIcon(QStringLiteral("ChevronDown12Regular"))) : std::nullopt,
            12, box);
        line->setObjectName(name);
        line->setPlaceholderText(field.hint.value_or(QString()));
        caption->setBuddy(line);
        input.control = line;
        // The activation lambdas and the coroutines hold this guard, so they can see whether the
        // line was destroyed before they write to it.
        QPointer<QLineEdit> target(line);
        if (field.resource) {
            line->setReadOnly(true);
            line->setCursor(Qt::PointingHandCursor);
            if (!field.initial.isEmpty()) {
                // The line shows initialLabel or the generic text, while the id itself goes into
                // m_resourceIds for validation and for the result.
                line->setText(field.initialLabel.value_or(selectedRecordText()));
                m_resourceIds.insert(field.key, field.initial);
            }
            const QString key = field.key;
            const QString resource = *field.resource;
            const QString title = field.label;
            // Activation starts the picker detached; pickRecord applies the choice only if the
            // form and line are still there.
            line->onActivate = [this, target, key, resource, title] {
                detached(pickRecord(target, key, resource, title),
                         QStringLiteral("record form picker"));
            };
        } else if (date) {
            line->setReadOnly(true);
            line->setCursor(Qt::PointingHandCursor);
            line->setText(field.initial);
            const QString label = field.label;
            line->onActivate = [this, target, label] {
                detached(pickDate(target, label), QStringLiteral("record form date"));
            };
        } else {
            // An uppercasing field also shows its initial value in upper case, matching what
            // result will send.
            line->setText(upperCases(field) ? field.initial.toUpper() : field.initial);
            const QString& type = field.type;
            if (type == QLatin1String("money") || type == QLatin1String("rate") ||
                type == QLatin1String("int") || type == QLatin1String("nonNegativeInt")) {
                line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            } else if (isEmailKey(field.key)) {
                line->setInputMethodHints(Qt::ImhEmailCharactersOnly);
            } else if (isPhoneKey(field.key)) {
                line->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            }
            if (type == QLatin1String("money")) {
                // Only "money" gets the money formatter; "rate" uses the same parsing but no
                // formatter.
                FormattedInput::attach(line, MoneyInputFormatter::instance());
            } else if (upperCases(field)) {
                line->setInputMethodHints(line->inputMethodHints() | Qt::ImhPreferUppercase);
                FormattedInput::attach(line, UpperCaseFormatter::instance());
            }
        }
    }
    column->addWidget(input.control);
    // Hidden until showError gives it a message.
    input.error = kitLabel(QString(), 12, 500, activeTokens().status.danger,
                           Qt::AlignLeft | Qt::AlignTop, std::nullopt, box);
    input.error->setObjectName(QStringLiteral("field-%1-error").arg(field.key));
    input.error->hide();
    column->addWidget(input.error);
    column->addStretch(1);
    return box;
}

QString RecordForm::valueOf(const Input& input) const {
    if (auto* dropdown = qobject_cast<AppDropdownBox*>(input.control)) {
        // No selection reads as an empty string, so a required dropdown fails with "Preencha este
        // campo."
        return dropdown->currentIndex() < 0 ? QString() : dropdown->currentData().toString();
    }
    if (auto* line = qobject_cast<QLineEdit*>(input.control)) {
        return line->text();
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(input.control)) {
        return text->toPlainText();
    }
    return {};
}

QString RecordForm::text(const QString& key) const {
    // Searches from the end, so with duplicate keys the last field's value is returned.
    for (qsizetype i = m_inputs.size() - 1; i >= 0; --i) {
        if (m_inputs[i].field.key == key) {
            return valueOf(m_inputs[i]);
        }
    }
    return {};
}

void RecordForm::showError(Input& input, const std::optional<QString>& message) {
    input.error->setText(message.value_or(QString()));
    input.error->setVisible(message.has_value());
    // The control's "error" property drives its style; the repolish makes the change show.
    input.control->setProperty("error", message.has_value());
    repolish(input.control);
}

void RecordForm::submit() {
    if (QWidget* focused = focusWidget()) {
        focused->clearFocus();
    }
    bool valid = true;
    QHash<QString, QString> texts;
    // Every field is validated and marked, not just the first invalid one, so all errors appear at
    // once.
    for (Input& input : m_inputs) {
        const QString value = valueOf(input);
        texts.insert(input.field.key, value);
        const auto message = RecordFormRules::validateField(input.field, value,
                                                            m_resourceIds.value(input.field.key));
        showError(input, message);
        valid = valid && !message;
    }
    if (!valid) {
        // The error labels just shown change the body's height.
        fitHeight();
        return;
    }
    QList<Field> fields;
    for (const Input& input : m_inputs) {
        fields.append(input.field);
    }
    Json values;
    try {
        // A conversion failure here ends the submit quietly, with the form left open and no
        // message.
        values = RecordFormRules::result(fields, texts, m_resourceIds);
    } catch (const std::exception&) {
        return;
    }
    if (const auto message = RecordFormRules::validateResult(values)) {
        // Cross-field problems belong to no single input, so they appear as a snack bar over the
        // parent window.
        SnackBar::hideCurrent();
        showSnackBar(DialogContext(parentWidget()), *message);
        return;
    }
    // Stored before closing or saving, so form() can read it after acceptance.
    m_result = values;
    if (!m_save) {
        done(QDialog::Accepted);
        return;
    }
    // Both buttons are handed to saveWhileOpen; the lambda holds copies of the save callback and
    // the values.
    saveWhileOpen(this, {m_cancel, m_proceed},
                  [save = m_save, values = std::move(values)] { return save(values); });
}

// A picker closed by this form's destruction resumes while it is being torn down.
RecordForm::~RecordForm() {
    // QPointer guards clear only in the QObject destructor, which runs after this body, so
    // pickRecord and pickDate rely on m_open in between.
    m_open = false;
}

void RecordForm::done(int result) {
    // Marked closed before closing, so a picker that completes afterwards does not write into the
    // form.
    m_open = false;
    KitDialog::done(result);
}

QCoro::Task<> RecordForm::pickRecord(QPointer<QLineEdit> target, QString key, QString resource,
                                     QString title) {
    QPointer<RecordForm> self(this);
    const std::optional<Json> record =
        co_await showPicker(DialogContext(this), *m_repository, resource, title);
    // The choice is dropped if the form was destroyed or closed, the picker closed with nothing,
    // or the line is gone.
    if (!self || !m_open || !record || !target) {
        co_return;
    }
    // The id is stored as text; validation later requires the canonical hyphenated form.
    m_resourceIds.insert(key, textForm(member(*record, "id")));
    const QString label = resourceLabel(*record);
    target->setText(label.isEmpty() ? selectedRecordText() : label);
}

QCoro::Task<> RecordForm::pickDate(QPointer<QLineEdit> target, QString label) {
    QPointer<RecordForm> self(this);
    const QDate today = Clock::today();
    const QDate first(1900, 1, 1);
    // Dates from 1 January 1900 to 31 December of the year 100 years after today.
    const QDate last(today.year() + 100, 12, 31);
    // Unreadable or empty text starts the picker at today.
    const QDate initial = readIsoDate(target->text()).value_or(today);
    const std::optional<QDate> picked =
        co_await showDatePicker(DialogContext(this), initial, first, last, label);
    if (!self || !m_open || !picked || !target) {
        co_return;
    }
    // Written in the dateOnly form that validateField and result read back; the selection is
    // cleared afterwards.
    target->setText(dateOnly(*picked));
    target->deselect();
}

QCoro::Task<std::optional<Json>> form(DialogContext context, Repository& repository, QString title,
                                      QList<Field> fields, RecordFormSave save,
                                      QString confirmText) {
    // Held by QPointer because the dialog may be deleted while presented.
    QPointer<RecordForm> dialog(
        new RecordForm(context, repository, std::move(title), std::move(fields)));
    // Without a save callback, a valid submit closes the form accepted directly.
    dialog->setSave(std::move(save));
    dialog->setConfirmText(confirmText);
    const int result = co_await presentDialog(dialog);
    // A deleted or rejected dialog completes with no value.
    if (!dialog || result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    co_return std::optional<Json>(dialog->result());
}
