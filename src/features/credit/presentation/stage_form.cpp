/*
 * Builds, fills and saves the credit stage form. stageFormSetup collects from the controller the
 * fields, processes, clients, authorisers and cases the form needs, or refuses a disbursement when
 * there are no accounts. StageForm builds one Input per field and keeps choices and picker values
 * in members. `refresh` derives visibility, labels, notes and selector values again from that
 * state after each change. Picking a process resynchronises the case figures and starts
 * loadProfile, which in turn starts loadTerms; both apply a reply only while their generation is
 * still current. On submit every input is validated, and openStageForm installs a save that runs
 * saveStage behind a sending dialog.
 */
#include "features/credit/presentation/stage_form.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "core/domain/failures.h"
#include "core/domain/money.h"
#include "kit/app_dropdown.h"
#include "kit/dialog_panel.h"
#include "kit/equal_button_group.h"
#include "kit/form_dialog.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "kit/money_input_formatter.h"
#include "kit/operation_feedback.h"
#include "kit/text_input_formatter.h"
#include "kit/titled_panel.h"
#include "kit/transparent_scroll.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/domain/credit_stage.h"
#include "features/credit/domain/restructuring.h"
#include "features/credit/domain/stage_form_rules.h"
#include "features/credit/presentation/guarantee_list_editor.h"
#include "features/credit/presentation/record_selectors.h"
#include "features/credit/presentation/stage_terms_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The body width handed to finishFormDialog and fitFormDialog.
constexpr int kContentWidth = 600;

// Takes the colour by value, so the caller's colour is unchanged. Alpha runs from 0 to 1; the
// intro panel uses 0.08.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Restyles the widget after a dynamic property change, so that style-sheet selectors on that
// property apply.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// For example, key "amount" with suffix "-error" gives "stage-field-amount-error".
QString fieldName(const QString& key, const QString& suffix = QString()) {
    return QStringLiteral("stage-field-") + key + suffix;
}

// A panel with corners of 12: tinted (the intro) or outlined (the closing note).
class RoundedPanel : public QWidget {
public:
    // The fill and the border are callables evaluated at every paint, and either may be empty.
    // followTheme triggers a repaint, so the colours they return are applied again after a theme
    // change.
    RoundedPanel(std::function<QColor()> fill, std::function<QColor()> border, QWidget* parent)
        : QWidget(parent), m_fill(std::move(fill)), m_border(std::move(border)) {
        setAttribute(Qt::WA_TranslucentBackground);
        followTheme(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The rectangle is inset by half a pixel so the 1-pixel pen is drawn inside the widget and
        // not clipped at its edge.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        if (m_fill) {
            painter.fillPath(path, m_fill());
        }
        if (m_border) {
            painter.setPen(QPen(m_border(), 1));
            painter.drawPath(path);
        }
    }

private:
    std::function<QColor()> m_fill;
    std::function<QColor()> m_border;
};

// Muted, word-wrapped and in plain text, so angle brackets in a message show as written rather
// than as markup.
QLabel* noteLabel(const QString& name, QWidget* parent) {
    QLabel* label = kitLabel(QString(), 12, 400, activeTokens().muted, Qt::AlignLeft | Qt::AlignTop,
                             std::nullopt, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    followTheme(label, [label] { setLabelColor(label, activeTokens().muted); });
    return label;
}

// The module's sentence beside its icon, on the module colour at 8 %.
QWidget* introPanel(const QString& stageKey, QWidget* parent) {
    const StageMeta& meta = stageMeta(stageKey);
    const QColor colour = QColor::fromRgba(meta.color);
    // The module colour is captured once; only its alpha is applied, and the fill does not change
    // with the theme.
    auto* panel = new RoundedPanel([colour] { return withAlpha(colour, 0.08); }, {}, parent);
    panel->setObjectName(QStringLiteral("stage-form-intro"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new IconView(fluentIcon(meta.icon), 20, colour, panel), 0, Qt::AlignTop);
    QLabel* text = kitLabel(stageFormIntroText(stageKey), 13, 500, activeTokens().ink,
                            Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, panel);
    text->setObjectName(QStringLiteral("stage-form-intro-text"));
    text->setWordWrap(true);
    followTheme(text, [text] { setLabelColor(text, activeTokens().ink); });
    row->addWidget(text, 1);
    return panel;
}

// The closing note in small body text, in an outlined panel.
QWidget* insightPanel(const QString& stageKey, QWidget* parent) {
    // No fill. The outline is read from the active theme at every paint.
    auto* panel = new RoundedPanel(
        {}, [] { return activeTokens().scheme.outlineVariant; }, parent);
    panel->setObjectName(QStringLiteral("stage-form-insight"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 12, 14, 12);
    QLabel* text = kitLabel(stageFormInsightText(stageKey), 12, 400, activeTokens().ink2,
                            Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, panel);
    text->setObjectName(QStringLiteral("stage-form-insight-text"));
    text->setWordWrap(true);
    followTheme(text, [text] { setLabelColor(text, activeTokens().ink2); });
    row->addWidget(text, 1);
    return panel;
}

// The authoriser must be one the back end knows by identifier: the authorisation names it.
std::optional<QString> authorizerMessage(const QHash<QString, QString>& ids, const QString& label) {
    if (std::optional<QString> empty = RecordSelectorRules::optionMessage(label)) {
        return empty;
    }
    if (ids.value(label).isEmpty()) {
        return QStringLiteral("Este responsável não tem identificador no servidor. Escolha outro "
                              "responsável.");
    }
    return std::nullopt;
}

// The dialog that stays up while the save goes to the server; neither back nor Escape closes it.
class SendingDialog : public KitDialog {
public:
    // A spinner and the text "A enviar a requisição…" in a 16-radius panel. Its width is 320 + 44
    // (the two 22-pixel margins), plus the shadow room.
    explicit SendingDialog(const DialogContext& context) : KitDialog(context) {
        setObjectName(QStringLiteral("stage-form-sending"));
        const ThemeTokens& t = activeTokens();
        auto* panel = new DialogPanel(16, t.elevated, QColor(Qt::transparent), this);
        auto* row = new QHBoxLayout();
        row->setContentsMargins(22, 22, 22, 22);
        row->setSpacing(18);
        auto* spinnerBox = new QWidget(panel);
        spinnerBox->setFixedSize(24, 24);
        // The indicator is parented to a fixed 24×24 box, so the layout reserves its size.
        new TolvenarProgressIndicator(24, 2.5, std::nullopt, spinnerBox);
        row->addWidget(spinnerBox, 0, Qt::AlignVCenter);
        QLabel* text = kitLabel(QStringLiteral("A enviar a requisição…"), 14, 600, t.ink,
                                Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, panel);
        text->setObjectName(QStringLiteral("stage-form-sending-text"));
        row->addWidget(text, 1);
        panel->content()->addLayout(row);
        panel->setFixedWidth(320 + 44 + DialogPanel::shadowRoom().left() +
                             DialogPanel::shadowRoom().right());
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(panel);
    }
};

} // namespace

// Refuses only credit-disbursement when the controller has no accounts; every other stage gets a
// setup built from the controller's current lists.
std::variant<StageFormSetup, StageFormRefusal>
stageFormSetup(const CreditStagesController& controller, const QString& stageKey,
               const std::optional<CreditCase>& creditCase) {
    if (stageKey == QLatin1String("credit-disbursement") && controller.accounts().isEmpty()) {
        return StageFormRefusal{
            QStringLiteral("Conta de desembolso indisponível"),
            QStringLiteral("O servidor não devolveu nenhuma conta de tesouraria válida. Configure "
                           "uma conta de pagamento antes de efectuar o desembolso.")};
    }
    StageFormSetup setup;
    setup.stageKey = stageKey;
    setup.creditCase = creditCase;
    setup.fields = stageFields(stageKey, creditCase ? &*creditCase : nullptr, controller.accounts(),
                               controller.products());
    setup.processes = controller.stageProcesses();
    setup.clients = controller.clients();
    // Maps each listed case's id to the label of the first client choice whose id equals the
    // case's client identifier. A case with an empty or unmatched identifier gets no entry, and
    // syncCaseFigures then falls back to the case's own client.
    for (const CreditCase& listed : controller.cases()) {
        const QString clientId = creditClientIdentifier(controller.clientOf(listed));
        for (const ClientChoice& choice : controller.clientChoices()) {
            if (!clientId.isEmpty() && choice.id == clientId) {
                setup.caseClients.insert(listed.id, choice.label);
                break;
            }
        }
    }
    setup.authorizers = controller.authorizers();
    setup.authorizerIds = controller.authorizerIds();
    setup.cases = controller.cases();
    setup.screenSelected = controller.selected();
    return setup;
}

// Builds the form from its setup. It starts one empty guarantee draft, seeds m_choices from the
// picker and option fields, and takes the initial client, process and authoriser. It then builds
// the body and frame and shows the case's figures. The picker values are set before buildBody
// because the selectors are created with them.
StageForm::StageForm(const DialogContext& context, QPointer<CreditStagesController> controller,
                     Repository& repository, StageFormSetup setup)
    : KitDialog(context), m_controller(std::move(controller)), m_repository(&repository),
      m_setup(std::move(setup)), m_drafts(std::make_shared<QList<GuaranteeDraft>>()) {
    setObjectName(QStringLiteral("stage-form"));
    // The drafts list is shared with the GuaranteeListEditor and read by `submission`.
    m_drafts->append(GuaranteeDraft());
    for (const StageField& field : std::as_const(m_setup.fields)) {
        // Picker fields start with their field value. Option fields other than the guarantee list
        // start with StageFormRules::initialChoice; text fields have no entry in m_choices.
        if (field.clientPicker || field.processPicker || field.authorizerPicker) {
            m_choices[ss(field.key)] = ss(field.value);
        } else if (field.options && !field.guaranteeList) {
            m_choices[ss(field.key)] = ss(StageFormRules::initialChoice(field));
        }
    }
    // The case's own client takes priority; otherwise the first client listed is used; otherwise
    // the client stays empty.
    if (m_setup.creditCase) {
        m_client = m_setup.creditCase->client;
    } else if (!m_setup.clients.isEmpty()) {
        m_client = m_setup.clients.first();
    }
    m_process = StageFormRules::initialProcess(m_setup.processes, m_setup.creditCase);
    if (!m_setup.authorizers.isEmpty()) {
        m_authorizer = m_setup.authorizers.first();
    }

    const StageMeta& meta = stageMeta(m_setup.stageKey);
    m_body = buildBody();
    const FormDialogFrame form = buildFormDialog(
        this, meta.actionLabel, QStringLiteral("stage-form-title"), QStringLiteral("stage-form"),
        m_body, QStringLiteral("Guardar e continuar"));
    m_scroll = form.scroll;
    // The module's icon in its colour before the title.
    QVBoxLayout* column = form.frame.column;
    // The title is taken out of the frame's column and put back at index 0, inside a row that
    // starts with the module icon.
    column->removeWidget(form.frame.title);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(10);
    auto* icon =
        new IconView(fluentIcon(meta.icon), 22, QColor::fromRgba(meta.color), form.frame.panel);
    icon->setObjectName(QStringLiteral("stage-form-icon"));
    titleRow->addWidget(icon, 0, Qt::AlignVCenter);
    titleRow->addWidget(form.frame.title, 1);
    column->insertLayout(0, titleRow);
    QPushButton* save = form.confirm;
    // Sets the checkmark icon and tints it again in onPrimary whenever the theme changes.
    followTheme(save, [save] {
        save->setIcon(iconOf(KitIcons::checkmark(), activeTokens().onPrimary, 18));
    });
    m_cancel = form.cancel;
    m_confirm = save;
    connect(form.cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(save, &QPushButton::clicked, this, &StageForm::submit);
    // The chrome size returned here is kept so that `fit` can size the dialog again later.
    m_chrome = finishFormDialog(this, form, kContentWidth);

    // Runs before `refresh` so the first refresh already shows the client and amounts of the
    // selected case.
    syncCaseFigures();
    refresh();
}

// Lays out the intro, one box per field and the closing note. The body has no parent here;
// buildFormDialog takes it into the scroll area. On stages where showsTerms holds, the terms card
// comes right after the process picker.
QWidget* StageForm::buildBody() {
    auto* body = new QWidget();
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    // Room for the focus outline at the edges of the scrolled column.
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(16);
    column->addWidget(introPanel(m_setup.stageKey, body));

    // The reference from `last()` is used only until the next append. Lambdas look inputs up by
    // key instead of holding references into m_inputs.
    m_inputs.reserve(m_setup.fields.size());
    for (const StageField& field : std::as_const(m_setup.fields)) {
        m_inputs.append(Input{field});
        Input& input = m_inputs.last();
        buildInput(input, body);
        column->addWidget(input.box);
        if (field.processPicker && StageFormRules::showsTerms(m_setup.stageKey)) {
            m_termsCard = new StageTermsSummary(body);
            column->addWidget(m_termsCard);
        }
    }
    column->addWidget(insightPanel(m_setup.stageKey, body));
    column->addStretch(1);
    return body;
}

// Gives each field exactly one control: a selector for the client, process or authoriser, a
// guarantee editor, a drop-down, or a multi-line or single-line text input. Selectors and the
// guarantee editor return before the caption and error label, because neither of them gets these
// here.
void StageForm::buildInput(Input& input, QWidget* parent) {
    const StageField& field = input.field;
    input.box = new QWidget(parent);
    input.box->setObjectName(QStringLiteral("stage-box-") + field.key);
    input.box->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(input.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QString name = fieldName(field.key);

    if (field.clientPicker) {
        // A new client is stored in m_client and the form is refreshed; unlike a process change,
        // no profile is reloaded.
        input.selector = clientSelector(
            m_controller.data(), m_client,
            [this](const QString& value) {
                m_client = value;
                refresh();
            },
            input.box);
    } else if (field.processPicker) {
        input.selector = searchableSelector(
            processPickerCaption(m_setup.stageKey), m_setup.processes, m_process,
            [this](const QString& value) { pickProcess(value); }, input.box);
    } else if (field.guaranteeList) {
        input.guarantees = new GuaranteeListEditor(
            m_drafts, [this] { fit(); }, input.box);
        input.guarantees->setObjectName(name);
        column->addWidget(input.guarantees);
        return;
    } else if (field.authorizerPicker) {
        const QString label = field.label;
        const QHash<QString, QString> ids = m_setup.authorizerIds;
        // The option list is built once, from the authorisers known at construction. Validation
        // uses authorizerMessage with its own copy of the identifier map.
        input.selector = new RecordSelectorField(
            label, RecordSelectorRules::fieldIcon(label), SelectorPickerLook::searchable(label),
            [options = RecordSelectorRules::textOptions(m_setup.authorizers)] { return options; },
            [ids](const QString& value) { return authorizerMessage(ids, value); }, m_authorizer,
            input.box);
        connect(input.selector, &RecordSelectorField::changed, this, [this](const QString& value) {
            m_authorizer = value;
            refresh();
        });
    }
    if (input.selector) {
        input.selector->setObjectName(name);
        column->addWidget(input.selector);
        return;
    }

    input.caption = formCaption(field.label, name + QStringLiteral("-caption"), input.box);
    column->addWidget(input.caption);
    if (field.options) {
        input.dropDown = new AppDropdownBox(input.box);
        input.dropDown->setObjectName(name);
        for (const auto& [key, label] : *field.options) {
            input.dropDown->addItem(label, key);
        }
        // When no option matches the choice, `refresh` sets index -1, and this placeholder is then
        // shown.
        if (field.key == QLatin1String("decision")) {
            input.dropDown->setPlaceholderText(QStringLiteral("Seleccione a decisão"));
        }
        const QString key = field.key;
        // The key is captured instead of the Input, so each activation looks up the current Input
        // in m_inputs.
        connect(input.dropDown, &QComboBox::activated, this, [this, key](int index) {
            for (Input& each : m_inputs) {
                if (each.field.key == key) {
                    choose(each, index);
                    return;
                }
            }
        });
        input.caption->setBuddy(input.dropDown);
        column->addWidget(input.dropDown);
    } else if (field.multiline) {
        input.lines = new QPlainTextEdit(input.box);
        input.lines->setObjectName(name);
        input.lines->setTabChangesFocus(true);
        input.lines->setPlainText(field.value);
        input.lines->setPlaceholderText(field.hint);
        // Read-only unless StageFormRules::editable allows the field on this stage.
        input.lines->setReadOnly(!StageFormRules::editable(m_setup.stageKey, field));
        // Three lines of text, inside the style's padding (8 above and below) and border.
        input.lines->ensurePolished();
        const QFontMetrics metrics(input.lines->font());
        const int margin = static_cast<int>(input.lines->document()->documentMargin());
        // The same height as the archive editor: three lines plus 2 × (8 padding + 1 border +
        // document margin).
        input.lines->setFixedHeight(metrics.lineSpacing() * 3 + 2 * (8 + 1 + margin));
        input.caption->setBuddy(input.lines);
        column->addWidget(input.lines);
    } else {
        input.line = new QLineEdit(input.box);
        input.line->setObjectName(name);
        input.line->setText(field.value);
        input.line->setPlaceholderText(field.hint);
        // Money fields get the shared money formatter. Numeric fields only get a digits hint for
        // input methods, which does not restrict what is typed.
        if (StageFormRules::moneyInput(field)) {
            input.line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            FormattedInput::attach(input.line, MoneyInputFormatter::instance());
        } else if (field.numeric) {
            input.line->setInputMethodHints(Qt::ImhDigitsOnly);
        }
        const bool editable = StageFormRules::editable(m_setup.stageKey, field);
        input.line->setReadOnly(!editable);
        // A read-only line accepts focus only by click, so Tab skips it.
        input.line->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
        input.caption->setBuddy(input.line);
        column->addWidget(input.line);
    }
    input.error = formErrorLabel(name + QStringLiteral("-error"), input.box);
    column->addWidget(input.error);
    // The income note exists only when income is read-only; it stays hidden until loadProfile sets
    // a message. The restructuring reason gets a help note instead, whose text `refresh` fills.
    if (field.key == QLatin1String("income") && field.readOnly) {
        input.note = noteLabel(name + QStringLiteral("-note"), input.box);
        input.note->hide();
        column->addWidget(input.note);
    } else if (field.key == QLatin1String("reason") &&
               m_setup.stageKey == QLatin1String("credit-restructuring")) {
        input.note = noteLabel(name + QStringLiteral("-help"), input.box);
        column->addWidget(input.note);
    }
}

// Returns the text of the first input with this key that has a text control. Keys of selectors,
// drop-downs and guarantee editors give an empty string.
QString StageForm::text(const QString& key) const {
    for (const Input& input : m_inputs) {
        if (input.field.key != key) {
            continue;
        }
        if (input.line) {
            return input.line->text();
        }
        if (input.lines) {
            return input.lines->toPlainText();
        }
    }
    return {};
}

// Sets every text input with this key; a key with no text input is ignored.
void StageForm::setText(const QString& key, const QString& text) {
    for (Input& input : m_inputs) {
        if (input.field.key != key) {
            continue;
        }
        if (input.line) {
            input.line->setText(text);
        } else if (input.lines) {
            input.lines->setPlainText(text);
        }
    }
}

std::optional<CreditCase> StageForm::selectedCase() const {
    return StageFormRules::caseOf(m_setup.cases, m_process, m_setup.creditCase,
                                  m_setup.screenSelected);
}

QString StageForm::restructuringType() const {
    return StageFormRules::restructuringType(m_choices);
}

// Replaces the authoriser label in the choices with its identifier from authorizerIds; a label
// missing from the map gives an empty identifier. The texts include the guarantee input, whose
// text is empty, and the guarantee items are passed separately from the drafts.
StageSubmission StageForm::submission() const {
    StageSubmission sent;
    sent.creditCase = selectedCase();
    sent.choices = m_choices;
    if (sent.choices.contains("authorizer")) {
        sent.choices["authorizer"] = ss(m_setup.authorizerIds.value(m_authorizer));
    }
    QList<std::pair<QString, QString>> texts;
    for (const Input& input : m_inputs) {
        if (input.line || input.lines || input.guarantees) {
            texts.append({input.field.key, text(input.field.key)});
        }
    }
    sent.values =
        StageFormRules::submittedValues(m_setup.stageKey, texts, guaranteeItemsOf(*m_drafts));
    return sent;
}

// Does nothing while no case is selected. On a disbursement the amount shows the case's amount; on
// a restructuring the capital does.
void StageForm::syncCaseFigures() {
    const std::optional<CreditCase> creditCase = selectedCase();
    if (!creditCase) {
        return;
    }
    // The client shown is always the one of the contract shown.
    m_client = m_setup.caseClients.value(creditCase->id, creditCase->client);
    if (m_setup.stageKey == QLatin1String("credit-disbursement")) {
        setText(QStringLiteral("amount"), moneyAmount(creditCase->amountCents));
    } else if (m_setup.stageKey == QLatin1String("credit-restructuring")) {
        // The balance shown is the one of the contract shown.
        setText(QStringLiteral("capital"), moneyAmount(creditCase->amountCents));
    }
}

// The order matters. The figures follow the new process before the refresh, and the profile load
// then starts a new generation, so any reply still pending for the previous process is dropped.
void StageForm::pickProcess(const QString& label) {
    m_process = label;
    syncCaseFigures();
    refresh();
    detached(loadProfile(), QStringLiteral("stage form load"));
}

// Ignores an index outside the field's options, such as the -1 of an empty selection. It stores
// the option's key, not its label.
void StageForm::choose(Input& input, int index) {
    if (index < 0 || !input.field.options || index >= input.field.options->size()) {
        return;
    }
    m_choices[ss(input.field.key)] = ss(input.field.options->at(index).first);
    if (m_setup.stageKey == QLatin1String("credit-restructuring") &&
        input.field.key == QLatin1String("reason")) {
        // What the new type no longer asks for is not carried over; choices stay.
        const QString type = restructuringType();
        for (const Input& other : std::as_const(m_inputs)) {
            if ((other.line || other.lines) &&
                !StageFormRules::visible(m_setup.stageKey, other.field, type)) {
                setText(other.field.key, QString());
            }
        }
    }
    refresh();
}

// Derives every box's visibility and caption from the stage and the restructuring type, along with
// the drop-down indexes, the selector values, the notes and the terms card. It then fits the
// dialog, because visibility changes alter the body's height.
void StageForm::refresh() {
    const QString type = restructuringType();
    const QString& stage = m_setup.stageKey;
    for (Input& input : m_inputs) {
        const StageField& field = input.field;
        input.box->setVisible(StageFormRules::visible(stage, field, type));
        if (input.caption) {
            input.caption->setText(StageFormRules::labelOf(stage, field, type));
        }
        if (input.dropDown) {
            const QString choice = textForm(member(m_choices, ss(field.key)));
            // A choice that matches no option key leaves the index at -1, which shows the box
            // empty or with its placeholder.
            int index = -1;
            for (int i = 0; i < field.options->size(); ++i) {
                if (field.options->at(i).first == choice) {
                    index = i;
                    break;
                }
            }
            // Signals are blocked while the index is set from m_choices, so a programmatic update
            // is not reported as a change.
            const QSignalBlocker blocker(input.dropDown);
            input.dropDown->setCurrentIndex(index);
        }
        if (input.selector) {
            const QString& value = field.clientPicker    ? m_client
                                   : field.processPicker ? m_process
                                                         : m_authorizer;
            // setValue is called only when the value differs, so a refresh does not reset a
            // selector that already shows the right value.
            if (input.selector->value() != value) {
                input.selector->setValue(value);
            }
        }
        // The income note mirrors m_profileMessage and is hidden when there is none. Any other
        // note is the restructuring reason's help for the current type.
        if (input.note && field.key == QLatin1String("income")) {
            input.note->setText(m_profileMessage.value_or(QString()));
            input.note->setVisible(m_profileMessage.has_value());
        } else if (input.note) {
            input.note->setText(restructuringHelp(type));
        }
    }
    if (m_termsCard) {
        m_termsCard->setContent(stage, m_terms, m_termsMessage);
    }
    fit();
}

// The first load is posted once with a zero-delay timer, so it starts after the first show has
// returned to the event loop. Later shows start nothing.
void StageForm::showEvent(QShowEvent* event) {
    KitDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        // Once, right after the first showing.
        QTimer::singleShot(0, this,
                           [this] { detached(loadProfile(), QStringLiteral("stage form load")); });
    }
}

// Advances the generation before anything else, so every profile or terms reply still pending is
// dropped. It then starts the terms load under the new generation. On stages that load a profile,
// it clears income, expenses and debt and shows the loading message while the request runs.
QCoro::Task<> StageForm::loadProfile() {
    QPointer<StageForm> self(this);
    m_generation.next();
    detached(loadTerms(), QStringLiteral("stage form terms"));
    if (!self || !StageFormRules::loadsProfile(m_setup.stageKey)) {
        co_return;
    }
    const std::optional<CreditCase> creditCase = selectedCase();
    const int generation = m_generation.value();
    for (const char* key : {"income", "expenses", "debt"}) {
        setText(QString::fromLatin1(key), QString());
    }
    m_profileMessage = StageFormRules::profileLoadingMessage();
    refresh();

    std::optional<ClientCreditProfile> profile;
    std::optional<QString> failure;
    // With no selected case or no controller, both the profile and the failure stay empty, and the
    // message below reads that there is no case.
    if (creditCase && m_controller) {
        try {
            profile = co_await m_controller->creditProfile(*creditCase);
        } catch (...) {
            failure = feedbackMessage(std::current_exception());
        }
    }
    // A reply for a process no longer shown, or for a closed form, is dropped.
    if (!self || !m_generation.current(generation)) {
        co_return;
    }
    if (failure) {
        m_profileMessage = StageFormRules::profileFailedMessage(*failure);
    } else if (!profile) {
        m_profileMessage = StageFormRules::profileWithoutCaseMessage();
    } else {
        // Reached only with a profile, which was requested only when a case existed, so
        // `creditCase` is set here.
        setText(QStringLiteral("income"), moneyAmount(profile->monthlyIncomeCents));
        setText(QStringLiteral("expenses"), moneyAmount(profile->monthlyExpensesCents));
        setText(QStringLiteral("debt"), moneyAmount(profile->installmentDebtCents));
        setText(QStringLiteral("history"), profile->history);
        // Income below one cent, that is zero or negative, sets m_noIncome; validate passes it to
        // textError.
        m_noIncome = profile->monthlyIncomeCents < 1;
        m_profileMessage = StageFormRules::profileLoadedMessage(creditCase->client, m_noIncome);
    }
    refresh();
}

// Only on stages that show terms. It clears the old terms and shows the loading message, or the
// no-case message when no case is selected. A reply is applied only while its generation is still
// current; a failure leaves no terms and shows the failure message.
QCoro::Task<> StageForm::loadTerms() {
    if (!StageFormRules::showsTerms(m_setup.stageKey)) {
        co_return;
    }
    QPointer<StageForm> self(this);
    const std::optional<CreditCase> creditCase = selectedCase();
    const int generation = m_generation.value();
    m_terms.reset();
    m_termsMessage = creditCase ? StageFormRules::termsLoadingMessage()
                                : StageFormRules::termsWithoutCaseMessage();
    refresh();
    if (!creditCase) {
        co_return;
    }
    std::optional<StageTerms> terms;
    std::optional<QString> failure;
    try {
        terms = co_await CreditCommands(*m_repository).requestTerms(creditCase->id);
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    if (!self || !m_generation.current(generation)) {
        co_return;
    }
    m_terms = std::move(terms);
    m_termsMessage = failure ? std::optional<QString>(StageFormRules::termsFailedMessage(*failure))
                             : std::nullopt;
    refresh();
}

// Marks the drop-down, the single-line input or the multi-line input, in that order of preference.
// Selectors and the guarantee editor have neither an error label nor such a control here, so
// nothing is shown for them.
void StageForm::showError(Input& input, const std::optional<QString>& message) {
    QWidget* control = input.dropDown ? static_cast<QWidget*>(input.dropDown)
                       : input.line   ? static_cast<QWidget*>(input.line)
                                      : static_cast<QWidget*>(input.lines);
    if (!input.error || !control) {
        return;
    }
    input.error->setText(message.value_or(QString()));
    input.error->setVisible(message.has_value());
    control->setProperty("error", message.has_value());
    repolish(control);
}

// A hidden field counts as valid and has its error cleared. Selectors and the guarantee editor
// check themselves. A drop-down needs a choice, and text goes through textError with the current
// type and m_noIncome.
bool StageForm::validate(Input& input) {
    const StageField& field = input.field;
    const QString type = restructuringType();
    if (!StageFormRules::visible(m_setup.stageKey, field, type)) {
        showError(input, std::nullopt);
        return true;
    }
    if (input.selector) {
        return input.selector->validate();
    }
    if (input.guarantees) {
        return input.guarantees->validate();
    }
    std::optional<QString> message;
    if (input.dropDown) {
        message = RecordSelectorRules::optionMessage(textForm(member(m_choices, ss(field.key))));
    } else {
        message =
            StageFormRules::textError(m_setup.stageKey, field, text(field.key), type, m_noIncome);
    }
    showError(input, message);
    return !message;
}

void StageForm::submit() {
    if (QWidget* focused = focusWidget()) {
        focused->clearFocus();
    }
    bool valid = true;
    for (Input& input : m_inputs) {
        // validate is called first, so every input is checked and shows its own error, rather than
        // checking stopping at the first failure.
        valid = validate(input) && valid;
    }
    if (!valid) {
        fit();
        return;
    }
    if (!m_save) {
        done(QDialog::Accepted);
        return;
    }
    saveWhileOpen(this, {m_cancel, m_confirm},
                  [save = m_save, sent = submission()] { return save(sent); });
}

// Does nothing before the constructor has set the scroll area.
void StageForm::fit() {
    if (!m_scroll) {
        return;
    }
    fitFormDialog(this, m_scroll, m_body, kContentWidth, m_chrome);
}

namespace {

// The save of a confirmed stage form, behind the sending dialog: true once saved and reloaded
// (or when the screen has gone, leaving nothing to show); false after a refusal, shown over the
// form.
QCoro::Task<bool> saveStage(DialogContext context, QPointer<CreditStagesController> controller,
                            Repository* repository, QString stageKey,
                            std::function<QCoro::Task<>()> reload, StageSubmission submission) {
    // If the screen has gone, it returns true without writing, so the form closes with nothing
    // left to show.
    if (!context.mounted()) {
        co_return true;
    }
    QPointer<SendingDialog> sending(new SendingDialog(context));
    // The sending dialog's task is held and awaited only after the save, so the dialog stays up
    // during the write and the reload.
    QCoro::Task<int> waiting = presentDialog(sending);
    std::optional<QString> failure;
    try {
        // A submission with no case is refused through the same path as a server failure, so its
        // message is shown as a refusal.
        if (!submission.creditCase) {
            throw ApiFailure(QStringLiteral("Seleccione um processo antes de continuar."));
        }
        co_await CreditCommands(*repository)
            .submitStage(stageKey, *submission.creditCase, submission.choices, submission.values);
        // Uses the reload passed in when there is one; otherwise it reloads the controller, if it
        // still exists.
        if (reload) {
            co_await reload();
        } else if (controller) {
            co_await controller->load();
        }
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    // The sending dialog never outlives the save, even when the screen has gone.
    if (sending) {
        sending->done(QDialog::Rejected);
    }
    co_await waiting;
    // A successful save, or a screen that has gone, yields true. Otherwise the refusal is shown
    // over the form, and its result is returned.
    if (!failure || !context.mounted()) {
        co_return true;
    }
    co_return co_await showSaveRefusal(context, *failure);
}

} // namespace

// Does nothing when the controller or the screen has gone. A refused setup shows an error dialog
// and opens no form. The form's save runs saveStage with copies of the context, controller,
// repository, stage and reload. The "Registo guardado" message appears only after the form closes
// as Accepted while the screen still exists.
QCoro::Task<> openStageForm(DialogContext context, QPointer<CreditStagesController> controller,
                            Repository* repository, QString stageKey,
                            std::optional<CreditCase> creditCase,
                            std::function<QCoro::Task<>()> reload) {
    if (!controller || !context.mounted()) {
        co_return;
    }
    auto opening = stageFormSetup(*controller, stageKey, creditCase);
    if (auto* refusal = std::get_if<StageFormRefusal>(&opening)) {
        FeedbackOptions options;
        options.kind = FeedbackKind::error;
        options.title = refusal->title;
        co_await showFeedbackDialog(context, refusal->message, options);
        co_return;
    }
    QPointer<StageForm> form(new StageForm(context, controller, *repository,
                                           std::get<StageFormSetup>(std::move(opening))));
    form->setSave([context, controller, repository, stageKey, reload](StageSubmission submission) {
        return saveStage(context, controller, repository, stageKey, reload, std::move(submission));
    });
    const int result = co_await presentDialog(form);
    if (result != QDialog::Accepted || !context.mounted()) {
        co_return;
    }
    FeedbackOptions options;
    options.kind = FeedbackKind::success;
    options.title = QStringLiteral("Registo guardado");
    co_await showFeedbackDialog(context, StageFormRules::savedMessage(stageKey), options);
}
