/*
 * Builds, refreshes and writes back the editors of the institution settings form.
 * SettingsSectionCard keeps one slot per schema field and gets each widget from
 * InstitutionSettingsView::fieldEditor, which picks a switch, dropdown, date, colour, icon-colours
 * or text editor. On refresh a slot is rebuilt only when its revision fell behind the
 * controller's; otherwise only its error message and a switch's checked state follow the working
 * copy. Edits go back through textChanged, dropdownChanged, applyColor and pickDate.
 * changeWorkingCopy records which keys a revision-raising change rewrote, so editorCurrent can
 * keep the editors it left alone, and sets m_editingKey so place() defers deleting the editor
 * whose own signal caused the rebuild.
 */
#include "theme/app_theme.h"
#include "core/async/detached.h"
#include "kit/app_dropdown.h"
#include "kit/color_picker.h"
#include "kit/date_picker_field.h"
#include "kit/field_grid.h"
#include "kit/money_input_formatter.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/icon_colors_editor.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/presentation/settings_panels.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A named palette option. Choosing it in the "palette" dropdown writes these colours into the
// working copy.
struct PalettePreset {
    const char* name;
    const char* primary;
    const char* secondary;
    const char* accent;
    const char* sidebar;
    const char* gradientStart; // null: left as it was
    // Read only when gradientStart is set, so in kPresets the two are null together.
    const char* gradientEnd;
};

// Searched by display name in dropdownChanged. The first four entries also set both sidebar
// gradient colours; the others leave them as they are.
const PalettePreset kPresets[] = {
    {"Apple · Azul", "#007AFF", "#1C1C1E", "#5856D6", "#007AFF", "#007AFF", "#5856D6"},
    {"Apple · Verde", "#34C759", "#1C1C1E", "#30B0C7", "#248A3D", "#34C759", "#30B0C7"},
    {"Apple · Laranja", "#FF9500", "#1C1C1E", "#FF2D55", "#C93400", "#FF9500", "#FF2D55"},
    {"Apple · Grafite", "#8E8E93", "#1C1C1E", "#007AFF", "#1C1C1E", "#3A3A3C", "#1C1C1E"},
    {"Tolvenar", "#007AFF", "#1D1D1F", "#FF9500", "#007AFF", nullptr, nullptr},
    {"Oceano", "#0A66C2", "#0B1F33", "#00B4D8", "#0A66C2", nullptr, nullptr},
    {"Floresta", "#1E7F4F", "#14281D", "#F2C94C", "#1E7F4F", nullptr, nullptr},
    {"Terracota", "#C4553A", "#3B1F17", "#E9B44C", "#9C4A35", nullptr, nullptr},
    {"Ameixa", "#6B2E7E", "#24122B", "#FF6B9A", "#6B2E7E", nullptr, nullptr},
    {"Meia-noite", "#3B5BDB", "#0B1220", "#FAB005", "#1B2A4A", nullptr, nullptr},
    {"Moçambique", "#009A44", "#111111", "#FCE100", "#009A44", nullptr, nullptr},
};

// Keys whose text editor is a QPlainTextEdit instead of a one-line QLineEdit. The function-local
// static builds the list once and returns it by reference.
const QStringList& multiLineKeys() {
    static const QStringList keys = {QStringLiteral("legalText"), QStringLiteral("documentNotes"),
                                     QStringLiteral("requiredDocuments"),
                                     QStringLiteral("eligibility"), QStringLiteral("creditStates")};
    return keys;
}

// A missing key and a null value both give an empty string, so editors cannot tell them apart. Any
// other value goes through textForm.
QString valueText(const Json& settings, const QString& key) {
    const std::string k = ss(key);
    if (!settings.contains(k) || settings[k].is_null()) {
        return {};
    }
    return textForm(settings[k]);
}

// The " *" mark is added only when the caller asks for it and the field is required. Date, colour
// and text editors ask for it; dropdowns and switches use the bare label.
QString captionOf(const SettingField& field, bool marked) {
    return field.labelText() + (marked && field.required ? QStringLiteral(" *") : QString());
}

// Plain-text format keeps a label that contains markup characters from being read as rich text.
QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("field-label"));
    QFont font = label->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// The object name is what later lookups use: refresh() finds the "field-error" note through
// findChild to change its text and visibility.
QLabel* smallNote(const QString& text, const QColor& color, const QString& name) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    return label;
}

// Returns the holder itself, so a caller can create, lay out and keep the widget in one
// expression.
QWidget* column(QWidget* holder) {
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return holder;
}

} // namespace

// ---- section card ----

SettingsSectionCard::SettingsSectionCard(InstitutionSettingsView& screen,
                                         const SettingsSection& section, QWidget* parent)
    : QFrame(parent), m_screen(screen) {
    // Each slot starts with no editor and revision -1, so the first refresh() places every editor.
    // Each slot keeps a pointer into section.fields, so the section must outlive the card. The
    // holders stay in the grid for the card's whole life; only the editors inside them are
    // swapped.
    const ThemeTokens& tokens = activeTokens();
    setProperty("card", true);
    setObjectName(QStringLiteral("section-") + settingText(section.title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(6);
    layout->addWidget(settingsTextLabel(settingText(section.title), 16, 600, tokens.ink));
    layout->addWidget(settingsTextLabel(settingText(section.description), 13, 400, tokens.muted));
    layout->addSpacing(12);
    QList<QWidget*> holders;
    for (const SettingField& field : section.fields) {
        auto* holder = new QWidget();
        holder->setObjectName(QStringLiteral("field-slot"));
        auto* slotLayout = new QVBoxLayout(holder);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        holders.append(holder);
        m_slots.append(Slot{&field, holder, nullptr});
    }
    m_grid = new FieldGrid(holders, screen.gridColumns(), 16, 20);
    m_grid->setObjectName(QStringLiteral("section-grid"));
    layout->addWidget(m_grid);
}

// Only the column count follows the width; editors are not rebuilt.
void SettingsSectionCard::relayout() {
    m_grid->setColumns(m_screen.gridColumns());
}

// Replaces the slot's editor with a fresh one. It records the controller's revision and the
// field's message so that refresh() can tell later whether the slot fell behind.
void SettingsSectionCard::place(Slot& slot) {
    if (slot.editor) {
        slot.holder->layout()->removeWidget(slot.editor);
        // The editor with the editing key is the one whose signal is still running the change.
        // Deleting it now would destroy the sender mid-call, so it is hidden and unparented at
        // once and freed by deleteLater.
        if (slot.field->keyText() == m_screen.editingKey()) {
            // The editor whose change replaced it is still on the stack: it goes later.
            slot.editor->hide();
            slot.editor->setParent(nullptr);
            slot.editor->deleteLater();
        } else {
            delete slot.editor.data();
        }
    }
    slot.editor = m_screen.fieldEditor(*slot.field);
    slot.holder->layout()->addWidget(slot.editor);
    slot.revision = m_screen.controller().revision();
    slot.error = m_screen.fieldError(slot.field->keyText());
}

// Refreshes each slot in one of three ways: rebuild it, sync a switch, or update only the error
// message and style, so text being typed and focus survive.
void SettingsSectionCard::refresh() {
    const int revision = m_screen.controller().revision();
    const Json& working = m_screen.controller().workingCopy();
    for (Slot& slot : m_slots) {
        const QString key = slot.field->keyText();
        // An editor one revision behind is kept when the last raise did not rewrite its key. For
        // example, a slot built at 5 with the controller at 6, m_rewrittenRevision 6 and its key
        // not rewritten moves to 6 and is kept. If its key was rewritten, it is rebuilt below.
        if (slot.editor && slot.revision < revision && m_screen.editorCurrent(key, slot.revision)) {
            slot.revision = revision;
        }
        // A slot is also rebuilt when its revision is ahead of the controller's, except for
        // switches, which are synced below instead.
        if (!slot.editor || slot.revision < revision ||
            (slot.revision > revision && slot.field->defaultValue.kind != SettingKind::Boolean)) {
            place(slot);
            continue;
        }
        if (slot.field->defaultValue.kind == SettingKind::Boolean) {
            // A switch shows the working value whatever the revision.
            if (auto* toggle = slot.editor->findChild<QCheckBox*>(key)) {
                // Only a JSON true turns the switch on. A missing, null or non-boolean value shows
                // it off.
                const bool on = working.value(ss(key), Json()) == true;
                if (toggle->isChecked() != on) {
                    // Blocking signals stops the toggled handler from writing the same value back
                    // to the controller and re-applying branding.
                    const QSignalBlocker blocker(toggle);
                    toggle->setChecked(on);
                }
            }
            continue;
        }
        // Same revision: keep what is being typed; only the message follows the working copy.
        const std::optional<QString> message = m_screen.fieldError(key);
        // An unchanged message leaves the widget alone, which avoids re-polishing it on every
        // keystroke.
        if (message == slot.error) {
            continue;
        }
        slot.error = message;
        if (auto* error = slot.editor->findChild<QLabel*>(QStringLiteral("field-error"))) {
            error->setText(message.value_or(QString()));
            error->setVisible(message.has_value());
        }
        // Colour and icon-colour editors carry the key as their own object name. Other editors
        // hold a child with that name.
        QWidget* input = slot.editor->objectName() == key ? slot.editor.data()
                                                          : slot.editor->findChild<QWidget*>(key);
        if (input != nullptr) {
            // Qt does not restyle a widget when a dynamic property changes, so unpolish and polish
            // make style-sheet rules on "error" apply again.
            input->setProperty("error", message.has_value());
            input->style()->unpolish(input);
            input->style()->polish(input);
        }
    }
}

// Applies a change to the working copy through the controller. When newRevision is set, it first
// records every key the change adds, alters or removes, plus `key` itself. That set is tied to the
// revision after the current one, which is what editorCurrent checks against.
void InstitutionSettingsView::changeWorkingCopy(const QString& key,
                                                const std::function<void(Json&)>& change,
                                                bool newRevision) {
    // The brand first: editors built again for a new revision are then styled once, in the new
    // theme, instead of once in the old one and again in the new.
    const Json before = m_controller.workingCopy();
    Json next = before;
    change(next);
    applySettingsBranding(next);
    if (newRevision) {
        // Only the latest revision raise counts, so keys from an earlier raise are dropped.
        m_rewrittenKeys.clear();
        for (auto it = next.begin(); it != next.end(); ++it) {
            if (!before.contains(it.key()) || before.at(it.key()) != it.value()) {
                m_rewrittenKeys.insert(QString::fromStdString(it.key()));
            }
        }
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (!next.contains(it.key())) {
                m_rewrittenKeys.insert(QString::fromStdString(it.key()));
            }
        }
        // The key that started the change is always listed, even if its value stayed equal, so its
        // own editor is rebuilt on the new revision.
        m_rewrittenKeys.insert(key);
        m_rewrittenRevision = m_controller.revision() + 1;
    }
    // Set only while the controller applies the change, so any place() that runs during the update
    // knows which editor's signal is on the stack.
    m_editingKey = key;
    m_controller.updateWorkingCopy(change, newRevision);
    m_editingKey.clear();
}

// True only when exactly one revision passed since the editor was built, changeWorkingCopy
// recorded that raise, and the raise did not touch this key. An editor built at 4 with the
// controller at 6 always fails.
bool InstitutionSettingsView::editorCurrent(const QString& key, int revision) const {
    return revision + 1 == m_controller.revision() && m_rewrittenRevision == revision + 1 &&
           !m_rewrittenKeys.contains(key);
}

// Options take precedence, so a field with options is a dropdown even if it is also a date or ends
// in "Color". Non-switch editors are tagged with key and revision, for example "fee-7"; switches
// get no tag.
QWidget* InstitutionSettingsView::fieldEditor(const SettingField& field) {
    const QString key = field.keyText();
    if (field.defaultValue.kind == SettingKind::Boolean) {
        return buildSwitch(field);
    }
    const QString editorKey = key + QLatin1Char('-') + QString::number(m_controller.revision());
    QWidget* editor = nullptr;
    if (!field.options.empty()) {
        editor = buildDropdown(field);
    } else if (field.date) {
        editor = buildDateField(field);
    } else if (key == QLatin1String("sidebarIconColors")) {
        editor = buildIconColors(field);
    } else if (key.endsWith(QLatin1String("Color"))) {
        editor = buildColorField(field);
    } else {
        editor = buildTextField(field);
    }
    editor->setProperty("editorKey", editorKey);
    return editor;
}

// The toggle is named after the key so refresh() can find it. A flip writes through set() and
// raises no revision, so the switch is kept and only synced.
QWidget* InstitutionSettingsView::buildSwitch(const SettingField& field) {
    const ThemeTokens& tokens = activeTokens();
    const QString key = field.keyText();
    auto* holder = new QWidget();
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* label = new QLabel(field.labelText());
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    label->setWordWrap(true);
    texts->addWidget(label);
    if (const auto hint = field.hintText()) {
        texts->addWidget(smallNote(*hint, tokens.muted, QStringLiteral("field-hint")));
    }
    row->addLayout(texts, 1);
    auto* toggle = new QCheckBox();
    toggle->setObjectName(key);
    toggle->setProperty("switch", true);
    toggle->setChecked(m_controller.workingCopy().value(ss(key), Json()) == true);
    connect(toggle, &QCheckBox::toggled, this, [this, key](bool on) {
        m_controller.set(key, on);
        applyBranding();
    });
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return holder;
}

// A stored value that is not among the options gives index -1, so nothing is selected and the
// stored text shows as the placeholder. activated fires only on a user choice, not on the
// setCurrentIndex call here.
QWidget* InstitutionSettingsView::buildDropdown(const SettingField& field) {
    const QString key = field.keyText();
    auto* holder = column(new QWidget());
    holder->layout()->addWidget(caption(field.labelText()));
    auto* box = new AppDropdownBox();
    box->setObjectName(key);
    const QStringList options = field.optionTexts();
    box->addItems(options);
    const QString value = valueText(m_controller.workingCopy(), key);
    const int index = options.indexOf(value);
    box->setCurrentIndex(index);
    if (index < 0) {
        box->setPlaceholderText(value);
    }
    connect(box, &QComboBox::activated, this,
            [this, key, box](int chosen) { dropdownChanged(key, box->itemText(chosen)); });
    holder->layout()->addWidget(box);
    return holder;
}

// Writes a dropdown choice. A palette option that matches no preset name writes only the "palette"
// key. Choosing a sidebar gradient while sidebarStyle is not "Gradiente" also switches the style.
void InstitutionSettingsView::dropdownChanged(const QString& key, const QString& option) {
    const PalettePreset* preset = nullptr;
    if (key == QLatin1String("palette")) {
        for (const PalettePreset& candidate : kPresets) {
            if (QString::fromUtf8(candidate.name) == option) {
                preset = &candidate;
            }
        }
    }
    const bool styleWritten =
        key == QLatin1String("sidebarGradient") &&
        valueText(m_controller.workingCopy(), QStringLiteral("sidebarStyle")) !=
            QLatin1String("Gradiente");
    // A choice that rewrites other keys raises the revision, so their editors are built again.
    changeWorkingCopy(
        key,
        [&](Json& working) {
            working[ss(key)] = ss(option);
            if (preset != nullptr) {
                working["primaryColor"] = preset->primary;
                working["secondaryColor"] = preset->secondary;
                working["accentColor"] = preset->accent;
                working["sidebarColor"] = preset->sidebar;
                if (preset->gradientStart != nullptr) {
                    working["sidebarGradientStartColor"] = preset->gradientStart;
                    working["sidebarGradientEndColor"] = preset->gradientEnd;
                }
            }
            if (styleWritten) {
                working["sidebarStyle"] = "Gradiente";
            }
        },
        preset != nullptr || styleWritten);
}

// The line edit is read-only, so the calendar action is the only way to change the date. The
// QPointer lets the date coroutine notice an editor deleted while its dialog was open.
QWidget* InstitutionSettingsView::buildDateField(const SettingField& field) {
    const QString key = field.keyText();
    auto* holder = column(new QWidget());
    holder->layout()->addWidget(caption(captionOf(field, true)));
    auto* input = new QLineEdit(valueText(m_controller.workingCopy(), key));
    input->setObjectName(key);
    input->setReadOnly(true);
    auto* pick = input->addAction(
        iconOf(fluentIcon(QStringLiteral("CalendarLtr24Regular")), activeTokens().muted, 16),
        QLineEdit::TrailingPosition);
    pick->setObjectName(key + QStringLiteral("-pick"));
    QPointer<QLineEdit> guarded(input);
    connect(pick, &QAction::triggered, this, [this, key, guarded] {
        detached(pickDate(key, guarded), QStringLiteral("settings date"));
    });
    holder->layout()->addWidget(input);
    if (const auto hint = field.hintText()) {
        holder->layout()->addWidget(
            smallNote(*hint, activeTokens().muted, QStringLiteral("field-hint")));
    }
    auto* error = smallNote(fieldError(key).value_or(QString()), activeTokens().scheme.error,
                            QStringLiteral("field-error"));
    error->setVisible(fieldError(key).has_value());
    holder->layout()->addWidget(error);
    return holder;
}

// Both the view and the line edit can be destroyed while the picker is awaited, so both are
// checked before reading the text. A date equal to the stored one writes nothing.
QCoro::Task<> InstitutionSettingsView::pickDate(QString key, QPointer<QLineEdit> input) {
    QPointer<InstitutionSettingsView> guard(this);
    co_await pickDateInto(DialogContext(this), input.data(), QDate(1900, 1, 1),
                          QDate::currentDate());
    if (!guard || !input) {
        co_return;
    }
    const QString text = input->text();
    if (text != valueText(m_controller.workingCopy(), key)) {
        // This goes straight to the controller rather than through changeWorkingCopy, so
        // m_rewrittenRevision does not match the new revision. editorCurrent then fails, and every
        // slot is rebuilt on this raise.
        m_controller.updateWorkingCopy([&](Json& working) { working[ss(key)] = ss(text); }, true);
    }
}

// The picker is named after the key, so refresh() styles the picker itself for errors.
QWidget* InstitutionSettingsView::buildColorField(const SettingField& field) {
    const QString key = field.keyText();
    auto* editor = new ColorPickerField(
        captionOf(field, true), valueText(m_controller.workingCopy(), key),
        [this, key](QString value) { applyColor(key, value); },
        key == QLatin1String("sidebarIconColor"), field.hintText());
    editor->setObjectName(key);
    return editor;
}

// Always raises the revision, because the colour can rewrite other keys whose editors must be
// rebuilt. A sidebar colour forces the "Cor sólida" style; a sidebar gradient colour sets
// "Gradiente" and "Personalizado"; primary, secondary or accent marks the palette "Personalizada".
void InstitutionSettingsView::applyColor(const QString& key, const QString& value) {
    changeWorkingCopy(
        key,
        [&](Json& working) {
            working[ss(key)] = ss(value);
            if (key == QLatin1String("sidebarColor")) {
                if (valueText(working, QStringLiteral("sidebarStyle")) !=
                    QStringLiteral("Cor sólida")) {
                    working["sidebarStyle"] = "Cor sólida";
                }
            } else if (key.startsWith(QLatin1String("sidebarGradient"))) {
                working["sidebarStyle"] = "Gradiente";
                working["sidebarGradient"] = "Personalizado";
            } else if (key == QLatin1String("primaryColor") ||
                       key == QLatin1String("secondaryColor") ||
                       key == QLatin1String("accentColor")) {
                working["palette"] = "Personalizada";
            }
        },
        true);
}

// Each edit in the icon-colours editor raises the revision, so that editor is rebuilt after every
// change.
QWidget* InstitutionSettingsView::buildIconColors(const SettingField& field) {
    const QString key = field.keyText();
    auto* editor =
        new IconColorsEditor(valueText(m_controller.workingCopy(), key), [this, key](QString text) {
            changeWorkingCopy(
                key, [&](Json& working) { working[ss(key)] = ss(text); }, true);
        });
    editor->setObjectName(key);
    return editor;
}

// Money fields show settingMoneyText of the raw value, with null when the key is missing. Other
// fields show valueText. The lambdas capture the field by reference, so the schema field must
// outlive its editor.
QWidget* InstitutionSettingsView::buildTextField(const SettingField& field) {
    const ThemeTokens& tokens = activeTokens();
    const QString key = field.keyText();
    auto* holder = column(new QWidget());
    holder->layout()->addWidget(caption(captionOf(field, true)));
    const Json& working = m_controller.workingCopy();
    const std::string k = ss(key);
    const QString shown = field.money ? settingMoneyText(working.contains(k) ? working[k] : Json())
                                      : valueText(working, key);
    const std::optional<QString> message = fieldError(key);
    QWidget* input = nullptr;
    if (multiLineKeys().contains(key)) {
        auto* edit = new QPlainTextEdit(shown);
        // The height ranges from two to four lines plus 20 px. With a line spacing of 17, that is
        // 54 to 88 px.
        const int line = edit->fontMetrics().lineSpacing();
        edit->setMinimumHeight(line * 2 + 20);
        edit->setMaximumHeight(line * 4 + 20);
        // Connected after the text is set, so building the editor does not count as an edit.
        connect(edit, &QPlainTextEdit::textChanged, this,
                [this, &field, edit] { textChanged(field, edit->toPlainText()); });
        input = edit;
    } else {
        auto* edit = new QLineEdit(shown);
        if (field.money) {
            auto* formatted = FormattedInput::attach(edit, MoneyInputFormatter::instance());
            connect(formatted, &FormattedInput::edited, this,
                    [this, &field](const QString& text) { textChanged(field, text); });
        } else {
            // textEdited fires only for user edits, not for setText.
            connect(edit, &QLineEdit::textEdited, this,
                    [this, &field](const QString& text) { textChanged(field, text); });
        }
        if (field.defaultValue.isNumber()) {
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        } else if (key.toLower().contains(QLatin1String("email"))) {
            edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        }
        // Only one-line editors show the hint, as a tooltip on a trailing info icon. Multi-line
        // editors show none.
        if (const auto hint = field.hintText()) {
            auto* info = edit->addAction(
                iconOf(fluentIcon(QStringLiteral("Info24Regular")), tokens.muted, 16),
                QLineEdit::TrailingPosition);
            info->setToolTip(*hint);
        }
        input = edit;
    }
    input->setObjectName(key);
    input->setProperty("error", message.has_value());
    holder->layout()->addWidget(input);
    auto* error =
        smallNote(message.value_or(QString()), tokens.scheme.error, QStringLiteral("field-error"));
    error->setVisible(message.has_value());
    holder->layout()->addWidget(error);
    return holder;
}

// Stores typed text without raising the revision, so the editor keeps the text as typed. The
// stored value is the string unless it parses. Money uses settingMoneyValue. Numbers accept a
// comma as the decimal point: "12,0" is stored as integer 12, "12,5" as 12.5, and "abc" stays a
// string.
void InstitutionSettingsView::textChanged(const SettingField& field, const QString& text) {
    Json value = ss(text);
    if (field.money) {
        if (const auto amount = settingMoneyValue(text)) {
            value = *amount;
        }
    } else if (field.defaultValue.isNumber()) {
        QString decimal = text;
        decimal.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double number = decimal.trimmed().toDouble(&ok);
        if (ok && std::isfinite(number)) {
            // Magnitudes below 9e15 stay under 2^53, where a double still holds every integer
            // exactly, so the cast to qint64 loses nothing.
            value = number == std::floor(number) && std::abs(number) < 9e15 ? Json(qint64(number))
                                                                            : Json(number);
        }
    }
    m_controller.set(field.keyText(), value);
    applyBranding();
}
